// Repayment plans of a loan: the checks before a computation, the equal-principal and the
// annuity schedule. Pure computing code: the caller stores the rows (Amnac), the loan's
// Obrok and Valid, and keeps PlanTotals for the printout. Every amount is in whole cents.
#pragma once

#include "core/Date.h"
#include "loans/Loan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::loans {

// The refusals of ComputeAmortisationPlan, in the order of the checks.
inline constexpr std::string_view MsgZnesekNiVecjiOdNic = "Znesek posojila mora biti večji od 0!";
inline constexpr std::string_view MsgObrestnaMeraNiVecjaOdNic = "Obrestna mera mora biti večja od 0!";
inline constexpr std::string_view MsgDobaNiVecjaOdNic = "Doba trajanja posojila mora biti večja od 0!";
inline constexpr std::string_view MsgIzberiteNacinOdplacila = "Izberite način odplačila posojila!";
inline constexpr std::string_view MsgIzberiteVrstoIzracuna = "Izberite vrsto izračuna!";

// Thresholds of the annuity formula.
inline constexpr double AnnuityLargeC = 1e16;      // above it the instalment is Znesek × r
inline constexpr double AnnuitySmallRate = 0.000061;  // |r| below it: exp/ln power and linear factor

// One row of Amnac. Row 0 (opening row) carries only DatValute = ZacDatum and Ostanek = Znesek.
struct AmnacRow {
    int StKredita = 0;
    int StPlacila = 0;
    Date DatValute;
    std::optional<double> Obrok;        // instalment = Rudivud + Razdolznina (annuity: the constant A)
    std::optional<double> Rudivud;      // interest of the instalment
    std::optional<double> Razdolznina;  // principal part
    std::optional<double> Ostanek;      // remaining debt after the instalment

    bool operator==(const AmnacRow&) const = default;
};

// Sums of Obrok, Rudivud and Razdolznina over the instalments of one plan (row order).
struct PlanTotals {
    double Obrok = 0.0;
    double Rudivud = 0.0;
    double Razdolznina = 0.0;

    bool operator==(const PlanTotals&) const = default;
};

// The sums of a plan's rows as stored (the opening row has no amounts).
PlanTotals sumPlan(const std::vector<AmnacRow>& rows);

struct AmortisationPlan {
    double Obrok = 0.0;          // the loan's Obrok: A of an annuity plan, 0 for equal principal parts
    std::vector<AmnacRow> Rows;  // n + 1 rows, StPlacila 0..n
    PlanTotals Totals;
};

// The checks of ComputeAmortisationPlan in their order; the first that fails gives its message:
//   Znesek > 0, RObrMera > 0, Doba > 0, Perioda chosen (one of 12, 4, 2, 1), VrstaIzracuna chosen.
// nullopt when the loan may be computed.
std::optional<std::string> CheckAmortisationInputs(const Loan& loan);

// Equal principal parts ("Enake razdolžnine"): principal Znesek / n rounded down to the cent, the
// last part the rest; interest = balance × r in cents.
// Throws std::invalid_argument with the check's message when one of the first four checks fails,
// std::out_of_range when a due date would fall after the year 9999.
AmortisationPlan BuildEqualPrincipalPlan(const Loan& loan);

// Equal instalments ("Enake anuitete"), paid at the end of each period, no residual value: the
// annuity rounded to cents, the interest balance × r in cents, the principal part the rest (never
// more than is owed); the last instalment repays what remains.
// Same exceptions as BuildEqualPrincipalPlan.
AmortisationPlan BuildAnnuityPlan(const Loan& loan);

struct PlanOutcome {
    std::optional<std::string> Refusal;  // the first failed check; then Plan is empty
    AmortisationPlan Plan;

    bool ok() const { return !Refusal.has_value(); }
};

// The checks, then BuildAnnuityPlan when VrstaIzracuna is true, else BuildEqualPrincipalPlan.
// On success the caller sets the loan's Obrok to Plan.Obrok and Valid to true, replaces the loan's
// plan rows with Plan.Rows and keeps Plan.Totals as the sums of the plan computed last.
PlanOutcome ComputeAmortisationPlan(const Loan& loan);

}  // namespace orv::loans
