#include "loans/AmortisationPlan.h"

#include <cmath>
#include <stdexcept>

namespace orv::loans {
namespace {

// The first four checks: the figures a builder needs. nullopt when they pass.
std::optional<std::string_view> checkFigures(const Loan& loan) {
    if (!(loan.Znesek > 0.0)) return MsgZnesekNiVecjiOdNic;
    if (!(loan.RObrMera > 0.0)) return MsgObrestnaMeraNiVecjaOdNic;
    if (!(loan.Doba > 0)) return MsgDobaNiVecjaOdNic;
    if (!loan.Perioda || !IsPeriodaChoice(*loan.Perioda)) return MsgIzberiteNacinOdplacila;
    return std::nullopt;
}

// r, m, n of a loan that passed the first four checks; also makes sure that the last due date
// ZacDatum + n × m months exists in the calendar (up to the year 9999).
PlanParameters parametersFor(const Loan& loan) {
    if (auto refusal = checkFigures(loan)) throw std::invalid_argument(std::string(*refusal));
    const PlanParameters p = DerivePlanParameters(loan);
    const long long lastMonths = static_cast<long long>(p.n) * p.m;
    const long long last =
        static_cast<long long>(loan.ZacDatum.year()) * 12 + (loan.ZacDatum.month() - 1) + lastMonths;
    if (last > 9999LL * 12 + 11)
        throw std::out_of_range("Datum zapadlosti zadnjega obroka je po letu 9999.");
    return p;
}

// The plan with its opening row 0: DatValute = ZacDatum, Ostanek = Znesek, no amounts.
AmortisationPlan openPlan(const Loan& loan, const PlanParameters& p) {
    AmortisationPlan plan;
    plan.Rows.reserve(static_cast<std::size_t>(p.n) + 1);
    AmnacRow opening;
    opening.StKredita = loan.Stevilka;
    opening.StPlacila = 0;
    opening.DatValute = loan.ZacDatum;
    opening.Ostanek = loan.Znesek;
    plan.Rows.push_back(opening);
    return plan;
}

// Appends instalment i; its due date is counted from ZacDatum (i × m months), never from the
// previous due date, so 31.1. gives 28.2., 31.3., 30.4. The amounts go into the totals.
void appendInstalment(AmortisationPlan& plan, const Loan& loan, const PlanParameters& p, int i, double obrok,
                      double rudivud, double razdolznina, double ostanek) {
    AmnacRow row;
    row.StKredita = loan.Stevilka;
    row.StPlacila = i;
    row.DatValute = loan.ZacDatum.addMonths(i * p.m);  // parametersFor checked n × m
    row.Obrok = obrok;
    row.Rudivud = rudivud;
    row.Razdolznina = razdolznina;
    row.Ostanek = ostanek;
    plan.Rows.push_back(row);
    plan.Totals.Obrok += obrok;
    plan.Totals.Rudivud += rudivud;
    plan.Totals.Razdolznina += razdolznina;
}

}  // namespace

std::optional<std::string> CheckAmortisationInputs(const Loan& loan) {
    if (auto refusal = checkFigures(loan)) return std::string(*refusal);
    if (!loan.VrstaIzracuna) return std::string(MsgIzberiteVrstoIzracuna);
    return std::nullopt;
}

AmortisationPlan BuildEqualPrincipalPlan(const Loan& loan) {
    const PlanParameters p = parametersFor(loan);
    AmortisationPlan plan = openPlan(loan, p);
    plan.Obrok = 0.0;
    const double razdolznina = loan.Znesek / static_cast<double>(p.n);
    double balance = loan.Znesek;
    for (int i = 1; i <= p.n; ++i) {
        const double rudivud = balance * p.r;
        const double obrok = rudivud + razdolznina;
        balance -= razdolznina;
        appendInstalment(plan, loan, p, i, obrok, rudivud, razdolznina, balance);
    }
    return plan;
}

AmortisationPlan BuildAnnuityPlan(const Loan& loan) {
    const PlanParameters p = parametersFor(loan);
    AmortisationPlan plan = openPlan(loan, p);

    const double z = loan.Znesek;
    const double r = p.r;
    const double n = static_cast<double>(p.n);
    const double q = 1.0 + r;

    // C = (1 + r)^n and the annuity factor G = (C - 1) / r; for a tiny rate C = e^(n ln(1 + r))
    // and G = n (1 + (n - 1) r / 2).
    double c = 0.0;
    double g = 0.0;
    if (std::fabs(r) < AnnuitySmallRate) {
        c = std::exp(n * std::log(q));
        g = n * (1.0 + (n - 1.0) * r / 2.0);
    } else {
        c = std::pow(q, n);
        g = (c - 1.0) / r;
    }
    const double a = c > AnnuityLargeC ? z * r : z * c / g;
    plan.Obrok = a;

    // When C, G or Znesek × C overflow, Znesek × (C - (1 + r)^(i-1)) / G and Znesek × (1 + r)^(i-1) / G
    // give NaN or 0. Then the same parts come from the form divided through by C:
    // interest Znesek r (1 - (1 + r)^(i-1-n)) / (1 - (1 + r)^-n), principal Znesek r (1 + r)^(i-1-n) / (1 - (1 + r)^-n).
    const bool overflows = !(std::isfinite(c) && std::isfinite(g) && std::isfinite(z * c));
    const double scaledDenominator = overflows ? 1.0 - std::pow(q, -n) : 0.0;

    double balance = z;
    for (int i = 1; i <= p.n; ++i) {
        double rudivud = 0.0;
        double razdolznina = 0.0;
        if (!overflows) {
            const double growth = std::pow(q, static_cast<double>(i - 1));
            rudivud = z * (c - growth) / g;
            razdolznina = z * growth / g;
        } else {
            const double share = std::pow(q, static_cast<double>(i - 1) - n);
            rudivud = z * r * (1.0 - share) / scaledDenominator;
            razdolznina = z * r * share / scaledDenominator;
        }
        balance -= razdolznina;
        appendInstalment(plan, loan, p, i, a, rudivud, razdolznina, balance);
    }
    return plan;
}

PlanOutcome ComputeAmortisationPlan(const Loan& loan) {
    PlanOutcome outcome;
    outcome.Refusal = CheckAmortisationInputs(loan);
    if (outcome.Refusal) return outcome;
    outcome.Plan = *loan.VrstaIzracuna ? BuildAnnuityPlan(loan) : BuildEqualPrincipalPlan(loan);
    return outcome;
}

}  // namespace orv::loans
