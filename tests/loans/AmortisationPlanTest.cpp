// Repayment plans: the checks and their order, the equal-principal and the annuity schedules,
// due dates, the number of instalments, the small-rate form, very long plans, and a property
// test of random loans. Every amount of a plan is in whole cents: the instalment (or the equal
// principal part) rounded half away from zero, each interest = remaining principal × r rounded,
// the principal part = instalment − interest, the last instalment takes the whole remaining
// principal with its interest. The cent figures below were worked out by hand from that rule and
// the loan design's worked examples (not from this code); unrounded instalments quoted in the
// comments come from exact rational arithmetic on the formulas.
#include "loans/AmortisationPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::loans {
namespace {

constexpr double kPrecise = 1e-9;    // a figure in whole cents

Date d(int day, int month, int year) { return Date::fromYmd(year, month, day); }

Loan makeLoan(double znesek, double rObrMera, int doba, std::optional<int> perioda, std::optional<bool> annuity,
              Date start = Date::fromYmd(2010, 1, 1)) {
    Loan loan;
    loan.Stevilka = 7;
    loan.Znesek = znesek;
    loan.RObrMera = rObrMera;
    loan.Doba = doba;
    loan.Perioda = perioda;
    loan.VrstaIzracuna = annuity;
    loan.ZacDatum = start;
    return loan;
}

AmortisationPlan compute(const Loan& loan) {
    PlanOutcome outcome = ComputeAmortisationPlan(loan);
    EXPECT_TRUE(outcome.ok()) << outcome.Refusal.value_or("");
    return outcome.Plan;
}

const AmnacRow& lastRow(const AmortisationPlan& plan) { return plan.Rows.back(); }

// ---------------------------------------------------------------------------------------------
// Checks

struct CheckCase {
    const char* what;
    Loan loan;
    std::optional<std::string_view> refusal;
};

class CheckOrderTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckOrderTest, FirstFailingCheckGivesItsMessage) {
    const CheckCase& c = GetParam();
    const std::optional<std::string> refusal = CheckAmortisationInputs(c.loan);
    if (c.refusal) {
        ASSERT_TRUE(refusal.has_value()) << c.what;
        EXPECT_EQ(*refusal, *c.refusal) << c.what;
    } else {
        EXPECT_EQ(refusal, std::nullopt) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, CheckOrderTest,
    ::testing::Values(
        CheckCase{"everything empty", makeLoan(0, 0, 0, std::nullopt, std::nullopt), MsgZnesekNiVecjiOdNic},
        CheckCase{"negative amount", makeLoan(-100, 12, 12, 12, true), MsgZnesekNiVecjiOdNic},
        CheckCase{"amount not a number", makeLoan(std::nan(""), 12, 12, 12, true), MsgZnesekNiVecjiOdNic},
        CheckCase{"rate 0, the rest empty", makeLoan(1000, 0, 0, std::nullopt, std::nullopt),
                  MsgObrestnaMeraNiVecjaOdNic},
        CheckCase{"negative rate", makeLoan(1000, -1, 12, 12, true), MsgObrestnaMeraNiVecjaOdNic},
        CheckCase{"months 0, mode and kind empty", makeLoan(1000, 12, 0, std::nullopt, std::nullopt),
                  MsgDobaNiVecjaOdNic},
        CheckCase{"negative months", makeLoan(1000, 12, -12, 12, true), MsgDobaNiVecjaOdNic},
        CheckCase{"mode and kind empty", makeLoan(1000, 12, 12, std::nullopt, std::nullopt),
                  MsgIzberiteNacinOdplacila},
        CheckCase{"mode not one of 12, 4, 2, 1", makeLoan(1000, 12, 12, 3, true), MsgIzberiteNacinOdplacila},
        CheckCase{"mode 0", makeLoan(1000, 12, 12, 0, false), MsgIzberiteNacinOdplacila},
        CheckCase{"kind empty", makeLoan(1000, 12, 12, 12, std::nullopt), MsgIzberiteVrstoIzracuna},
        CheckCase{"annuity complete", makeLoan(1000, 12, 12, 12, true), std::nullopt},
        CheckCase{"equal principal complete", makeLoan(0.01, 0.0001, 1, 1, false), std::nullopt}));

TEST(RefusedLoan, NoPlanIsComputed) {
    const PlanOutcome outcome = ComputeAmortisationPlan(makeLoan(1000, 0, 12, 12, true));
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(*outcome.Refusal, MsgObrestnaMeraNiVecjaOdNic);
    EXPECT_TRUE(outcome.Plan.Rows.empty());
    EXPECT_EQ(outcome.Plan.Totals, PlanTotals{});
}

TEST(RefusedLoan, BuildersCalledDirectlyRefuseWithTheCheckMessage) {
    try {
        (void)BuildAnnuityPlan(makeLoan(0, 12, 12, 12, true));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), MsgZnesekNiVecjiOdNic);
    }
    EXPECT_THROW((void)BuildEqualPrincipalPlan(makeLoan(1000, 12, 12, 5, false)), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Equal principal parts

TEST(EqualPrincipalPlan, TwelveHundredAtTwelvePercentMonthly) {
    // 1200.00 at 12 % for 12 months, monthly: r = 0.01, principal 100.00, interest 12.00 ... 1.00.
    const AmortisationPlan plan = compute(makeLoan(1200, 12, 12, PeriodaMesecno, false, d(15, 3, 2010)));
    EXPECT_EQ(plan.Obrok, 0.0);
    ASSERT_EQ(plan.Rows.size(), 13u);
    for (int i = 1; i <= 12; ++i) {
        const AmnacRow& row = plan.Rows[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_NEAR(*row.Razdolznina, 100.0, kPrecise);
        EXPECT_NEAR(*row.Rudivud, 13.0 - i, kPrecise);
        EXPECT_NEAR(*row.Obrok, 113.0 - i, kPrecise);
        EXPECT_NEAR(*row.Ostanek, 1200.0 - 100.0 * i, kPrecise);
    }
    EXPECT_NEAR(*plan.Rows[1].Obrok, 112.0, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Obrok, 101.0, kPrecise);
    EXPECT_NEAR(plan.Totals.Rudivud, 78.0, kPrecise);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1200.0, kPrecise);
    EXPECT_NEAR(plan.Totals.Obrok, 1278.0, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Ostanek, 0.0, kPrecise);
}

TEST(EqualPrincipalPlan, QuarterlyEveryThreeMonthsAtAQuarterOfTheRate) {
    // 1000.00 at 8 % for 12 months, "3 mesečno": 4 instalments, r = 0.02, principal 250.00,
    // interest 20.00, 15.00, 10.00, 5.00 (by hand).
    const AmortisationPlan plan = compute(makeLoan(1000, 8, 12, PeriodaTriMesecno, false, d(15, 1, 2010)));
    ASSERT_EQ(plan.Rows.size(), 5u);
    const std::vector<Date> dates{d(15, 4, 2010), d(15, 7, 2010), d(15, 10, 2010), d(15, 1, 2011)};
    const std::vector<double> interest{20.0, 15.0, 10.0, 5.0};
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.Rows[i].DatValute, dates[i - 1]);
        EXPECT_NEAR(*plan.Rows[i].Razdolznina, 250.0, kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Rudivud, interest[i - 1], kPrecise);
    }
    EXPECT_NEAR(plan.Totals.Rudivud, 50.0, kPrecise);
}

TEST(EqualPrincipalPlan, PartRoundedToCentsAndTheLastRowTakesTheRest) {
    // 1000.00 at 12 % for 3 months, monthly: r = 0.01, principal 1000 / 3 = 333.333 -> 333.33.
    // By hand: interest 10.00, 666.67 × 0.01 = 6.6667 -> 6.67, 333.34 × 0.01 = 3.3334 -> 3.33;
    // the last row repays the remaining 333.34.
    const AmortisationPlan plan = compute(makeLoan(1000, 12, 3, PeriodaMesecno, false));
    ASSERT_EQ(plan.Rows.size(), 4u);
    EXPECT_EQ(plan.Obrok, 0.0);
    const std::vector<double> interest{10.00, 6.67, 3.33};
    const std::vector<double> principal{333.33, 333.33, 333.34};
    const std::vector<double> instalment{343.33, 340.00, 336.67};
    const std::vector<double> balance{666.67, 333.34, 0.00};
    for (std::size_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(*plan.Rows[i].Rudivud, interest[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Razdolznina, principal[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Obrok, instalment[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Ostanek, balance[i - 1], kPrecise);
    }
    EXPECT_EQ(*lastRow(plan).Ostanek, 0.0);
    EXPECT_NEAR(plan.Totals.Rudivud, 20.00, kPrecise);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.00, kPrecise);
    EXPECT_NEAR(plan.Totals.Obrok, 1020.00, kPrecise);
}

TEST(EqualPrincipalPlan, APartRoundedUpWouldRepayTooMuchSoItIsRoundedDown) {
    // 1000.00 over 600 months: rounded half away the part would be 1.67 and 599 of them 1000.33,
    // leaving the last row a principal of -0.33. Rounded down: 599 × 1.66 = 994.34, the last 5.66.
    const AmortisationPlan plan = compute(makeLoan(1000, 12, 600, PeriodaMesecno, false));
    ASSERT_EQ(plan.Rows.size(), 601u);
    for (std::size_t i = 1; i < 600; ++i) ASSERT_EQ(*plan.Rows[i].Razdolznina, 1.66) << i;
    EXPECT_NEAR(*lastRow(plan).Razdolznina, 5.66, kPrecise);
    EXPECT_EQ(*lastRow(plan).Ostanek, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Equal instalments

TEST(AnnuityPlan, ThousandAtTwelvePercentMonthly) {
    const AmortisationPlan plan = compute(makeLoan(1000, 12, 12, PeriodaMesecno, true));
    ASSERT_EQ(plan.Rows.size(), 13u);
    // Worked example: instalment 88.85 (88.8488 before rounding), interest 10.00, 9.21, 8.42,
    // principal 78.85, 79.64, total interest 66.19, nothing left after the last instalment.
    // By hand, row by row in cents (interest = balance × 0.01 rounded, principal = 88.85 − interest);
    // the last row repays the remaining 87.96 with its interest 0.88, so its instalment is 88.84.
    EXPECT_NEAR(plan.Obrok, 88.85, kPrecise);
    const std::vector<double> interest{10.00, 9.21, 8.42, 7.61, 6.80, 5.98, 5.15, 4.31, 3.47, 2.61, 1.75, 0.88};
    const std::vector<double> principal{78.85, 79.64, 80.43, 81.24, 82.05, 82.87,
                                        83.70, 84.54, 85.38, 86.24, 87.10, 87.96};
    const std::vector<double> balance{921.15, 841.51, 761.08, 679.84, 597.79, 514.92,
                                      431.22, 346.68, 261.30, 175.06, 87.96, 0.00};
    for (std::size_t i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(*plan.Rows[i].Rudivud, interest[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Razdolznina, principal[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Ostanek, balance[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Obrok, i < 12 ? 88.85 : 88.84, kPrecise);
    }
    EXPECT_EQ(*lastRow(plan).Ostanek, 0.0);
    EXPECT_NEAR(plan.Totals.Rudivud, 66.19, kPrecise);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.00, kPrecise);
    EXPECT_NEAR(plan.Totals.Obrok, 1066.19, kPrecise);  // 11 × 88.85 + 88.84
}

TEST(AnnuityPlan, EveryRowButTheLastCarriesTheInstalmentAndTheBalanceDropsByThePrincipal) {
    // 25000.00 at 5.5 % for 120 months, monthly: r = 0.055 / 12, instalment 271.3157 -> 271.32.
    // By hand: first interest 25000 × 0.055 / 12 = 114.5833 -> 114.58, principal 156.74; the last
    // row repays the remaining 269.37 with interest 1.23, instalment 270.60; total interest
    // 119 × 271.32 + 270.60 − 25000 = 7557.68.
    const AmortisationPlan plan = compute(makeLoan(25000, 5.5, 120, PeriodaMesecno, true, d(28, 2, 2011)));
    ASSERT_EQ(plan.Rows.size(), 121u);
    EXPECT_NEAR(plan.Obrok, 271.32, kPrecise);
    for (std::size_t i = 1; i < plan.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        const AmnacRow& row = plan.Rows[i];
        if (i < 120) {
            EXPECT_EQ(*row.Obrok, plan.Obrok);
        }
        EXPECT_NEAR(*row.Rudivud + *row.Razdolznina, *row.Obrok, kPrecise);
        EXPECT_NEAR(*row.Ostanek, *plan.Rows[i - 1].Ostanek - *row.Razdolznina, kPrecise);
    }
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 114.58, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Razdolznina, 156.74, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Ostanek, 24843.26, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Rudivud, 1.23, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Razdolznina, 269.37, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Obrok, 270.60, kPrecise);
    EXPECT_EQ(*lastRow(plan).Ostanek, 0.0);
    EXPECT_NEAR(plan.Totals.Rudivud, 7557.68, kPrecise);
    EXPECT_NEAR(plan.Totals.Obrok, 32557.68, kPrecise);
}

TEST(AnnuityPlan, QuarterlyEveryThreeMonthsAtAQuarterOfTheRate) {
    // 1000.00 at 8 % for 12 months, "3 mesečno": r = 0.02, 4 instalments of 262.6238 -> 262.62.
    // By hand: interest 20.00, 757.38 × 0.02 = 15.1476 -> 15.15, 509.91 × 0.02 = 10.1982 -> 10.20,
    // 257.49 × 0.02 = 5.1498 -> 5.15; the last instalment is 257.49 + 5.15 = 262.64.
    const AmortisationPlan plan = compute(makeLoan(1000, 8, 12, PeriodaTriMesecno, true, d(15, 1, 2010)));
    ASSERT_EQ(plan.Rows.size(), 5u);
    EXPECT_NEAR(plan.Obrok, 262.62, kPrecise);
    const std::vector<double> interest{20.00, 15.15, 10.20, 5.15};
    const std::vector<double> principal{242.62, 247.47, 252.42, 257.49};
    const std::vector<double> instalment{262.62, 262.62, 262.62, 262.64};
    const std::vector<double> balance{757.38, 509.91, 257.49, 0.00};
    const std::vector<Date> dates{d(15, 4, 2010), d(15, 7, 2010), d(15, 10, 2010), d(15, 1, 2011)};
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(*plan.Rows[i].Rudivud, interest[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Razdolznina, principal[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Obrok, instalment[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Ostanek, balance[i - 1], kPrecise);
        EXPECT_EQ(plan.Rows[i].DatValute, dates[i - 1]);
    }
    EXPECT_NEAR(plan.Totals.Rudivud, 50.50, kPrecise);
    EXPECT_NEAR(plan.Totals.Obrok, 1050.50, kPrecise);
}

TEST(AnnuityPlan, SmallRateUsesTheExpLnPowerAndTheLinearFactor) {
    // 12000.00 at 0.06 % for 12 months: r = 0.00005 < 0.000061. With C = e^(12 ln 1.00005) and
    // G = 12 (1 + 11 r / 2) the instalment is 1000.3250756 -> 1000.33; the exact annuity factor
    // gives 1000.3250298, the same cents. By hand: interest 0.60, 0.55, ... 0.05 (balance × r
    // rounded), the first principal 999.73; the last row repays 1000.22 with interest 0.05,
    // instalment 1000.27, and the plan ends at 0.00.
    const AmortisationPlan plan = compute(makeLoan(12000, 0.06, 12, PeriodaMesecno, true));
    ASSERT_EQ(plan.Rows.size(), 13u);
    EXPECT_NEAR(plan.Obrok, 1000.33, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 0.60, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Razdolznina, 999.73, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Ostanek, 11000.27, kPrecise);
    EXPECT_NEAR(*plan.Rows[11].Ostanek, 1000.22, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Rudivud, 0.05, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Razdolznina, 1000.22, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Obrok, 1000.27, kPrecise);
    EXPECT_EQ(*lastRow(plan).Ostanek, 0.0);
    EXPECT_NEAR(plan.Totals.Rudivud, 3.90, kPrecise);

    // 100000.00 at 0.07 % for 480 months: r = 0.0000583 < 0.000061. The linear factor gives
    // 211.2969 -> 211.30 (the exact factor would give 211.2697 -> 211.27); the excess the 479 equal
    // instalments repay leaves the last one at 196.58: remaining 196.57 with interest 0.01.
    const AmortisationPlan longPlan = compute(makeLoan(100000, 0.07, 480, PeriodaMesecno, true));
    ASSERT_EQ(longPlan.Rows.size(), 481u);
    EXPECT_NEAR(longPlan.Obrok, 211.30, kPrecise);
    EXPECT_NEAR(*longPlan.Rows[1].Rudivud, 5.83, kPrecise);
    EXPECT_NEAR(*lastRow(longPlan).Rudivud, 0.01, kPrecise);
    EXPECT_NEAR(*lastRow(longPlan).Razdolznina, 196.57, kPrecise);
    EXPECT_NEAR(*lastRow(longPlan).Obrok, 196.58, kPrecise);
    EXPECT_EQ(*lastRow(longPlan).Ostanek, 0.0);
    EXPECT_NEAR(longPlan.Totals.Rudivud, 1409.28, kPrecise);
}

TEST(AnnuityPlan, SmallRateFormEndsAtTheThreshold) {
    // 10000.00 for 12 months: 0.0731 % gives r = 0.0000609167 (small-rate form), 0.0733 % gives
    // r = 0.0000610833 (exact annuity factor). Before rounding the forms differ by about 0.00006 here
    // (833.66339 and 833.66424 as computed, 833.66334 and 833.66430 by the other form), so both
    // instalments are 833.66.
    EXPECT_NEAR(compute(makeLoan(10000, 0.0731, 12, PeriodaMesecno, true)).Obrok, 833.66, kPrecise);
    EXPECT_NEAR(compute(makeLoan(10000, 0.0733, 12, PeriodaMesecno, true)).Obrok, 833.66, kPrecise);
    // 100000.00 for 480 months, where the forms differ by 3 cents. 0.0731 %: linear factor
    // 211.43008 -> 211.43 (the exact factor would give 211.40036 -> 211.40); 0.0733 %: exact factor
    // 211.40879 -> 211.41 (the linear factor would give 211.43867 -> 211.44).
    EXPECT_NEAR(compute(makeLoan(100000, 0.0731, 480, PeriodaMesecno, true)).Obrok, 211.43, kPrecise);
    EXPECT_NEAR(compute(makeLoan(100000, 0.0733, 480, PeriodaMesecno, true)).Obrok, 211.41, kPrecise);
}

TEST(AnnuityPlan, LargePowerGivesTheInstalmentAmountTimesRate) {
    // 1000.00 at 12 % monthly for 3800 months: C = 1.01^3800 = 2.6e16 > 1e16, instalment
    // 1000 × 0.01 = 10.00. Each interest is 1000.00 × 0.01 = 10.00, so no principal is repaid
    // until the last row, which pays 1000.00 with its interest 10.00: instalment 1010.00.
    const AmortisationPlan plan = compute(makeLoan(1000, 12, 3800, PeriodaMesecno, true, d(1, 1, 2010)));
    ASSERT_EQ(plan.Rows.size(), 3801u);
    EXPECT_NEAR(plan.Obrok, 10.00, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 10.00, kPrecise);
    EXPECT_EQ(*plan.Rows[1].Razdolznina, 0.0);
    EXPECT_NEAR(*plan.Rows[3799].Ostanek, 1000.00, kPrecise);
    EXPECT_EQ(lastRow(plan).DatValute, d(1, 9, 2326));
    EXPECT_NEAR(*lastRow(plan).Rudivud, 10.00, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Razdolznina, 1000.00, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Obrok, 1010.00, kPrecise);
    EXPECT_EQ(*lastRow(plan).Ostanek, 0.0);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.00, kPrecise);
    EXPECT_NEAR(plan.Totals.Rudivud, 38000.00, kPrecise);  // 3800 × 10.00
    EXPECT_NEAR(plan.Totals.Obrok, 39000.00, kPrecise);
}

class AnnuityOverflowTest : public ::testing::TestWithParam<int> {};

TEST_P(AnnuityOverflowTest, PowerBeyondTheDoubleRangeStillAmortises) {
    // 1000.00 at 1200 % monthly: r = 1, C = 2^n. n = 1024: C itself overflows; n = 1023: Znesek × C
    // overflows. By hand: instalment 1000.00 × 1 = 1000.00, every interest 1000.00 × 1 = 1000.00,
    // principal 0.00, so 1000.00 is owed until the last row, which repays it with its interest:
    // instalment 2000.00.
    const int n = GetParam();
    const AmortisationPlan plan = compute(makeLoan(1000, 1200, n, PeriodaMesecno, true));
    ASSERT_EQ(plan.Rows.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(plan.Obrok, 1000.0);
    for (std::size_t i = 1; i + 1 < plan.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*plan.Rows[i].Obrok, 1000.0);
        EXPECT_EQ(*plan.Rows[i].Rudivud, 1000.0);
        EXPECT_EQ(*plan.Rows[i].Razdolznina, 0.0);
        EXPECT_EQ(*plan.Rows[i].Ostanek, 1000.0);
    }
    const AmnacRow& last = lastRow(plan);
    EXPECT_EQ(*last.Rudivud, 1000.0);
    EXPECT_EQ(*last.Razdolznina, 1000.0);
    EXPECT_EQ(*last.Obrok, 2000.0);
    EXPECT_EQ(*last.Ostanek, 0.0);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.0, kPrecise);
    EXPECT_NEAR(plan.Totals.Rudivud, 1000.0 * n, kPrecise);
    EXPECT_NEAR(plan.Totals.Obrok, 1000.0 * n + 1000.0, kPrecise);
}

INSTANTIATE_TEST_SUITE_P(HugeN, AnnuityOverflowTest, ::testing::Values(1023, 1024, 1500));

TEST(AnnuityPlan, OneInstalmentIsTheAmountWithItsInterest) {
    // n = 1: C = 1 + r, G = 1, instalment Znesek × (1 + r). 1000.00 at 10 % yearly: 1100.00.
    const AmortisationPlan plan = compute(makeLoan(1000, 10, 12, PeriodaLetno, true));
    ASSERT_EQ(plan.Rows.size(), 2u);
    EXPECT_NEAR(plan.Obrok, 1100.0, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 100.0, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Razdolznina, 1000.0, kPrecise);
}

// ---------------------------------------------------------------------------------------------
// Rows, due dates and the number of instalments (both kinds)

class BothKindsTest : public ::testing::TestWithParam<bool> {};

TEST_P(BothKindsTest, OpeningRowCarriesOnlyTheStartDateAndTheAmount) {
    Loan loan = makeLoan(5000, 6, 24, PeriodaTriMesecno, GetParam(), d(10, 5, 2012));
    loan.Stevilka = 42;
    const AmortisationPlan plan = compute(loan);
    ASSERT_EQ(plan.Rows.size(), 9u);  // n = 8 instalments + the opening row
    const AmnacRow& opening = plan.Rows.front();
    EXPECT_EQ(opening.StPlacila, 0);
    EXPECT_EQ(opening.DatValute, d(10, 5, 2012));
    EXPECT_EQ(opening.Ostanek, 5000.0);
    EXPECT_EQ(opening.Obrok, std::nullopt);
    EXPECT_EQ(opening.Rudivud, std::nullopt);
    EXPECT_EQ(opening.Razdolznina, std::nullopt);
    for (std::size_t i = 0; i < plan.Rows.size(); ++i) {
        EXPECT_EQ(plan.Rows[i].StKredita, 42);
        EXPECT_EQ(plan.Rows[i].StPlacila, static_cast<int>(i));
    }
}

TEST_P(BothKindsTest, DobaOneYearlyGivesOneInstalmentTwelveMonthsAfterTheStart) {
    // n = 1 / 12 rounded is 0, so one instalment, due 12 months after the start; r is the full
    // annual rate: 1000.00 at 10 % pays 100.00 interest.
    const AmortisationPlan plan = compute(makeLoan(1000, 10, 1, PeriodaLetno, GetParam(), d(20, 6, 2013)));
    ASSERT_EQ(plan.Rows.size(), 2u);
    EXPECT_EQ(plan.Rows[1].DatValute, d(20, 6, 2014));
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 100.0, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Obrok, 1100.0, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Ostanek, 0.0, kPrecise);
}

TEST_P(BothKindsTest, DobaNineHalfYearlyGivesTwoInstalments) {
    // n = 9 / 6 = 1.5, halves to even: 2 instalments, due 6 and 12 months after the start.
    const AmortisationPlan plan = compute(makeLoan(1000, 8, 9, PeriodaPolletno, GetParam(), d(31, 8, 2011)));
    ASSERT_EQ(plan.Rows.size(), 3u);
    EXPECT_EQ(plan.Rows[1].DatValute, d(29, 2, 2012));
    EXPECT_EQ(plan.Rows[2].DatValute, d(31, 8, 2012));
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 40.0, kPrecise);  // 1000 × 0.04 in both kinds
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.0, kPrecise);
}

TEST_P(BothKindsTest, DueDateBeyondTheYear9999IsRefused) {
    EXPECT_THROW((void)ComputeAmortisationPlan(makeLoan(1000, 5, 8000 * 12, PeriodaLetno, GetParam())),
                 std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BothKindsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& kind) {
                             return std::string(kind.param ? "Annuity" : "EqualPrincipal");
                         });

struct DueDateCase {
    const char* what;
    Date start;
    int doba;
    int perioda;
    std::vector<Date> due;
};

class DueDateTest : public ::testing::TestWithParam<DueDateCase> {};

TEST_P(DueDateTest, EachCountedFromTheStartAndClampedToTheMonthEnd) {
    const DueDateCase& c = GetParam();
    for (bool annuity : {true, false}) {
        const AmortisationPlan plan = compute(makeLoan(1000, 6, c.doba, c.perioda, annuity, c.start));
        ASSERT_EQ(plan.Rows.size(), c.due.size() + 1) << c.what;
        EXPECT_EQ(plan.Rows[0].DatValute, c.start) << c.what;
        for (std::size_t i = 0; i < c.due.size(); ++i)
            EXPECT_EQ(plan.Rows[i + 1].DatValute, c.due[i]) << c.what << ", instalment " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, DueDateTest,
    ::testing::Values(
        DueDateCase{"31.1.2009 monthly", d(31, 1, 2009), 12, PeriodaMesecno,
                    {d(28, 2, 2009), d(31, 3, 2009), d(30, 4, 2009), d(31, 5, 2009), d(30, 6, 2009),
                     d(31, 7, 2009), d(31, 8, 2009), d(30, 9, 2009), d(31, 10, 2009), d(30, 11, 2009),
                     d(31, 12, 2009), d(31, 1, 2010)}},
        DueDateCase{"31.1.2008 monthly, leap year", d(31, 1, 2008), 3, PeriodaMesecno,
                    {d(29, 2, 2008), d(31, 3, 2008), d(30, 4, 2008)}},
        DueDateCase{"30.11.2010 quarterly", d(30, 11, 2010), 12, PeriodaTriMesecno,
                    {d(28, 2, 2011), d(30, 5, 2011), d(30, 8, 2011), d(30, 11, 2011)}},
        DueDateCase{"29.2.2012 yearly", d(29, 2, 2012), 36, PeriodaLetno,
                    {d(28, 2, 2013), d(28, 2, 2014), d(28, 2, 2015)}}));

// ---------------------------------------------------------------------------------------------
// Property: random loans of both kinds give plans in whole cents that foot

// x rounded to cents, half away from zero; an amount in whole cents is its own rounding.
double cents(double x) { return std::round(x * 100.0) / 100.0; }

long long inCents(double x) { return std::llround(x * 100.0); }

TEST(PlanInCents, RandomLoansFootToTheCent) {
    // Amounts 0.01 .. 10 000 000.00 and annual rates 0.01 % .. 1200 % (two decimals each), drawn
    // evenly on a logarithmic scale so that small loans and rates below the small-rate threshold
    // occur as often as large ones; payment mode 12, 4, 2 or 1; Doba 1 .. 600 months; both kinds.
    constexpr int kLoans = 400;
    std::mt19937 gen(20100101u);
    std::uniform_real_distribution<double> logAmountCents(0.0, std::log(1e9));
    std::uniform_real_distribution<double> logRateHundredths(0.0, std::log(120000.0));
    std::uniform_int_distribution<int> dobaDist(1, 600);
    std::uniform_int_distribution<int> periodaDist(0, 3);
    std::bernoulli_distribution annuityDist(0.5);
    constexpr std::array<int, 4> kPerioda{PeriodaMesecno, PeriodaTriMesecno, PeriodaPolletno, PeriodaLetno};

    int faultyLoans = 0;
    for (int k = 0; k < kLoans; ++k) {
        const long long amountCents =
            std::clamp<long long>(std::llround(std::exp(logAmountCents(gen))), 1, 1000000000);
        const long long rateHundredths =
            std::clamp<long long>(std::llround(std::exp(logRateHundredths(gen))), 1, 120000);
        const int doba = dobaDist(gen);
        const int perioda = kPerioda[static_cast<std::size_t>(periodaDist(gen))];
        const bool annuity = annuityDist(gen);
        const double znesek = static_cast<double>(amountCents) / 100.0;
        const double rate = static_cast<double>(rateHundredths) / 100.0;
        const Loan loan = makeLoan(znesek, rate, doba, perioda, annuity);
        std::ostringstream what;
        what << "loan " << k << ": " << loan.Znesek << " at " << loan.RObrMera << " %, Perioda " << perioda
             << ", Doba " << doba << ", " << (annuity ? "annuity" : "equal principal");

        const AmortisationPlan plan = compute(loan);
        const std::size_t n = static_cast<std::size_t>(InstalmentCount(doba, perioda));
        if (plan.Rows.size() != n + 1) {
            ADD_FAILURE() << what.str() << ": " << plan.Rows.size() << " rows, expected " << n + 1;
            ++faultyLoans;
            continue;
        }

        // The first row that breaks each property, so that one loan gives one line per property.
        std::vector<std::string> faults;
        auto fault = [&](const std::string& property, std::size_t row, const std::string& detail) {
            for (const std::string& f : faults)
                if (f.rfind(property, 0) == 0) return;
            std::ostringstream line;
            line << property << " (row " << row << ": " << detail << ")";
            faults.push_back(line.str());
        };
        auto wholeCents = [&](double x, std::size_t row, const char* field) {
            if (!std::isfinite(x) || x != cents(x)) {
                std::ostringstream v;
                v.precision(17);
                v << field << " = " << x;
                fault("amount not in whole cents", row, v.str());
                return false;
            }
            return true;
        };

        const bool planObrokInCents = wholeCents(plan.Obrok, 0, "plan.Obrok");
        if (!annuity && plan.Obrok != 0.0) fault("plan.Obrok of equal principal parts not 0", 0, "");
        const AmnacRow& opening = plan.Rows.front();
        if (!opening.Ostanek || inCents(*opening.Ostanek) != amountCents) fault("opening Ostanek not Znesek", 0, "");

        long long sumObrok = 0;
        long long sumRudivud = 0;
        long long sumRazdolznina = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            const AmnacRow& row = plan.Rows[i];
            if (!row.Obrok || !row.Rudivud || !row.Razdolznina || !row.Ostanek || !plan.Rows[i - 1].Ostanek) {
                fault("amount missing", i, "");
                continue;
            }
            bool inWholeCents = wholeCents(*row.Obrok, i, "Obrok");
            inWholeCents = wholeCents(*row.Rudivud, i, "Rudivud") && inWholeCents;
            inWholeCents = wholeCents(*row.Razdolznina, i, "Razdolznina") && inWholeCents;
            inWholeCents = wholeCents(*row.Ostanek, i, "Ostanek") && inWholeCents;
            if (!inWholeCents) continue;
            const long long obrok = inCents(*row.Obrok);
            const long long rudivud = inCents(*row.Rudivud);
            const long long razdolznina = inCents(*row.Razdolznina);
            const long long ostanek = inCents(*row.Ostanek);
            const long long previous = inCents(*plan.Rows[i - 1].Ostanek);
            sumObrok += obrok;
            sumRudivud += rudivud;
            sumRazdolznina += razdolznina;
            if (obrok != rudivud + razdolznina)
                fault("Obrok != Rudivud + Razdolznina", i,
                      std::to_string(obrok) + " != " + std::to_string(rudivud) + " + " + std::to_string(razdolznina) +
                          " cents");
            if (ostanek != previous - razdolznina)
                fault("Ostanek != previous Ostanek - Razdolznina", i,
                      std::to_string(ostanek) + " != " + std::to_string(previous) + " - " +
                          std::to_string(razdolznina) + " cents");
            if (razdolznina < 0) fault("negative principal part", i, std::to_string(razdolznina) + " cents");
            // a principal part is never more than is owed: a row that repays the rest, and the empty
            // rows after it, may be less than the instalment
            if (annuity && i < n && planObrokInCents && obrok != inCents(plan.Obrok) && !(razdolznina == previous && ostanek == 0))
                fault("annuity instalment != plan.Obrok", i,
                      std::to_string(obrok) + " != " + std::to_string(inCents(plan.Obrok)) + " cents");
        }
        if (plan.Rows.back().Ostanek != std::optional<double>(0.0))
            fault("last Ostanek not 0.00", n, std::to_string(plan.Rows.back().Ostanek.value_or(-1.0)));
        if (wholeCents(plan.Totals.Obrok, 0, "Totals.Obrok") && inCents(plan.Totals.Obrok) != sumObrok)
            fault("Totals.Obrok != sum of rows", 0, "");
        if (wholeCents(plan.Totals.Rudivud, 0, "Totals.Rudivud") && inCents(plan.Totals.Rudivud) != sumRudivud)
            fault("Totals.Rudivud != sum of rows", 0, "");
        if (wholeCents(plan.Totals.Razdolznina, 0, "Totals.Razdolznina") &&
            inCents(plan.Totals.Razdolznina) != sumRazdolznina)
            fault("Totals.Razdolznina != sum of rows", 0, "");

        if (!faults.empty()) {
            ++faultyLoans;
            std::ostringstream all;
            for (const std::string& f : faults) all << "\n    " << f;
            ADD_FAILURE() << what.str() << all.str();
        }
    }
    EXPECT_EQ(faultyLoans, 0) << "of " << kLoans << " random loans";
}

}  // namespace
}  // namespace orv::loans
