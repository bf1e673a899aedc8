// A loan (one Krediti record) and the values derived from it for its repayment plan.
// Pure computing code: standard library and core only.
#pragma once

#include "core/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace orv::loans {

// Payment modes (Krediti.Perioda): instalments per year.
inline constexpr int PeriodaMesecno = 12;    // "Mesečno"
inline constexpr int PeriodaTriMesecno = 4;  // "3 mesečno"
inline constexpr int PeriodaPolletno = 2;    // "Polletno"
inline constexpr int PeriodaLetno = 1;       // "Letno"

// The fields of a Krediti record. Empty inputs that the checks refuse are expressible:
// an unchosen payment mode or plan kind is std::nullopt; an empty amount, rate or number of
// months is 0 (the editors show an empty value as 0).
// The longest loan the form's duration box takes, in months (100 years).
inline constexpr int MaxLoanMonths = 1200;

struct Loan {
    int Stevilka = 0;                         // loan number, key of the plan rows (Amnac.StKredita)
    std::optional<bool> VrstaIzracuna;       // true "Enake anuitete", false "Enake razdolžnine"
    int Doba = 0;                             // duration in months
    double RObrMera = 0.0;                    // annual interest rate in percent
    std::optional<int> Perioda;               // instalments per year: 12, 4, 2 or 1
    std::optional<int> SifPart;               // partner
    double Obrok = 0.0;                       // constant instalment of an annuity plan, 0 otherwise
    std::optional<double> NomObrMera;         // kept with the loan, not used by the computation
    Date ZacDatum;                            // start date, date of the opening plan row
    std::optional<Date> KonDatum;             // ZacDatum + Doba calendar months (see KonDatum())
    double Znesek = 0.0;                      // loan amount
    std::string Valuta = "EUR";               // currency code, informational
    bool Valid = false;                       // the stored plan belongs to these values
};

// True for the four payment modes offered: 12, 4, 2, 1.
bool IsPeriodaChoice(int perioda);

// Caption of a payment mode: "Mesečno", "3 mesečno", "Polletno", "Letno"; nullopt for another value.
std::optional<std::string_view> PeriodaCaption(int perioda);

// Caption of a plan kind: "Enake anuitete" (true) or "Enake razdolžnine" (false).
std::string_view VrstaIzracunaCaption(bool vrstaIzracuna);

// The computed column CalcVrstaIzracuna: "Anuitetni" when VrstaIzracuna is true, else "Obročni"
// (an empty value counts as false).
std::string CalcVrstaIzracuna(std::optional<bool> vrstaIzracuna);

// End date of a loan: ZacDatum plus Doba calendar months (the last day of a shorter month).
// Throws std::out_of_range when the date would fall after the year 9999.
Date KonDatum(Date zacDatum, int doba);

// Period rate r = RObrMera / Perioda / 100 (the annual rate spread evenly, no compounding).
double PeriodRate(double rObrMera, int perioda);

// Months per instalment m = 12 / Perioda rounded to a whole number (halves to even): 1, 3, 6, 12
// for the four payment modes. Throws std::invalid_argument for Perioda <= 0.
int MonthsPerInstalment(int perioda);

// Number of instalments n = Doba / m rounded to the nearest whole number, halves to even;
// 1 when that gives 0. Throws std::invalid_argument when m would be 0 or Doba is negative.
int InstalmentCount(int doba, int perioda);

struct PlanParameters {
    double r = 0.0;  // period rate
    int m = 0;       // months per instalment
    int n = 0;       // number of instalments
};

// r, m and n of a loan whose Perioda is set. Throws std::invalid_argument otherwise.
PlanParameters DerivePlanParameters(const Loan& loan);

}  // namespace orv::loans
