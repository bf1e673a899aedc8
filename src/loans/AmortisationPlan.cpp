#include "loans/AmortisationPlan.h"

#include "engines/Cents.h"

#include <algorithm>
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
    opening.Ostanek = engines::cents(loan.Znesek);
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
    engines::addCents(plan.Totals.Obrok, obrok);
    engines::addCents(plan.Totals.Rudivud, rudivud);
    engines::addCents(plan.Totals.Razdolznina, razdolznina);
}

}  // namespace

std::optional<std::string> CheckAmortisationInputs(const Loan& loan) {
    if (auto refusal = checkFigures(loan)) return std::string(*refusal);
    if (!loan.VrstaIzracuna) return std::string(MsgIzberiteVrstoIzracuna);
    return std::nullopt;
}

// Every row in cents: the interest is the remaining principal × the period rate, rounded; the
// principal part is the instalment less that interest; the last instalment takes what remains
// of the principal with its interest, so the plan ends at exactly 0,00.
namespace {

// equalPart: the principal part of every row but the last; none: the annuity plan.Obrok less the interest
void appendInCents(AmortisationPlan& plan, const Loan& loan, const PlanParameters& p, std::optional<double> equalPart) {
    double balance = engines::cents(loan.Znesek);
    for (int i = 1; i <= p.n; ++i) {
        const double rudivud = engines::cents(balance * p.r);
        // never more than is still owed, never less than nothing: a rounded instalment of a tiny
        // or very dear loan would otherwise overpay and turn the balance negative
        const double razdolznina =
            i == p.n ? balance : std::clamp(equalPart.value_or(engines::cents(plan.Obrok - rudivud)), 0.0, balance);
        balance = i == p.n ? 0.0 : engines::cents(balance - razdolznina);
        appendInstalment(plan, loan, p, i, engines::cents(rudivud + razdolznina), rudivud, razdolznina, balance);
    }
}

}  // namespace

AmortisationPlan BuildEqualPrincipalPlan(const Loan& loan) {
    const PlanParameters p = parametersFor(loan);
    AmortisationPlan plan = openPlan(loan, p);
    plan.Obrok = 0.0;
    // rounded down to the cent, so the parts never repay more than the amount and the last, which
    // takes the rest, is never smaller than the others
    appendInCents(plan, loan, p, std::floor(engines::cents(loan.Znesek) * 100.0 / static_cast<double>(p.n) + 1e-7) / 100.0);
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
    // When C, G or Znesek × C leave the range of a double the instalment is the one the
    // C > 10^16 guard gives, Znesek × r.
    const bool overflows = !(std::isfinite(c) && std::isfinite(g) && std::isfinite(z * c));
    plan.Obrok = engines::cents(c > AnnuityLargeC || overflows ? z * r : z * c / g);
    appendInCents(plan, loan, p, std::nullopt);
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

namespace orv::loans {

PlanTotals sumPlan(const std::vector<AmnacRow>& rows) {
    PlanTotals t;
    for (const auto& r : rows) {
        engines::addCents(t.Obrok, r.Obrok.value_or(0.0));
        engines::addCents(t.Rudivud, r.Rudivud.value_or(0.0));
        engines::addCents(t.Razdolznina, r.Razdolznina.value_or(0.0));
    }
    return t;
}

}  // namespace orv::loans
