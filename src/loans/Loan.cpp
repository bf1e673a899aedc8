#include "loans/Loan.h"

#include <stdexcept>

namespace orv::loans {
namespace {

// num / den rounded to the nearest whole number, halves to the even number (num >= 0, den > 0).
long long roundHalfEven(long long num, long long den) {
    long long q = num / den;
    const long long twiceRem = 2 * (num % den);
    if (twiceRem > den || (twiceRem == den && q % 2 != 0)) ++q;
    return q;
}

}  // namespace

bool IsPeriodaChoice(int perioda) {
    return perioda == PeriodaMesecno || perioda == PeriodaTriMesecno || perioda == PeriodaPolletno ||
           perioda == PeriodaLetno;
}

std::optional<std::string_view> PeriodaCaption(int perioda) {
    switch (perioda) {
        case PeriodaMesecno: return "Mesečno";
        case PeriodaTriMesecno: return "3 mesečno";
        case PeriodaPolletno: return "Polletno";
        case PeriodaLetno: return "Letno";
        default: return std::nullopt;
    }
}

std::string_view VrstaIzracunaCaption(bool vrstaIzracuna) {
    return vrstaIzracuna ? "Enake anuitete" : "Enake razdolžnine";
}

std::string CalcVrstaIzracuna(std::optional<bool> vrstaIzracuna) {
    return vrstaIzracuna.value_or(false) ? "Anuitetni" : "Obročni";
}

Date KonDatum(Date zacDatum, int doba) {
    const long long target = static_cast<long long>(zacDatum.year()) * 12 + (zacDatum.month() - 1) + doba;
    if (target > 9999LL * 12 + 11 || target < 12)
        throw std::out_of_range("Datum je izven obsega koledarja (leta 1 do 9999).");
    return zacDatum.addMonths(doba);
}

double PeriodRate(double rObrMera, int perioda) {
    return rObrMera / static_cast<double>(perioda) / 100.0;
}

int MonthsPerInstalment(int perioda) {
    if (perioda <= 0) throw std::invalid_argument("Neveljaven način odplačevanja.");
    return static_cast<int>(roundHalfEven(12, perioda));
}

int InstalmentCount(int doba, int perioda) {
    const int m = MonthsPerInstalment(perioda);
    if (m <= 0 || doba < 0) throw std::invalid_argument("Neveljaven način odplačevanja ali doba posojila.");
    const int n = static_cast<int>(roundHalfEven(doba, m));
    return n == 0 ? 1 : n;
}

PlanParameters DerivePlanParameters(const Loan& loan) {
    if (!loan.Perioda) throw std::invalid_argument("Način odplačevanja ni izbran.");
    const int perioda = *loan.Perioda;
    return PlanParameters{PeriodRate(loan.RObrMera, perioda), MonthsPerInstalment(perioda),
                          InstalmentCount(loan.Doba, perioda)};
}

}  // namespace orv::loans
