// Repayment plans: the checks and their order, the equal-principal and the annuity schedules,
// due dates, the number of instalments, the small-rate form and very long plans.
// Two-decimal figures are the worked examples of the loan design; the full-precision references
// were computed independently with 40-digit arithmetic from the formulas (not from this code).
#include "loans/AmortisationPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::loans {
namespace {

constexpr double kCent = 0.005;      // a figure shown with two decimals
constexpr double kPrecise = 1e-9;    // a full-precision reference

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

// ---------------------------------------------------------------------------------------------
// Equal instalments

TEST(AnnuityPlan, ThousandAtTwelvePercentMonthly) {
    const AmortisationPlan plan = compute(makeLoan(1000, 12, 12, PeriodaMesecno, true));
    ASSERT_EQ(plan.Rows.size(), 13u);
    // Worked example: instalment 88.85 (88.8488), interest 10.00, 9.21, 8.42, principal 78.85, 79.64,
    // total interest 66.19, nothing left after the last instalment.
    EXPECT_NEAR(plan.Obrok, 88.8488, 0.00005);
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 10.00, kCent);
    EXPECT_NEAR(*plan.Rows[2].Rudivud, 9.21, kCent);
    EXPECT_NEAR(*plan.Rows[3].Rudivud, 8.42, kCent);
    EXPECT_NEAR(*plan.Rows[1].Razdolznina, 78.85, kCent);
    EXPECT_NEAR(*plan.Rows[2].Razdolznina, 79.64, kCent);
    EXPECT_NEAR(plan.Totals.Rudivud, 66.19, kCent);
    EXPECT_NEAR(*lastRow(plan).Ostanek, 0.0, kCent);
    // Full precision, 40-digit reference.
    EXPECT_NEAR(plan.Obrok, 88.848788678341707, kPrecise);
    EXPECT_NEAR(*plan.Rows[2].Rudivud, 9.2115121132, 1e-10);
    EXPECT_NEAR(*plan.Rows[3].Razdolznina, 80.4336493308, 1e-10);
    EXPECT_NEAR(plan.Totals.Rudivud, 66.185464140100488, kPrecise);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.0, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Ostanek, 0.0, kPrecise);
}

TEST(AnnuityPlan, EveryRowCarriesTheInstalmentAndTheBalanceDropsByThePrincipalAsStored) {
    const AmortisationPlan plan = compute(makeLoan(25000, 5.5, 120, PeriodaMesecno, true, d(28, 2, 2011)));
    ASSERT_EQ(plan.Rows.size(), 121u);
    for (std::size_t i = 1; i < plan.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        const AmnacRow& row = plan.Rows[i];
        EXPECT_EQ(*row.Obrok, plan.Obrok);
        EXPECT_NEAR(*row.Rudivud + *row.Razdolznina, plan.Obrok, 1e-9);
        EXPECT_EQ(*row.Ostanek, *plan.Rows[i - 1].Ostanek - *row.Razdolznina);
    }
    EXPECT_NEAR(*lastRow(plan).Ostanek, 0.0, 1e-8);
}

TEST(AnnuityPlan, QuarterlyEveryThreeMonthsAtAQuarterOfTheRate) {
    // 1000.00 at 8 % for 12 months, "3 mesečno": r = 0.02, 4 instalments; 40-digit references.
    const AmortisationPlan plan = compute(makeLoan(1000, 8, 12, PeriodaTriMesecno, true, d(15, 1, 2010)));
    ASSERT_EQ(plan.Rows.size(), 5u);
    EXPECT_NEAR(plan.Obrok, 262.62375267128752, kPrecise);
    const std::vector<double> interest{20.0, 15.147524946574250, 10.198000392079984, 5.1494853464958337};
    const std::vector<double> principal{242.62375267128752, 247.47622772471327, 252.42575227920753,
                                        257.47426732479168};
    const std::vector<Date> dates{d(15, 4, 2010), d(15, 7, 2010), d(15, 10, 2010), d(15, 1, 2011)};
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(*plan.Rows[i].Rudivud, interest[i - 1], kPrecise);
        EXPECT_NEAR(*plan.Rows[i].Razdolznina, principal[i - 1], kPrecise);
        EXPECT_EQ(plan.Rows[i].DatValute, dates[i - 1]);
    }
}

TEST(AnnuityPlan, SmallRateUsesTheExpLnPowerAndTheLinearFactor) {
    // 12000.00 at 0.06 % for 12 months: r = 0.00005 < 0.000061. With C = e^(12 ln 1.00005) and
    // G = 12 (1 + 11 r / 2) the instalment is 1000.3250756317044; the exact annuity factor would
    // give 1000.3250297909217. Hence the plan leaves -0.00055 after the last instalment.
    const AmortisationPlan plan = compute(makeLoan(12000, 0.06, 12, PeriodaMesecno, true));
    EXPECT_NEAR(plan.Obrok, 1000.3250756317044, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 0.60000002749553273, kPrecise);
    EXPECT_NEAR(*plan.Rows[1].Razdolznina, 999.72507560420884, kPrecise);
    EXPECT_NEAR(*lastRow(plan).Ostanek, -0.00054991065452029568, kPrecise);
}

TEST(AnnuityPlan, SmallRateFormEndsAtTheThreshold) {
    // 10000.00 for 12 months: 0.0731 % gives r = 0.0000609167 (small-rate form), 0.0733 % gives
    // r = 0.0000610833 (exact annuity factor). 40-digit references of both forms; the two forms
    // differ by 0.00006 here. (C - 1) / r of so small a rate keeps about 12 digits in doubles.
    constexpr double kTwelveDigits = 1e-8;
    EXPECT_NEAR(compute(makeLoan(10000, 0.0731, 12, PeriodaMesecno, true)).Obrok, 833.66339216531378, kTwelveDigits);
    EXPECT_NEAR(compute(makeLoan(10000, 0.0733, 12, PeriodaMesecno, true)).Obrok, 833.66423844038378, kTwelveDigits);
}

TEST(AnnuityPlan, LargePowerGivesTheInstalmentAmountTimesRate) {
    // 1000.00 at 12 % monthly for 3800 months: C = 1.01^3800 = 2.6e16 > 1e16, instalment 1000 × 0.01.
    const AmortisationPlan plan = compute(makeLoan(1000, 12, 3800, PeriodaMesecno, true, d(1, 1, 2010)));
    ASSERT_EQ(plan.Rows.size(), 3801u);
    EXPECT_EQ(plan.Obrok, 1000 * 0.01);
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 10.0, 1e-12);
    EXPECT_EQ(lastRow(plan).DatValute, d(1, 9, 2326));
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.0, 1e-9);
    EXPECT_NEAR(*lastRow(plan).Ostanek, 0.0, 1e-9);
}

class AnnuityOverflowTest : public ::testing::TestWithParam<int> {};

TEST_P(AnnuityOverflowTest, PowerBeyondTheDoubleRangeStillAmortises) {
    // 1000.00 at 1200 % monthly: r = 1, C = 2^n. n = 1024: C itself overflows; n = 1023: Znesek × C
    // overflows. By hand: instalment 1000 × 1; principal of instalment i is 1000 × 2^(i-1-n), so the
    // last is 500, the one before 250; the interest is the rest of the instalment.
    const int n = GetParam();
    const AmortisationPlan plan = compute(makeLoan(1000, 1200, n, PeriodaMesecno, true));
    ASSERT_EQ(plan.Rows.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(plan.Obrok, 1000.0);
    for (std::size_t i = 1; i < plan.Rows.size(); ++i) {
        ASSERT_TRUE(std::isfinite(*plan.Rows[i].Rudivud)) << i;
        ASSERT_TRUE(std::isfinite(*plan.Rows[i].Ostanek)) << i;
    }
    EXPECT_NEAR(*plan.Rows[1].Rudivud, 1000.0, 1e-9);
    const AmnacRow& last = lastRow(plan);
    const AmnacRow& beforeLast = plan.Rows[plan.Rows.size() - 2];
    EXPECT_NEAR(*last.Razdolznina, 500.0, 1e-9);
    EXPECT_NEAR(*last.Rudivud, 500.0, 1e-9);
    EXPECT_NEAR(*beforeLast.Razdolznina, 250.0, 1e-9);
    EXPECT_NEAR(*beforeLast.Rudivud, 750.0, 1e-9);
    EXPECT_NEAR(*last.Ostanek, 0.0, 1e-9);
    EXPECT_NEAR(plan.Totals.Razdolznina, 1000.0, 1e-9);
    EXPECT_NEAR(plan.Totals.Rudivud, 1000.0 * n - 1000.0, 1e-6);
    EXPECT_NEAR(plan.Totals.Obrok, 1000.0 * n, 1e-6);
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

}  // namespace
}  // namespace orv::loans
