// Contractual interest without revaluation (kind 3). Figures worked by hand in the comments. Every
// amount is in cents: a row's interest is computed on the rounded principal and rounded.
#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"
#include "engines/ContractualInterest.h"

namespace orv::engines::test {
namespace {

// Feeds hand-worked requests to CalculateContractualInterest and compares the returned rows and
// summary with figures computed beside them. A test builds a request with request(), may set its
// currency, and passes it to run() with the debt changes. The cases then check the order of row
// kinds, the day counts, and how each row's principal follows from the rows before it. Expected
// values are rebuilt with c() and csum() in the order the amounts arise, because rounding at
// another step could move a result by a cent.
ContractualRequest request(const char* from, const char* to, int method, int daysInYear, double amount = 1000,
                           double rate = 10) {
    ContractualRequest rq;
    rq.Method = method;
    rq.DateFrom = d(from);
    rq.DateTo = d(to);
    rq.Amount = amount;
    rq.Rate = rate;
    // The result of of() is dereferenced, so daysInYear must be a day count it knows. The tests
    // here use 0, 360 and 365, where 0 means the actual length of the year.
    rq.DaysInYear = *DayCount::of(daysInYear);
    return rq;
}

EngineResult run(ContractualRequest rq, const std::vector<DebtChange>& changes = {}) {
    // Derived from the list, so it overwrites whatever the caller set. rq is taken by value, which
    // keeps the caller's request unchanged.
    rq.WithDebtChanges = !changes.empty();
    return CalculateContractualInterest(rq, changes);
}

// ---- Day counts: 1000.00 at 10 % linear ----

struct DayCountCase {
    const char* name;
    int daysInYear;
    const char* to;
    double days;
    double interest;  // in cents, as the row carries it
};

class ContractualDayCount : public ::testing::TestWithParam<DayCountCase> {};

TEST_P(ContractualDayCount, OnePeriodFrom1January2009) {
    const DayCountCase& c = GetParam();
    const EngineResult r = run(request("1.1.2009", c.to, Linear, c.daysInYear));
    // An ASSERT, not an EXPECT: a wrong row count must end the test before rows[0] is read.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].IND, "POG");
    EXPECT_EQ(r.rows[0].O_SIFRA, 3);
    EXPECT_EQ(r.rows[0].O_OD, d("1.1.2009"));
    EXPECT_EQ(r.rows[0].O_DO, d(c.to));
    // The start day counts and DateTo does not, so 1.1.2009 - 31.12.2009 gives 364 days.
    EXPECT_EQ(r.rows[0].O_DNI, c.days);
    EXPECT_FALSE(r.rows[0].O_VR.has_value());
    EXPECT_NEAR(r.rows[0].O_REAL, c.interest, 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, 1000 + c.interest, 1e-9);
}

// The 360 case still counts 365 actual days and changes only the divisor: 1000 * 0.1 * 365/360 =
// 101.3889 -> 101.39. The lambda turns the case name into the test's suffix, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContractualDayCount,
    ::testing::Values(DayCountCase{"Days365FullYear", 365, "1.1.2010", 365, 100.00},  // 365/365
                      DayCountCase{"ActualFullYear", 0, "1.1.2010", 365, 100.00},     // 2009 has 365 days
                      DayCountCase{"Days365To31December", 365, "31.12.2009", 364, 99.73},  // 364/365*100
                      DayCountCase{"ActualTo31December", 0, "31.12.2009", 364, 99.73},
                      DayCountCase{"Days360FullYear", 360, "1.1.2010", 365, 101.39}),  // 365/360*100
    [](const ::testing::TestParamInfo<DayCountCase>& p) { return std::string(p.param.name); });

TEST(ContractualPeriods, ActualDaysSplitAtEachChangeOfYearLength) {
    // Conformal, 1.7.2007 - 1.7.2009: 184 days of 365, 366 of 366, 181 of 365, each capitalised in
    // cents: 49.2197 -> 49.22 (P1 = 1049.22), 104.922 -> 104.92 (P2 = 1154.14), 55.8582 -> 55.86
    // (P3 = 1210.00).
    const EngineResult r = run(request("1.7.2007", "1.7.2009", Conformal, 0));
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].O_DO, d("31.12.2007"));
    // A row that ends at the turn of the year counts its last day, 31.12.2007, whereas the final
    // row leaves out DateTo: 1.1. - 1.7.2009 is 181 days.
    EXPECT_EQ(r.rows[0].O_DNI, 184);
    EXPECT_EQ(r.rows[1].O_OD, d("1.1.2008"));
    EXPECT_EQ(r.rows[1].O_DNI, 366);
    EXPECT_EQ(r.rows[2].O_OD, d("1.1.2009"));
    EXPECT_EQ(r.rows[2].O_DNI, 181);
    const double i1 = c(1000 * (std::pow(1.1, 184 / 365.0) - 1));
    const double p1 = c(1000 + i1);
    // 366 days of 366 make the exponent 1, so the conformal factor is simply 1.1.
    const double i2 = c(p1 * 0.1);
    const double p2 = c(p1 + i2);
    const double i3 = c(p2 * (std::pow(1.1, 181 / 365.0) - 1));
    const double p3 = c(p2 + i3);
    EXPECT_NEAR(r.rows[0].O_REAL, i1, 1e-10);
    EXPECT_NEAR(r.rows[1].O_GLAVNICA, p1, 1e-10);
    EXPECT_NEAR(r.rows[1].O_REAL, i2, 1e-10);
    EXPECT_NEAR(r.rows[2].O_GLAVNICA, p2, 1e-10);
    EXPECT_NEAR(r.rows[2].O_REAL, i3, 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, p3, 1e-9);
    // 184/365 + 366/366 + 181/365 is exactly two years, so the unrounded result is 1000 * 1.1^2 =
    // 1210. The cent roundings of the three rows cancel out here.
    EXPECT_NEAR(r.summary.TotalBalance, 1210.00, 1e-9);
    EXPECT_NEAR(r.summary.TotalInterest, csum(i1, i2, i3), 1e-9);
    EXPECT_NEAR(r.summary.TotalInterest, c(p3 - 1000), 1e-9);
}

TEST(ContractualPeriods, EqualDatesWriteNoRow) {
    for (int method : {Conformal, Linear}) {
        const EngineResult r = run(request("15.3.2009", "15.3.2009", method, 0));
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(r.summary.TotalBalance, 1000);
        EXPECT_EQ(r.summary.TotalInterest, 0);
        // The request sets no currency, and the text comes out in EUR.
        EXPECT_EQ(r.summary.GlobGlavnica, "1.000,00 EUR");
    }
}

// ---- Debt changes (365 days, 10 %, 1.1.2009 - 1.1.2010) ----

TEST(ContractualDebtChanges, LinearDecreaseSmallerThanAccruedInterestKeepsThePrincipal) {
    // 1.1.-30.6.2009: 181 days, A = 1000*0.1*181/365 = 49.5890 -> 49.59; -20 leaves A = 29.59.
    // 1.7.-31.12.2009 (184 days, DateTo not counted): 50.4110 -> 50.41; balance 1000 + 100.00 - 20.
    const double a = c(1000 * 0.1 * 181 / 365.0);
    // change() takes the decrease before the increase, so 20, 0 lowers the debt by 20.
    const EngineResult r = run(request("1.1.2009", "1.1.2010", Linear, 365), {change("1.7.2009", 20, 0)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"POG", "PLC", "POG"}));
    EXPECT_EQ(r.rows[1].O_GLAVNICA, 1000);
    EXPECT_NEAR(r.rows[1].O_Saldo, c(1000 + c(a - 20)), 1e-10);  // 1029.59
    // A debt change row carries 0.0 here, while an interest row leaves O_VR empty.
    EXPECT_EQ(r.rows[1].O_VR, 0.0);
    EXPECT_EQ(r.rows[2].O_GLAVNICA, 1000);
    EXPECT_EQ(r.rows[2].O_DNI, 184);
    EXPECT_NEAR(r.summary.TotalBalance, c(1000 + c(c(a - 20) + c(1000 * 0.1 * 184 / 365.0))), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, 1000 + 100 - 20, 1e-10);
    // Stays 0 although the 20 came out of accrued interest; the kind 1 engine reports such an
    // amount in PaidInterest.
    EXPECT_EQ(r.summary.PaidInterest, 0);
    EXPECT_EQ(r.ReportName, "IzpisPogPlac");
}

TEST(ContractualDebtChanges, LinearDecreaseLargerThanAccruedInterestReducesThePrincipal) {
    // -100 settles A = 49.59 and takes the rest from the principal: 949.59, A = 0; then
    // 949.59*0.1*184/365 = 47.8697 -> 47.87; balance 997.46.
    const double p = c(1000 - 100 + c(1000 * 0.1 * 181 / 365.0));
    const EngineResult r = run(request("1.1.2009", "1.1.2010", Linear, 365), {change("1.7.2009", 100, 0)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"POG", "PLC", "POG"}));
    // No accrued interest is left after the change, so the balance equals the principal of the
    // next row.
    EXPECT_NEAR(r.rows[1].O_Saldo, p, 1e-10);
    EXPECT_NEAR(r.rows[2].O_GLAVNICA, p, 1e-10);
    EXPECT_NEAR(r.rows[2].O_REAL, c(p * 0.1 * 184 / 365.0), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, c(p + c(p * 0.1 * 184 / 365.0)), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, 997.46, 1e-9);
}

TEST(ContractualDebtChanges, TwoChangesInsideThePeriodFollowOneInterestRow) {
    const EngineResult r = run(request("1.1.2009", "1.1.2010", Linear, 365),
                               {change("1.7.2009", 20, 0, "a"), change("1.7.2009", 0, 50, "b")});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"POG", "PLC", "PLC", "POG"}));
    EXPECT_EQ(r.rows[1].Opomba, "a");
    EXPECT_EQ(r.rows[2].Opomba, "b");
    // Only the increase reaches the principal: the 20 is covered by the 49.59 accrued up to
    // 30.6.2009.
    EXPECT_EQ(r.rows[3].O_GLAVNICA, 1050);
}

TEST(ContractualDebtChanges, TwoChangesOnDateToHaveAZeroDayRowBetween) {
    const EngineResult r = run(request("1.1.2009", "1.1.2010", Linear, 365),
                               {change("1.1.2010", 20, 0), change("1.1.2010", 30, 0)});
    // On DateTo each change gets its own interest row before it, unlike two changes on a day
    // inside the period, which share one.
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"POG", "PLC", "POG", "PLC"}));
    EXPECT_EQ(r.rows[0].O_DNI, 365);
    EXPECT_EQ(r.rows[2].O_OD, d("1.1.2010"));
    EXPECT_EQ(r.rows[2].O_DO, d("1.1.2010"));
    EXPECT_EQ(r.rows[2].O_DNI, 0);
    EXPECT_EQ(r.rows[2].O_REAL, 0);
    // Both decreases fit into the 100 of accrued interest, so the principal is still 1000.
    EXPECT_NEAR(r.summary.TotalBalance, 1100 - 50, 1e-10);
}

TEST(ContractualDebtChanges, ChangeOnDateFromComesFirst) {
    const EngineResult r = run(request("1.1.2009", "1.1.2010", Conformal, 365), {change("1.1.2009", 0, 500)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"PLC", "POG"}));
    // The change was given no note, so the row gets a standard text for an increase.
    EXPECT_EQ(r.rows[0].Opomba, "Povečanje dolga");
    EXPECT_EQ(r.rows[1].O_OD, d("1.1.2009"));
    EXPECT_EQ(r.rows[1].O_GLAVNICA, 1500);
    // 365 days of 365 make conformal and linear interest equal: 1500 * 0.1 = 150.
    EXPECT_NEAR(r.rows[1].O_REAL, 150, 1e-10);
}

TEST(ContractualDebtChanges, ZeroNetChangeTakesNoPart) {
    const EngineResult r = run(request("1.1.2009", "1.1.2010", Linear, 365), {change("1.7.2009", 100, 100)});
    // The period is not split either, whereas the kind 1 engine writes a PLC row of 0 for such a
    // change inside a period.
    EXPECT_EQ(kinds(r), (std::vector<std::string>{"POG"}));
}

// ---- Currency ----

TEST(ContractualCurrency, TolarCalculationAcrossTheChangeover) {
    // 239 640 SIT, 10 % linear, actual days: 2006 gives 23 964 SIT; on 1.1.2007 P = 1000 EUR,
    // interest 100 EUR, balance 1100 EUR; 1.1.2007 - 1.1.2008 adds 100 EUR.
    ContractualRequest rq = request("1.1.2006", "1.1.2008", Linear, 0, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"POG", "EUR", "POG"}));
    const ObracunRow& eur = r.rows[1];
    EXPECT_EQ(eur.O_OD, d("1.1.2007"));
    EXPECT_EQ(eur.Opomba, "Preračun iz SIT v EUR");
    // 239640 / 239.64 = 1000. Linear interest stays apart from the principal and is converted
    // separately: 23964 / 239.64 = 100.
    EXPECT_NEAR(eur.O_GLAVNICA, 1000, 1e-10);
    EXPECT_NEAR(eur.O_REAL, 100, 1e-10);
    EXPECT_NEAR(eur.O_Saldo, 1100, 1e-10);
    EXPECT_NEAR(r.rows[2].O_REAL, 100, 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, 1200, 1e-10);
    EXPECT_TRUE(r.summary.AmountsInEur);
    // GlobGlavnica shows the total balance including interest, not the principal of 1000.
    EXPECT_EQ(r.summary.GlobGlavnica, "1.200,00 EUR");
}

TEST(ContractualCurrency, ConformalChangeoverRowShowsTheEuroBalance) {
    // 239 640 SIT at 10 % conformal over 2006: 263 604 SIT = 1100 EUR on 1.1.2007.
    ContractualRequest rq = request("1.1.2006", "1.1.2008", Conformal, 0, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"POG", "EUR", "POG"}));
    // Conformal interest has already joined the principal, so principal and balance are equal, and
    // 2007 earns 10 % on 1100.
    EXPECT_NEAR(r.rows[1].O_GLAVNICA, 1100, 1e-9);
    EXPECT_NEAR(r.rows[1].O_Saldo, 1100, 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, 1210, 1e-9);
}

TEST(ContractualCurrency, TolarCalculationEndingIn2006StaysInTolars) {
    ContractualRequest rq = request("1.1.2006", "31.12.2006", Linear, 0, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq);
    EXPECT_EQ(kinds(r), (std::vector<std::string>{"POG"}));
    EXPECT_FALSE(r.summary.AmountsInEur);
    // Compares the last four characters, the space and the currency code, so the amount itself is
    // not tested.
    EXPECT_EQ(r.summary.GlobObresti->substr(r.summary.GlobObresti->size() - 4), " SIT");
}

TEST(ContractualCurrency, OtherCurrencyKeepsItsCode) {
    ContractualRequest rq = request("1.1.2006", "1.1.2008", Linear, 365);
    rq.Currency = "CHF";
    const EngineResult r = run(rq);
    for (const auto& row : r.rows) EXPECT_NE(row.IND, "EUR");
    // 730 days over 365 at 10 % of 1000 give 200. No conversion takes place on 1.1.2007, as the
    // amount is not in tolars.
    EXPECT_EQ(r.summary.GlobObresti, "200,00 CHF");
    EXPECT_EQ(r.summary.GlobPlacila, "0,00 CHF");
    // Without revaluation this text has no value at all, rather than a formatted zero like
    // GlobPlacila.
    EXPECT_FALSE(r.summary.GlobRObresti.has_value());
    EXPECT_EQ(r.ReportName, "IzpisPog");
}

}  // namespace
}  // namespace orv::engines::test
