// Default interest without revaluation (kind 1). Figures are worked by hand in the comments;
// rates are invented for the tests. Every amount is in cents: the interest of a row is computed on
// the row's (rounded) principal and rounded, running amounts are rounded after each addition.
#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"
#include "engines/DefaultInterest.h"
#include "engines/Rows.h"

namespace orv::engines::test {
namespace {

const std::vector<ZobrestRow> Zom = {
    zob("1.1.2001", "31.12.2001", 10),  zob("1.1.2002", "30.6.2002", 8),   zob("1.7.2002", "31.12.2002", 9),
    zob("1.1.2003", "27.6.2003", 10),   zob("28.6.2003", "31.12.2003", 10.5), zob("1.1.2004", "31.12.2006", 12),
    zob("1.1.2007", "31.12.2008", 11),
};

EngineResult run(const DefaultRequest& rq, const std::vector<DebtChange>& changes = {},
                 const std::vector<ZobrestRow>& zom = Zom) {
    return CalculateDefaultInterest(rq, zom, changes);
}

DefaultRequest withChanges(DefaultRequest rq) {
    rq.WithDebtChanges = true;
    return rq;
}

// ---- The worked example: 1000 EUR over 2002 at 8 % (1.1.-30.6.) and 9 % (1.7.-31.12.) ----

TEST(DefaultInterestWorkedExample, LinearGives84_79) {
    const EngineResult r = run(request("1.1.2002", "31.12.2002", Linear));
    ASSERT_EQ(r.rows.size(), 2u);
    // 1.1.-30.6.2002 counts both ends: 181 days; 1.7.-31.12.2002 ends on DateTo: 183 days.
    EXPECT_EQ(r.rows[0].O_OD, d("1.1.2002"));
    EXPECT_EQ(r.rows[0].O_DO, d("30.6.2002"));
    EXPECT_EQ(r.rows[0].O_DNI, 181);
    EXPECT_EQ(r.rows[1].O_OD, d("1.7.2002"));
    EXPECT_EQ(r.rows[1].O_DO, d("31.12.2002"));
    EXPECT_EQ(r.rows[1].O_DNI, 183);
    EXPECT_NEAR(r.rows[0].O_REAL, 39.67, 1e-9);  // 1000 * 0.08 * 181/365 = 39.6712
    EXPECT_NEAR(r.rows[1].O_REAL, 45.12, 1e-9);  // 1000 * 0.09 * 183/365 = 45.1233
    EXPECT_NEAR(r.rows[0].O_REAL, c(1000 * 0.08 * 181 / 365.0), 1e-11);
    EXPECT_NEAR(r.rows[1].O_REAL, c(1000 * 0.09 * 183 / 365.0), 1e-11);
    EXPECT_EQ(r.rows[1].O_GLAVNICA, 1000);  // linear: interest is not added to the principal
    EXPECT_NEAR(r.summary.TotalInterest, 84.79, 1e-9);  // 39.67 + 45.12
    EXPECT_NEAR(r.summary.TotalBalance, 1084.79, 1e-9);
    EXPECT_NEAR(r.rows[0].O_Saldo, 1039.67, 1e-9);
    EXPECT_NEAR(r.rows[1].O_Saldo, 1084.79, 1e-9);
    EXPECT_EQ(r.summary.GlobObresti, "84,79 EUR");
    EXPECT_EQ(r.summary.GlobGlavnica, "1.084,79 EUR");
    EXPECT_EQ(r.summary.GlobPlacila, "0,00 EUR");
    EXPECT_FALSE(r.summary.GlobRObresti.has_value());
    EXPECT_FALSE(r.summary.AmountsInEur);
    EXPECT_EQ(r.ReportName, "IzpisZom");
    EXPECT_FALSE(r.message.has_value());
    for (const auto& row : r.rows) {
        EXPECT_EQ(row.O_SIFRA, 1);
        EXPECT_EQ(row.IND, "ZOB");
        EXPECT_FALSE(row.O_VR.has_value());
        EXPECT_FALSE(row.Opomba.has_value());
    }
}

TEST(DefaultInterestWorkedExample, ConformalGives84_77) {
    const EngineResult r = run(request("1.1.2002", "31.12.2002", Conformal));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_NEAR(r.rows[0].O_REAL, 38.90, 1e-9);  // 1000 * (1.08^(181/365) - 1) = 38.9019
    EXPECT_NEAR(r.rows[1].O_GLAVNICA, 1038.90, 1e-9);
    EXPECT_NEAR(r.rows[1].O_REAL, 45.87, 1e-9);  // 1038.90 * (1.09^(183/365) - 1) = 45.8715
    EXPECT_NEAR(r.summary.TotalInterest, 84.77, 1e-9);  // 38.90 + 45.87
    EXPECT_NEAR(r.summary.TotalBalance, 1084.77, 1e-9);
    const double i1 = c(1000 * (std::pow(1.08, 181 / 365.0) - 1));
    EXPECT_NEAR(r.rows[0].O_REAL, i1, 1e-11);
    EXPECT_NEAR(r.rows[1].O_REAL, c((1000 + i1) * (std::pow(1.09, 183 / 365.0) - 1)), 1e-11);
}

// ---- Period boundaries and debt changes ----

TEST(DefaultInterestBoundaries, EqualDatesWriteNoRowAndKeepTheAmount) {
    const EngineResult r = run(request("15.3.2002", "15.3.2002", Linear));
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(r.message.has_value());
    EXPECT_EQ(r.summary.TotalInterest, 0);
    EXPECT_EQ(r.summary.TotalBalance, 1000);
    EXPECT_EQ(r.summary.GlobObresti, "0,00 EUR");
}

TEST(DefaultInterestBoundaries, EqualDatesWithADebtChangeWriteOnlyTheChange) {
    const EngineResult r = run(withChanges(request("15.3.2002", "15.3.2002", Linear)), {change("15.3.2002", 0, 200)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"PLC"}));
    EXPECT_EQ(r.rows[0].O_Placila, 200);
    EXPECT_EQ(r.rows[0].O_Saldo, 1200);
    EXPECT_EQ(r.rows[0].Opomba, "Povečanje dolga");
    EXPECT_EQ(r.ReportName, "IzpisZomPlac");
}

TEST(DefaultInterestBoundaries, ChangeOnDateFromComesBeforeAnyInterest) {
    // -100 on 1.1.2002: nothing accrued, so the principal drops to 900 before the first period.
    const EngineResult r = run(withChanges(request("1.1.2002", "31.12.2002", Linear)), {change("1.1.2002", 100, 0)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"PLC", "ZOB", "ZOB"}));
    EXPECT_EQ(r.rows[0].O_GLAVNICA, 1000);
    EXPECT_EQ(r.rows[0].O_Saldo, 900);
    EXPECT_EQ(r.rows[0].Opomba, "Zmanjšanje dolga");
    EXPECT_EQ(r.rows[1].O_OD, d("1.1.2002"));
    EXPECT_EQ(r.rows[1].O_GLAVNICA, 900);
    // 900 * 0.08 * 181/365 = 35.7041 -> 35.70; 900 * 0.09 * 183/365 = 40.6110 -> 40.61; 76.31.
    EXPECT_NEAR(r.summary.TotalInterest, csum(900 * 0.08 * 181 / 365.0, 900 * 0.09 * 183 / 365.0), 1e-10);
    EXPECT_NEAR(r.summary.TotalInterest, 76.31, 1e-9);
    EXPECT_EQ(r.summary.PaidInterest, 0);
    EXPECT_EQ(r.summary.GlobPlacila, "-100,00 EUR");
}

TEST(DefaultInterestBoundaries, ChangeOnDateToComesAfterTheLastInterestRow) {
    // +500 on 31.12.2002: the second period still ends on DateTo with 183 days, then the change.
    const EngineResult r =
        run(withChanges(request("1.1.2002", "31.12.2002", Linear)), {change("31.12.2002", 0, 500, "Račun 7")});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "ZOB", "PLC"}));
    EXPECT_EQ(r.rows[1].O_DO, d("31.12.2002"));
    EXPECT_EQ(r.rows[1].O_DNI, 183);
    const double interest = csum(1000 * 0.08 * 181 / 365.0, 1000 * 0.09 * 183 / 365.0);  // 39.67 + 45.12
    EXPECT_EQ(r.rows[2].Opomba, "Račun 7");
    EXPECT_NEAR(r.rows[2].O_Saldo, c(1000 + interest + 500), 1e-10);  // 1584.79
    EXPECT_NEAR(r.summary.TotalBalance, c(1500 + interest), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, 1584.79, 1e-9);
    EXPECT_EQ(r.summary.TotalDebtChanges, 500);
}

TEST(DefaultInterestBoundaries, TwoChangesOnOneDayFollowOneInterestRowInEntryOrder) {
    // 1.1.-31.3.2002: 90 days at 8 %: accrued a = 1000*0.08*90/365 = 19.7260 -> 19.73.
    // Entered first: -10 (settles interest only: a = 9.73, paid 10, principal 1000);
    // then -30 (larger than a: paid += 9.73, principal = 1000 - 30 + 9.73 = 979.73, a = 0).
    const double a = c(1000 * 0.08 * 90 / 365.0);
    const EngineResult r = run(withChanges(request("1.1.2002", "31.12.2002", Linear)),
                               {change("1.4.2002", 10, 0, "prvo"), change("1.4.2002", 30, 0, "drugo")});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC", "PLC", "ZOB", "ZOB"}));
    EXPECT_EQ(r.rows[0].O_DO, d("31.3.2002"));
    EXPECT_EQ(r.rows[1].Opomba, "prvo");
    EXPECT_EQ(r.rows[1].O_GLAVNICA, 1000);
    EXPECT_NEAR(r.rows[1].O_Saldo, c(1000 + a - 10), 1e-10);  // 1009.73
    EXPECT_EQ(r.rows[2].Opomba, "drugo");
    EXPECT_NEAR(r.rows[2].O_Saldo, c(1000 - 30 + c(a - 10)), 1e-10);  // 979.73
    EXPECT_NEAR(r.summary.PaidInterest, a, 1e-10);                     // 10 + 9.73
    EXPECT_EQ(r.rows[3].O_OD, d("1.4.2002"));
    EXPECT_EQ(r.rows[3].O_DNI, 91);
    EXPECT_NEAR(r.rows[3].O_GLAVNICA, c(970 + c(a - 10)), 1e-10);
    EXPECT_NEAR(r.rows[3].O_GLAVNICA, 979.73, 1e-9);
}

TEST(DefaultInterestBoundaries, ZeroNetChangeSplitsThePeriodButNotOnItsStart) {
    // Decrease 100 and increase 100 on 1.4.2002: a "PLC" row of 0 between 90 and 91 days.
    // Each row is rounded on its own, so the split costs a cent against the worked example:
    // 1000*0.08*90/365 = 19.7260 -> 19.73, 1000*0.08*91/365 = 19.9452 -> 19.95, 45.1233 -> 45.12:
    // 84.80 (unsplit 39.67 + 45.12 = 84.79).
    const EngineResult r = run(withChanges(request("1.1.2002", "31.12.2002", Linear)),
                               {change("1.1.2002", 100, 100), change("1.4.2002", 100, 100)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC", "ZOB", "ZOB"}));
    EXPECT_EQ(r.rows[1].O_OD, d("1.4.2002"));
    EXPECT_EQ(r.rows[1].O_Placila, 0);
    EXPECT_EQ(r.rows[1].Opomba, "Povečanje dolga");
    EXPECT_EQ(r.rows[0].O_DNI + r.rows[2].O_DNI + r.rows[3].O_DNI, 364);
    EXPECT_NEAR(r.summary.TotalInterest, 84.80, 1e-9);
    EXPECT_NEAR(r.summary.TotalInterest,
                csum(1000 * 0.08 * 90 / 365.0, 1000 * 0.08 * 91 / 365.0, 1000 * 0.09 * 183 / 365.0), 1e-10);
}

TEST(DefaultInterestBoundaries, RateStartingAfterDateFromStartsTheCalculation) {
    const std::vector<ZobrestRow> late = {zob("1.7.2002", "31.12.2002", 9)};
    const EngineResult r = run(request("1.1.2002", "31.12.2002", Linear), {}, late);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].O_OD, d("1.7.2002"));
    EXPECT_EQ(r.rows[0].O_DNI, 183);
}

TEST(DefaultInterestBoundaries, NoRateRowsStopsWithTheZomMessage) {
    const EngineResult r = run(request("1.1.1990", "31.12.1990", Linear));
    EXPECT_EQ(r.message, "Za podano časovno obdobje ni podatkov za ZOM!");
    EXPECT_TRUE(r.rows.empty());
    EXPECT_TRUE(r.obracunReplaced);
    EXPECT_EQ(r.summary.TotalBalance, 0);
}

// ---- Conformal to linear on 28.6.2003 ----

TEST(DefaultInterestMethodSwitch, ConformalTurnsLinearOn28June2003WithFarRow) {
    // 1.1.-27.6.2003: 178 days, conformal at 10 %: 1000 * (1.1^(178/365) - 1) = 47.5772 -> 47.58,
    // P1 = 1047.58. 28.6.-31.12.2003: 187 days, linear at 10.5 % on P1 (56.3541 -> 56.35), marked
    // "FAR". 1.1.-30.6.2004 (closing, leap year): 181 days / 366 at 12 %, linear on P1
    // (62.1679 -> 62.17). Balance 1047.58 + 56.35 + 62.17 = 1166.10.
    const EngineResult r = run(request("1.1.2003", "30.6.2004", Conformal));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "FAR", "ZOB"}));
    const double p1 = c(1000 + c(1000 * (std::pow(1.1, 178 / 365.0) - 1)));
    EXPECT_EQ(r.rows[0].O_DNI, 178);
    EXPECT_NEAR(r.rows[0].O_Saldo, p1, 1e-10);
    EXPECT_EQ(r.rows[1].O_OD, d("28.6.2003"));
    EXPECT_EQ(r.rows[1].O_DNI, 187);
    EXPECT_EQ(r.rows[1].Opomba, "28.06.2003 - Prehod na linearni izračun");
    EXPECT_NEAR(r.rows[1].O_REAL, c(p1 * 0.105 * 187 / 365.0), 1e-10);
    EXPECT_NEAR(r.rows[2].O_GLAVNICA, p1, 1e-10);
    EXPECT_NEAR(r.rows[2].O_REAL, c(p1 * 0.12 * 181 / 366.0), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, c(p1 + csum(p1 * 0.105 * 187 / 365.0, p1 * 0.12 * 181 / 366.0)), 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, 1166.10, 1e-9);
}

TEST(DefaultInterestMethodSwitch, LinearRequestHasNoFarRow) {
    const EngineResult r = run(request("1.1.2003", "30.6.2004", Linear));
    EXPECT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "ZOB", "ZOB"}));
}

TEST(DefaultInterestMethodSwitch, ConformalRequestAfter27June2003IsLinear) {
    const EngineResult c = run(request("1.7.2003", "30.6.2004", Conformal));
    const EngineResult l = run(request("1.7.2003", "30.6.2004", Linear));
    ASSERT_EQ(c.rows.size(), l.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(c.rows[i].IND, "ZOB");
        EXPECT_EQ(c.rows[i].O_REAL, l.rows[i].O_REAL);
    }
    EXPECT_EQ(c.summary.TotalBalance, l.summary.TotalBalance);
}

// ---- The stop rule ----

const std::vector<ZobrestRow> StopZom = {zob("1.1.2002", "31.12.2004", 50), zob("1.1.2005", "20.5.2007", 40),
                                         zob("21.5.2007", "30.6.2007", 10000), zob("1.7.2007", "31.12.2007", 10)};

DefaultRequest stopRequest(const char* from, const char* to, int method) {
    DefaultRequest rq = request(from, to, method);
    rq.PrenehajCB = true;
    return rq;
}

TEST(DefaultInterestStopRule, LinearStopsOnTheLastDayInterestDoesNotExceedThePrincipal) {
    // 50 % linear on 1000: 1000 * 0.5 * t/365 exceeds 1000 first at t = 731, so t = 730:
    // the row 1.1.2002 - 1.1.2004 with 730 days and interest exactly 1000; nothing follows.
    const EngineResult r = run(stopRequest("1.1.2002", "31.12.2005", Linear), {}, StopZom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"STP"}));
    EXPECT_EQ(r.rows[0].O_OD, d("1.1.2002"));
    EXPECT_EQ(r.rows[0].O_DO, d("1.1.2004"));
    EXPECT_EQ(r.rows[0].O_DNI, 730);
    EXPECT_EQ(r.rows[0].O_REAL, 1000);
    EXPECT_EQ(r.rows[0].O_REVAL, 1000);  // accrued interest of the stopped linear row
    EXPECT_EQ(r.rows[0].Opomba, "Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)");
    EXPECT_EQ(r.summary.TotalInterest, 1000);
    EXPECT_EQ(r.summary.TotalBalance, 2000);
}

TEST(DefaultInterestStopRule, WithoutTheCheckBoxInterestRunsOn) {
    // The 50 % row 2002-2004 is split on 1.1.2004 (leap year): 1.1.2002-31.12.2003 730/365 -> 1000;
    // 1.1.-31.12.2004 366/366 -> 500; closing 1.1.-31.12.2005 at 40 %, 364/365 -> 398.9041 -> 398.90.
    const EngineResult r = run(request("1.1.2002", "31.12.2005", Linear), {}, StopZom);
    EXPECT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "ZOB", "ZOB"}));
    EXPECT_NEAR(r.summary.TotalInterest, csum(1000, 500, 400 * 364 / 365.0), 1e-9);
    EXPECT_NEAR(r.summary.TotalInterest, 1898.90, 1e-9);
}

TEST(DefaultInterestStopRule, ConformalStopInTheClosingPeriod) {
    // 100 % conformal doubles the principal in a year: 1000 * (2^(t/365) - 1)
    // exceeds 1000 first at t = 366, so the stop day is 1.1.2002 + 365 = 1.1.2003.
    const std::vector<ZobrestRow> zom = {zob("1.1.2002", "30.6.2003", 100)};
    const EngineResult r = run(stopRequest("1.1.2002", "31.3.2003", Conformal), {}, zom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"STP"}));
    EXPECT_EQ(r.rows[0].O_DO, d("1.1.2003"));
    EXPECT_EQ(r.rows[0].O_DNI, 365);
    EXPECT_EQ(r.rows[0].O_REAL, 1000);
    EXPECT_EQ(r.rows[0].O_REVAL, 0);
    EXPECT_EQ(r.summary.TotalBalance, 2000);
}

TEST(DefaultInterestStopRule, DecreasesBeforeTheStopReduceTheInterestTotal) {
    // 1.1.-31.5.2002 (151 days): a = 1000*0.5*151/365 = 206.8493 -> 206.85; -90 settles interest:
    // a = 116.85. 1.6.2002-31.12.2003 (579 days; the rate row is split on 1.1.2004, where the leap
    // year starts): 1000*0.5*579/365 = 793.1507 -> 793.15, so a = 116.85 + 793.15 = 910.00, below 1000.
    // From 1.1.2004 on 366 days: 1000*0.5*t/366 + 910 exceeds 1000 first at t = 66, so t = 65 (stop
    // day 6.3.2004), whose row earns 1000*0.5*65/366 = 88.7978 -> 88.80.
    // TotalInterest = 206.85 + 793.15 + 88.80 - 90 = 998.80 (on the basis of 2002 for all days the
    // stop came after 644 days of 365 and the total was 999.04).
    const EngineResult r =
        run(withChanges(stopRequest("1.1.2002", "31.12.2005", Linear)), {change("1.6.2002", 90, 0)}, StopZom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC", "ZOB", "STP"}));
    EXPECT_EQ(r.rows[2].O_DO, d("31.12.2003"));
    EXPECT_EQ(r.rows[2].O_DNI, 579);
    EXPECT_EQ(r.rows[3].O_OD, d("1.1.2004"));
    EXPECT_EQ(r.rows[3].O_DO, d("6.3.2004"));
    EXPECT_EQ(r.rows[3].O_DNI, 65);
    EXPECT_NEAR(r.summary.TotalInterest, 998.80, 1e-9);
    EXPECT_NEAR(r.summary.TotalInterest,
                c(csum(1000 * 0.5 * 151 / 365.0, 1000 * 0.5 * 579 / 365.0, 1000 * 0.5 * 65 / 366.0) - 90), 1e-9);
    EXPECT_NEAR(r.summary.PaidInterest, 90, 1e-12);
}

TEST(DefaultInterestStopRule, NoStopInTheWalkWhenTheStopDayFallsAfter22May2007) {
    // 21.5.-30.6.2007 (41 days) at 10000 %: the interest would reach 1000 after t = 3 days,
    // on 24.5.2007, past the window, so the period is written in full (1000*100*41/365 =
    // 11232.8767 -> 11232.88); 1.7.2007 is outside it.
    const EngineResult r = run(stopRequest("21.5.2007", "31.12.2007", Linear), {}, StopZom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "ZOB"}));
    EXPECT_EQ(r.rows[0].O_DNI, 41);
    EXPECT_NEAR(r.rows[0].O_REAL, c(1000 * 100 * 41 / 365.0), 1e-9);
    EXPECT_EQ(r.rows[1].O_DNI, 183);
}

TEST(DefaultInterestStopRule, TheClosingPeriodStopsEvenAfter22May2007) {
    // The same period as the closing one: the stop takes effect on 24.5.2007 (3 days):
    // 1000*100*3/365 = 821.9178 -> 821.92.
    const EngineResult r = run(stopRequest("21.5.2007", "30.6.2007", Linear), {}, StopZom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"STP"}));
    EXPECT_EQ(r.rows[0].O_DO, d("24.5.2007"));
    EXPECT_EQ(r.rows[0].O_DNI, 3);
    EXPECT_NEAR(r.rows[0].O_REAL, c(1000 * 100 * 3 / 365.0), 1e-9);
}

TEST(DefaultInterestStopRule, InterestThatCannotGrowStopsAtOnce) {
    // 2001 at 100 %: 1000 * 1.0 * 365/365 = 1000 of interest, so on 1.1.2002 the interest already
    // equals the principal while the rate is 0 and cannot grow: the stop falls on the first day.
    const std::vector<ZobrestRow> zom = {zob("1.1.2001", "31.12.2001", 100), zob("1.1.2002", "31.12.2002", 0)};
    const EngineResult r = run(stopRequest("1.1.2001", "31.12.2002", Linear), {}, zom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "STP"}));
    EXPECT_EQ(r.rows[1].O_OD, d("1.1.2002"));
    EXPECT_EQ(r.rows[1].O_DO, d("1.1.2002"));
    EXPECT_EQ(r.rows[1].O_DNI, 0);
    EXPECT_EQ(r.rows[1].O_REAL, 0);
    EXPECT_EQ(r.summary.TotalBalance, 2000);
}

// ---- Tolar to euro ----

TEST(DefaultInterestChangeover, TolarRequestConvertsOn1January2007) {
    // 239 640 SIT at 12 %: 1.7.-31.12.2006 is 184 days, I1 = 239640*0.12*184/365 = 14 496,58 SIT.
    // On 1.1.2007 each amount is divided by 239.64 and rounded on its own: principal 1000.00 EUR,
    // interest I1/239.64 = 60.49 EUR, balance 1060.49 EUR. 1.1.-30.6.2007 (closing): 180 days at
    // 11 % on 1000 EUR = 54.2466 -> 54.25; TotalInterest 60.49 + 54.25 = 114.74.
    DefaultRequest rq = request("1.7.2006", "30.6.2007", Linear, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "EUR", "ZOB"}));
    const double i1 = c(239640 * 0.12 * 184 / 365.0);
    const ObracunRow& eur = r.rows[1];
    EXPECT_EQ(eur.O_OD, d("1.1.2007"));
    EXPECT_EQ(eur.O_DO, d("1.1.2007"));
    EXPECT_EQ(eur.Opomba, "Preračun iz SIT v EUR");
    EXPECT_NEAR(eur.O_GLAVNICA, 1000, 1e-10);
    EXPECT_NEAR(eur.O_REAL, c(i1 / 239.64), 1e-10);
    EXPECT_NEAR(eur.O_Saldo, c(c(239640 / 239.64) + c(i1 / 239.64)), 1e-10);
    EXPECT_NEAR(r.rows[2].O_REAL, c(1000 * 0.11 * 180 / 365.0), 1e-10);
    EXPECT_NEAR(r.summary.TotalInterest, csum(i1 / 239.64, 1000 * 0.11 * 180 / 365.0), 1e-10);
    EXPECT_NEAR(r.summary.TotalInterest, 114.74, 1e-9);
    EXPECT_TRUE(r.summary.AmountsInEur);
    EXPECT_EQ(r.summary.GlobGlavnica->substr(r.summary.GlobGlavnica->size() - 4), " EUR");
}

TEST(DefaultInterestChangeover, EuroRequestHasNoChangeoverRow) {
    const EngineResult r = run(request("1.7.2006", "30.6.2007", Linear, 1000));
    EXPECT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "ZOB"}));
}

TEST(DefaultInterestChangeover, TolarRequestEndingIn2006StaysInTolars) {
    DefaultRequest rq = request("1.7.2006", "31.12.2006", Linear, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq);
    EXPECT_EQ(kinds(r), (std::vector<std::string>{"ZOB"}));
    EXPECT_FALSE(r.summary.AmountsInEur);
    EXPECT_EQ(r.summary.GlobGlavnica->substr(r.summary.GlobGlavnica->size() - 4), " SIT");
}

TEST(DefaultInterestChangeover, TolarAmountIsConvertedAlsoWhenRatesOnlyStartIn2007) {
    // No rate row before 2007: the calculation starts on 1.1.2007, and the tolar amount is still
    // converted there before any interest runs.
    const std::vector<ZobrestRow> zom = {zob("1.1.2007", "31.12.2008", 11)};
    DefaultRequest rq = request("1.7.2006", "30.6.2007", Linear, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq, {}, zom);
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"EUR", "ZOB"}));
    EXPECT_NEAR(r.rows[1].O_GLAVNICA, 1000, 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, c(1000 + c(1000 * 0.11 * 180 / 365.0)), 1e-10);  // 1054.25
}

TEST(DefaultInterestRows, BrowseOrderIsByStartThenWriteOrder) {
    const EngineResult r = run(withChanges(request("1.1.2002", "31.12.2002", Linear)),
                               {change("1.4.2002", 10, 0, "a"), change("1.4.2002", 0, 5, "b")});
    const auto rows = inBrowseOrder(r.rows);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].O_OD, d("1.1.2002"));
    EXPECT_EQ(rows[1].Opomba, "a");
    EXPECT_EQ(rows[2].Opomba, "b");
    EXPECT_EQ(rows[3].O_OD, d("1.4.2002"));
    EXPECT_EQ(rows[3].IND, "ZOB");
    EXPECT_EQ(rows[4].O_OD, d("1.7.2002"));
}

}  // namespace
}  // namespace orv::engines::test
