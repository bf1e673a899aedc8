// Contractual interest with revaluation (kind 4). Rates invented; figures worked by hand. Amounts are
// in cents: a row's revaluation O is rounded, its base is the rounded principal plus O, its interest
// is computed on that base and rounded, and the new principal (or accrued sum) is rounded again.
#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"
#include "engines/ContractualInterestRevalued.h"

namespace orv::engines::test {
namespace {

// Monthly R in percent.
const std::vector<RobrestRow> R = {
    rob("1.6.1995", "30.6.1995", 2.0),   rob("1.7.1995", "31.7.1995", 3.0),   rob("1.8.1995", "31.8.1995", 2.5),
    rob("1.11.2000", "30.11.2000", 0.8), rob("1.12.2000", "31.12.2000", 0.9), rob("1.1.2001", "31.1.2001", 1.0),
    rob("1.2.2001", "28.2.2001", 1.1),
};

// Monthly TOM in percent (the annual figure is not used by this engine).
const std::vector<TomRow> Tom = {
    tom("1.8.1995", "31.8.1995", 1.5, 19), tom("1.9.1995", "30.9.1995", 1.2, 15), tom("1.10.1995", "31.10.1995", 1.0, 13),
    tom("1.12.2006", "31.12.2006", 0.2, 2.4), tom("1.1.2007", "31.1.2007", 0.3, 3.6),
};

ContractualRevaluedRequest request(int kind, const char* from, const char* to, int method, double rate = 10,
                                   double amount = 1000, int share = 100) {
    ContractualRevaluedRequest rq;
    rq.RevalKind = kind;
    rq.Method = method;
    rq.DateFrom = d(from);
    rq.DateTo = d(to);
    rq.Amount = amount;
    rq.Rate = rate;
    rq.DaysInYear = DayCount();
    rq.ShareR = share;
    return rq;
}

EngineResult run(ContractualRevaluedRequest rq, const std::vector<DebtChange>& changes = {},
                 const std::vector<TomRow>& tomRows = Tom) {
    rq.WithDebtChanges = !changes.empty();
    return CalculateContractualInterestRevalued(rq, tomRows, R, changes);
}

std::vector<double> shownRates(const EngineResult& r) {
    std::vector<double> out;
    for (const auto& row : r.rows) out.push_back(row.O_VR.value_or(-1));
    return out;
}

// ---- Kind 2 from 1.7.1995 to 30.9.1995 ----

TEST(ContractualRevaluedKind2, JulyToSeptember1995) {
    // July: R 3 % for 31/31, then 10 % for 31/365 on the revalued principal; compounded.
    // 1.-4.8.: R of August 2.5 % for 4/31 ("FAR"); 5.-31.8.: TOM of August 1.5 % for 27/31;
    // September up to 30.9. ("ZZZ"): TOM 1.2 % for 29/30, DateTo not counted.
    // In cents: July O 30.00, base 1030.00, Q 8.37 -> 1038.37; 1.-4.8. O 3.31, Q 1.09 -> 1042.77;
    // 5.-31.8. O 13.61, Q 7.47 -> 1063.85; September O 12.34, Q 8.18 -> 1084.37.
    const EngineResult r = run(request(2, "1.7.1995", "30.9.1995", Conformal));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ROB", "FAR", "ROB", "ZZZ"}));
    EXPECT_EQ(shownRates(r), (std::vector<double>{3.0, 2.5, 1.5, 1.2}));
    EXPECT_EQ(r.ReportName, "IzpisPogRev");

    double p = 1000;
    struct Expect { const char* from; const char* to; double days; double r; double month; double yearDays; };
    const Expect e[] = {{"1.7.1995", "31.7.1995", 31, 3.0, 31, 365},
                        {"1.8.1995", "4.8.1995", 4, 2.5, 31, 365},
                        {"5.8.1995", "31.8.1995", 27, 1.5, 31, 365},
                        {"1.9.1995", "30.9.1995", 29, 1.2, 30, 365}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ObracunRow& row = r.rows[i];
        const double o = c(p * (std::pow(1 + e[i].r / 100, e[i].days / e[i].month) - 1));
        const double base = c(p + o);
        const double q = c(base * (std::pow(1.1, e[i].days / e[i].yearDays) - 1));
        EXPECT_EQ(row.O_OD, d(e[i].from));
        EXPECT_EQ(row.O_DO, d(e[i].to));
        EXPECT_EQ(row.O_DNI, e[i].days);
        EXPECT_NEAR(row.O_GLAVNICA, p, 1e-10);
        EXPECT_NEAR(row.O_REVAL, o, 1e-10);
        EXPECT_NEAR(row.O_OSNOVA, base, 1e-10);
        EXPECT_NEAR(row.O_REAL, q, 1e-10);
        EXPECT_EQ(row.O_MR, 10);
        EXPECT_EQ(row.O_SIFRA, 4);
        p = c(p + o + q);
        EXPECT_NEAR(row.O_Saldo, p, 1e-10);
    }
    EXPECT_EQ(r.rows[1].Opomba, "R prejšnjega meseca do 4.8.1995, nato TOM");
    EXPECT_NEAR(r.summary.TotalBalance, p, 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, 1084.37, 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, c(1000 + r.summary.TotalInterest + r.summary.TotalRevalInterest), 1e-10);
    EXPECT_FALSE(r.summary.AmountsInEur);
    EXPECT_EQ(r.summary.GlobRObresti->substr(r.summary.GlobRObresti->size() - 4), " SIT");
}

TEST(ContractualRevaluedKind2, StartOn10August1995RunsWithTom) {
    const EngineResult r = run(request(2, "10.8.1995", "30.9.1995", Conformal));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ROB", "ZZZ"}));
    EXPECT_EQ(r.rows[0].O_OD, d("10.8.1995"));
    EXPECT_EQ(r.rows[0].O_DNI, 22);
    EXPECT_EQ(r.rows[0].O_VR, 1.5);
    EXPECT_NEAR(r.rows[0].O_REVAL, c(1000 * (std::pow(1.015, 22 / 31.0) - 1)), 1e-10);  // 10.6221 -> 10.62
}

TEST(ContractualRevaluedKind2, EndBefore4August1995UsesNoTom) {
    const EngineResult r = run(request(2, "1.7.1995", "31.7.1995", Conformal));
    for (const auto& row : r.timeline) EXPECT_NE(row.Ind, "TOM");
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZZZ"}));
    EXPECT_EQ(r.rows[0].O_DNI, 30);
}

// ---- Share of R / TOM and the rate ----

TEST(ContractualRevaluedShare, HalfShareHalvesEveryRateIncludingTheClosingOne) {
    const EngineResult r = run(request(2, "1.7.1995", "30.9.1995", Conformal, 10, 1000, 50));
    EXPECT_EQ(shownRates(r), (std::vector<double>{1.5, 1.25, 0.75, 0.6}));
    EXPECT_NEAR(r.rows[0].O_REVAL, 15, 1e-10);  // 1000 * (1.015^(31/31) - 1)
}

TEST(ContractualRevaluedShare, ZeroShareRevaluesNothing) {
    const EngineResult r = run(request(2, "1.7.1995", "30.9.1995", Conformal, 10, 1000, 0));
    ASSERT_EQ(r.rows.size(), 4u);
    for (const auto& row : r.rows) {
        EXPECT_EQ(row.O_REVAL, 0);
        EXPECT_EQ(row.O_OSNOVA, row.O_GLAVNICA);
    }
    EXPECT_EQ(r.summary.TotalRevalInterest, 0);
}

TEST(ContractualRevaluedShare, RateZeroGivesRevaluationOnly) {
    // Linear: July 3 % of 1000 = 30, 1.-4.8. 2.5 % * 4/31 = 3.23, 5.-31.8. 1.5 % * 27/31 = 13.06,
    // September 1.2 % * 29/30 = 11.60; 57.89.
    const EngineResult r = run(request(2, "1.7.1995", "30.9.1995", Linear, 0));
    EXPECT_EQ(r.summary.TotalInterest, 0);
    const double reval = csum(30, 1000 * 0.025 * 4 / 31.0, 1000 * 0.015 * 27 / 31.0, 1000 * 0.012 * 29 / 30.0);
    EXPECT_NEAR(r.summary.TotalRevalInterest, reval, 1e-10);
    EXPECT_NEAR(r.summary.TotalRevalInterest, 57.89, 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, c(1000 + reval), 1e-10);
}

TEST(ContractualRevaluedShare, LinearWithoutAnyPeriodKeepsTheAmountAsBalance) {
    for (int method : {Conformal, Linear}) {
        const EngineResult r = run(request(2, "15.9.1995", "15.9.1995", method));
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(r.summary.TotalBalance, 1000);
        EXPECT_EQ(r.summary.GlobGlavnica, "1.000,00 SIT");
    }
}

// ---- Kinds 0 and 1 at the end of the R table (last period February 2001) ----

TEST(ContractualRevaluedKinds, CurrentMonthRShiftsTheTableAndRevaluesTheStretchAfterIt) {
    // Shifted: R of January 2001 applies to December 2000, R of February to January 2001.
    // DateTo 1.3.2001: December ("ROB", 0.9 %), January ("ZZZ", 1.1 %, both ends counted),
    // then 1.2.-1.3.2001 ("XXX"): 28 days over the 28 of February with the last R 1.1 %.
    const EngineResult r = run(request(1, "1.12.2000", "1.3.2001", Conformal));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ROB", "ZZZ", "XXX"}));
    EXPECT_EQ(shownRates(r), (std::vector<double>{1.0, 1.1, 1.1}));
    EXPECT_EQ(r.rows[1].O_DO, d("31.1.2001"));
    EXPECT_EQ(r.rows[1].O_DNI, 31);
    const ObracunRow& xxx = r.rows[2];
    EXPECT_EQ(xxx.O_OD, d("1.2.2001"));
    EXPECT_EQ(xxx.O_DO, d("1.3.2001"));
    EXPECT_EQ(xxx.O_DNI, 28);
    EXPECT_NEAR(xxx.O_REVAL, c(xxx.O_GLAVNICA * 0.011), 1e-10);
}

TEST(ContractualRevaluedKinds, PreviousMonthREndsWithFebruaryAndNoStretch) {
    // R as stored: December 0.9, January 1.0, February 1.1 up to DateTo ("ZZZ", 28 days).
    const EngineResult r = run(request(0, "1.12.2000", "1.3.2001", Conformal));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ROB", "ROB", "ZZZ"}));
    EXPECT_EQ(shownRates(r), (std::vector<double>{0.9, 1.0, 1.1}));
    EXPECT_EQ(r.rows[2].O_OD, d("1.2.2001"));
    EXPECT_EQ(r.rows[2].O_DO, d("1.3.2001"));
    EXPECT_EQ(r.rows[2].O_DNI, 28);
}

// ---- Debt changes, changeover, refusals ----

TEST(ContractualRevaluedDebtChanges, LinearDecreaseLargerThanAccruedRevaluationAndInterest) {
    // Linear, kind 2, decrease 100 on 15.8.1995: the accrued F (well below 100) is paid first,
    // the rest lowers the principal; the balance falls by exactly 100.
    const EngineResult r = run(request(2, "1.7.1995", "30.9.1995", Linear), {change("15.8.1995", 100, 0)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ROB", "FAR", "ROB", "PLC", "ROB", "ZZZ"}));
    const ObracunRow& before = r.rows[2];
    const ObracunRow& plc = r.rows[3];
    EXPECT_EQ(before.O_DO, d("14.8.1995"));
    EXPECT_EQ(plc.O_GLAVNICA, 1000);
    EXPECT_NEAR(plc.O_Saldo, before.O_Saldo - 100, 1e-10);
    EXPECT_EQ(plc.O_OSNOVA, 0);
    EXPECT_NEAR(r.rows[4].O_GLAVNICA, before.O_Saldo - 100, 1e-10);  // F is 0, P is the balance
    EXPECT_EQ(r.ReportName, "IzpisPogRevPlac");
}

TEST(ContractualRevaluedDebtChanges, ChangeBeforeTheFirstRatePeriodIsApplied) {
    // R starts on 1.6.1995; a change on 1.3.1995 is the first event, the calculation starts there.
    const EngineResult r = run(request(0, "1.1.1995", "30.6.1995", Conformal), {change("1.3.1995", 0, 500)});
    ASSERT_GE(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].IND, "PLC");
    EXPECT_EQ(r.rows[0].O_Saldo, 1500);
    EXPECT_EQ(r.rows[1].O_OD, d("1.3.1995"));
    EXPECT_EQ(r.rows[1].O_GLAVNICA, 1500);
}

TEST(ContractualRevaluedChangeover, TolarAmountsBecomeEuroOn1January2007) {
    // 239 640 SIT, December 2006 with TOM 0.2 %: O = 479.28 SIT, Q = 240 119.28*(1.1^(31/365) - 1)
    // = 1 951.61 SIT; then each amount / 239.64 on its own: principal 242 070.89 SIT = 1010.14 EUR,
    // O = 2.00 EUR, Q = 8.14 EUR.
    const EngineResult r = run(request(2, "1.12.2006", "1.2.2007", Conformal, 10, 239640));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ROB", "EUR", "ZZZ"}));
    const double o = c(239640 * 0.002);
    const double q = c(c(239640 + o) * (std::pow(1.1, 31 / 365.0) - 1));
    const ObracunRow& eur = r.rows[1];
    EXPECT_EQ(eur.O_OD, d("1.1.2007"));
    EXPECT_NEAR(eur.O_GLAVNICA, c(c(239640 + o + q) / 239.64), 1e-9);
    EXPECT_NEAR(eur.O_GLAVNICA, 1010.14, 1e-9);
    EXPECT_NEAR(eur.O_REVAL, c(o / 239.64), 1e-10);
    EXPECT_NEAR(eur.O_REAL, c(q / 239.64), 1e-10);
    EXPECT_NEAR(eur.O_Saldo, eur.O_GLAVNICA, 1e-10);  // conformal: the balance is the principal
    EXPECT_EQ(eur.Opomba, std::optional<std::string>("Preračun iz SIT v EUR"));  // labelled as in every other kind
    EXPECT_TRUE(r.summary.AmountsInEur);
    EXPECT_EQ(r.summary.GlobGlavnica->substr(r.summary.GlobGlavnica->size() - 4), " EUR");
}

TEST(ContractualRevaluedChangeover, AppliedAlsoWhenNoRatePeriodPrecedesIt) {
    const EngineResult r =
        run(request(2, "1.12.2006", "1.3.2007", Conformal, 10, 239640), {}, {tom("1.2.2007", "28.2.2007", 0.3, 3.6)});
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows[0].IND, "EUR");
    EXPECT_NEAR(r.rows[0].O_GLAVNICA, 1000, 1e-10);
}

TEST(ContractualRevaluedRefusals, StartAfterTheLastTomPeriodKeepsThePreviousResult) {
    const EngineResult r = run(request(2, "1.2.2007", "1.3.2007", Conformal));
    EXPECT_EQ(r.message, "Za podano časovno obdobje ni podatkov za TOM!");
    EXPECT_FALSE(r.obracunReplaced);
    EXPECT_TRUE(r.rows.empty());
}

TEST(ContractualRevaluedRefusals, NoRateRowsEmptiesTheResult) {
    const EngineResult r = run(request(0, "1.1.1990", "31.12.1990", Conformal));
    EXPECT_EQ(r.message, "Za podano časovno obdobje ni podatkov za TOM!");
    EXPECT_TRUE(r.obracunReplaced);
    EXPECT_FALSE(r.summaryWritten);
    EXPECT_TRUE(r.rows.empty());
}

}  // namespace
}  // namespace orv::engines::test
