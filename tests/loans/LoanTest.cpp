// Derived values of a loan: period rate, months per instalment, number of instalments (halves to
// even, at least one), end date and the texts of the plan kind and payment mode.
#include "loans/Loan.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orv::loans {
namespace {

Date d(int day, int month, int year) { return Date::fromYmd(year, month, day); }

TEST(PlanParameters, MonthsPerInstalmentOfTheFourPaymentModes) {
    EXPECT_EQ(MonthsPerInstalment(PeriodaMesecno), 1);
    EXPECT_EQ(MonthsPerInstalment(PeriodaTriMesecno), 3);
    EXPECT_EQ(MonthsPerInstalment(PeriodaPolletno), 6);
    EXPECT_EQ(MonthsPerInstalment(PeriodaLetno), 12);
    EXPECT_THROW(MonthsPerInstalment(0), std::invalid_argument);
}

struct CountCase {
    int doba;
    int perioda;
    int n;
    const char* why;
};

class InstalmentCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(InstalmentCountTest, DobaOverMonthsRoundedHalfToEvenAtLeastOne) {
    const CountCase& c = GetParam();
    EXPECT_EQ(InstalmentCount(c.doba, c.perioda), c.n) << c.why;
}

// Quotients worked out by hand: Doba / m, then the nearest whole number, halves to the even one.
INSTANTIATE_TEST_SUITE_P(
    ByHand, InstalmentCountTest,
    ::testing::Values(CountCase{12, PeriodaMesecno, 12, "12 / 1"},
                      CountCase{7, PeriodaMesecno, 7, "7 / 1"},
                      CountCase{12, PeriodaTriMesecno, 4, "12 / 3"},
                      CountCase{4, PeriodaTriMesecno, 1, "4 / 3 = 1.33"},
                      CountCase{5, PeriodaTriMesecno, 2, "5 / 3 = 1.67"},
                      CountCase{9, PeriodaPolletno, 2, "9 / 6 = 1.5 -> even 2"},
                      CountCase{15, PeriodaPolletno, 2, "15 / 6 = 2.5 -> even 2"},
                      CountCase{21, PeriodaPolletno, 4, "21 / 6 = 3.5 -> even 4"},
                      CountCase{3, PeriodaPolletno, 1, "3 / 6 = 0.5 -> even 0 -> at least 1"},
                      CountCase{1, PeriodaLetno, 1, "1 / 12 = 0.08 -> 0 -> at least 1"},
                      CountCase{6, PeriodaLetno, 1, "6 / 12 = 0.5 -> even 0 -> at least 1"},
                      CountCase{18, PeriodaLetno, 2, "18 / 12 = 1.5 -> even 2"},
                      CountCase{30, PeriodaLetno, 2, "30 / 12 = 2.5 -> even 2"},
                      CountCase{480, PeriodaMesecno, 480, "40 years monthly"}));

TEST(PlanParameters, PeriodRateIsTheAnnualRateSpreadEvenly) {
    // 12 % a year: 1 % a month, 3 % a quarter, 6 % a half-year, 12 % a year; no compounding.
    EXPECT_DOUBLE_EQ(PeriodRate(12.0, PeriodaMesecno), 0.01);
    EXPECT_DOUBLE_EQ(PeriodRate(12.0, PeriodaTriMesecno), 0.03);
    EXPECT_DOUBLE_EQ(PeriodRate(12.0, PeriodaPolletno), 0.06);
    EXPECT_DOUBLE_EQ(PeriodRate(12.0, PeriodaLetno), 0.12);
}

TEST(PlanParameters, DerivedFromTheLoan) {
    Loan loan;
    loan.RObrMera = 8.0;
    loan.Doba = 9;
    loan.Perioda = PeriodaPolletno;
    const PlanParameters p = DerivePlanParameters(loan);
    EXPECT_DOUBLE_EQ(p.r, 0.04);
    EXPECT_EQ(p.m, 6);
    EXPECT_EQ(p.n, 2);

    loan.Perioda.reset();
    EXPECT_THROW(DerivePlanParameters(loan), std::invalid_argument);
}

struct EndDateCase {
    Date start;
    int doba;
    Date end;
};

class KonDatumTest : public ::testing::TestWithParam<EndDateCase> {};

TEST_P(KonDatumTest, StartPlusDobaCalendarMonthsClampedToTheMonthEnd) {
    EXPECT_EQ(KonDatum(GetParam().start, GetParam().doba), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Calendar, KonDatumTest,
                         ::testing::Values(EndDateCase{d(15, 3, 2010), 12, d(15, 3, 2011)},
                                           EndDateCase{d(31, 1, 2009), 1, d(28, 2, 2009)},
                                           EndDateCase{d(31, 1, 2008), 1, d(29, 2, 2008)},
                                           EndDateCase{d(31, 8, 2010), 7, d(31, 3, 2011)},
                                           EndDateCase{d(30, 11, 2010), 15, d(29, 2, 2012)},
                                           EndDateCase{d(1, 1, 2000), 480, d(1, 1, 2040)}));

TEST(KonDatumRange, ADateAfterTheYear9999IsRefused) {
    EXPECT_EQ(KonDatum(d(1, 12, 9999), 0), d(1, 12, 9999));
    EXPECT_THROW(KonDatum(d(1, 12, 9999), 1), std::out_of_range);
}

TEST(LoanTexts, CalcVrstaIzracuna) {
    EXPECT_EQ(CalcVrstaIzracuna(true), "Anuitetni");
    EXPECT_EQ(CalcVrstaIzracuna(false), "Obročni");
    EXPECT_EQ(CalcVrstaIzracuna(std::nullopt), "Obročni");
}

TEST(LoanTexts, Captions) {
    EXPECT_EQ(VrstaIzracunaCaption(true), "Enake anuitete");
    EXPECT_EQ(VrstaIzracunaCaption(false), "Enake razdolžnine");
    EXPECT_EQ(PeriodaCaption(12), "Mesečno");
    EXPECT_EQ(PeriodaCaption(4), "3 mesečno");
    EXPECT_EQ(PeriodaCaption(2), "Polletno");
    EXPECT_EQ(PeriodaCaption(1), "Letno");
    EXPECT_EQ(PeriodaCaption(3), std::nullopt);
}

}  // namespace
}  // namespace orv::loans
