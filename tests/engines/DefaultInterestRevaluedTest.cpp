// Default interest with revaluation and the ZOM-TOM variants (kind 2). Rates invented. Amounts are
// in cents: a row's revaluation and interest are rounded, its base is the rounded principal plus
// the rounded revaluation, and running amounts are rounded after each addition.
#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"
#include "engines/DefaultInterestRevalued.h"

namespace orv::engines::test {
namespace {

const std::vector<ZobrestRow> Zom = {
    zob("1.1.1992", "4.8.1995", 20),   zob("5.8.1995", "31.12.2000", 15), zob("1.1.2001", "31.12.2001", 10),
    zob("1.1.2002", "30.6.2002", 8),   zob("1.7.2002", "31.12.2002", 9), zob("1.1.2003", "27.6.2003", 10),
    zob("28.6.2003", "31.12.2003", 10.5), zob("1.1.2004", "31.12.2006", 12), zob("1.1.2007", "31.12.2008", 11),
};

// Monthly R in percent; the first period starts on 28.3.1992, the last ends on 4.8.1995.
const std::vector<RobrestRow> R = {rob("28.3.1992", "30.4.1992", 10), rob("1.5.1992", "31.1.1993", 2),
                                   rob("1.2.1993", "31.12.1994", 1.5), rob("1.1.1995", "4.8.1995", 1)};

// Annual TOM (LSTOPNJA) deducted from ZOM; every period lies wholly inside one ZOM period.
const std::vector<TomRow> Tom = {
    tom("1.1.2002", "31.3.2002", 0.25, 3),   tom("1.4.2002", "30.6.2002", 0.3, 3.5), tom("1.7.2002", "31.12.2002", 0.33, 4),
    tom("1.1.2003", "31.3.2003", 0.37, 4.5), tom("1.4.2003", "27.6.2003", 0.4, 5),  tom("28.6.2003", "31.12.2003", 0.45, 5.5),
    tom("1.1.2004", "31.12.2004", 0.5, 6),
};

EngineResult run(const DefaultRequest& rq, const std::vector<DebtChange>& changes = {},
                 const std::vector<ZobrestRow>& zom = Zom, const std::vector<TomRow>& tomRows = Tom) {
    return CalculateDefaultInterestRevalued(rq, zom, tomRows, R, changes);
}

std::vector<double> rates(const EngineResult& r) {
    std::vector<double> out;
    for (const auto& row : r.rows) out.push_back(row.O_MR);
    return out;
}

// ---- The revaluation window 28.3.1992 - 4.8.1995 ----

TEST(DefaultRevaluedWindow, LinearRequestAcrossTheWindow) {
    const EngineResult r = run(request("1.1.1992", "31.12.1995", Linear));
    // The 20 % row 1.1.1992-4.8.1995 is split on 1.1.1993, where the leap year 1992 ends; so is the
    // revaluation period 1.5.1992-31.1.1993 that runs across it.
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "FAR", "ZOB", "ZOB", "ZOB", "FAR", "ZOB"}));
    EXPECT_EQ(r.ReportName, "IzpisZomRev");

    // 1.1.-27.3.1992: 87 days, before the window: no R, linear at 20 % over 366 (1992 is leap):
    // 47.5410 -> 47.54.
    const ObracunRow& before = r.rows[0];
    EXPECT_EQ(before.O_DNI, 87);
    EXPECT_EQ(before.O_VR, 0.0);
    EXPECT_EQ(before.O_REVAL, 0);
    EXPECT_NEAR(before.O_REAL, c(1000 * 0.2 * 87 / 366.0), 1e-10);
    EXPECT_NEAR(before.O_REAL, 47.54, 1e-9);

    // 28.3.-30.4.1992: 34 days; R 10 % over the 31 days of March (110.1929 -> 110.19); compounded
    // on the base 1110.19 (18.9634 -> 18.96). Balance 1047.54 + 110.19 + 18.96 = 1176.69.
    const ObracunRow& start = r.rows[1];
    const double o1 = c(1000 * (std::pow(1.1, 34 / 31.0) - 1));
    const double i1 = c(c(1000 + o1) * (std::pow(1.2, 34 / 366.0) - 1));
    EXPECT_EQ(start.O_OD, d("28.3.1992"));
    EXPECT_EQ(start.O_DNI, 34);
    EXPECT_EQ(start.O_VR, 10.0);
    EXPECT_NEAR(start.O_REVAL, o1, 1e-10);
    EXPECT_NEAR(start.O_OSNOVA, c(1000 + o1), 1e-10);
    EXPECT_NEAR(start.O_REAL, i1, 1e-10);
    EXPECT_NEAR(start.O_REAL, 18.96, 1e-9);
    EXPECT_NEAR(start.O_Saldo, c(c(1000 + before.O_REAL) + i1 + o1), 1e-10);
    EXPECT_NEAR(start.O_Saldo, 1176.69, 1e-9);
    EXPECT_EQ(start.Opomba, "28.03.1992 - Začetek revalorizacije");

    // Inside the window: revaluation interest and conformal interest on the base.
    const ObracunRow& inside = r.rows[2];
    EXPECT_EQ(inside.O_VR, 2.0);
    EXPECT_NEAR(inside.O_GLAVNICA, c(1000 + i1 + o1), 1e-10);  // 1129.15
    EXPECT_NEAR(inside.O_REVAL, c(inside.O_GLAVNICA * (std::pow(1.02, inside.O_DNI / 31.0) - 1)), 1e-9);
    EXPECT_NEAR(inside.O_OSNOVA, c(inside.O_GLAVNICA + inside.O_REVAL), 1e-9);
    EXPECT_NEAR(inside.O_REAL, c(inside.O_OSNOVA * (std::pow(1.2, inside.O_DNI / 366.0) - 1)), 1e-9);

    // 1.5.-31.12.1992 on 366 days, then 1.1.-31.1.1993 (31 days, R 2 % over 31) on 365.
    EXPECT_EQ(inside.O_OD, d("1.5.1992"));
    EXPECT_EQ(inside.O_DNI, 245);
    const ObracunRow& january = r.rows[3];
    EXPECT_EQ(january.O_OD, d("1.1.1993"));
    EXPECT_EQ(january.O_DNI, 31);
    EXPECT_NEAR(january.O_REVAL, c(january.O_GLAVNICA * 0.02), 1e-9);
    EXPECT_NEAR(january.O_OSNOVA, c(january.O_GLAVNICA + january.O_REVAL), 1e-9);
    EXPECT_NEAR(january.O_REAL, c(january.O_OSNOVA * (std::pow(1.2, 31 / 365.0) - 1)), 1e-9);

    // 1.1.-4.8.1995: 216 days with R 1 % over 31; the end of revaluation is marked.
    const ObracunRow& end = r.rows[5];
    EXPECT_EQ(end.O_DO, d("4.8.1995"));
    EXPECT_EQ(end.O_DNI, 216);
    EXPECT_NEAR(end.O_REVAL, c(end.O_GLAVNICA * (std::pow(1.01, 216 / 31.0) - 1)), 1e-9);
    EXPECT_EQ(end.Opomba, "04.08.1995 - Prenehanje revalorizacije");

    // 5.8.-31.12.1995 (closing, 148 days): linear at 15 % without R.
    const ObracunRow& after = r.rows[6];
    EXPECT_EQ(after.O_DNI, 148);
    EXPECT_EQ(after.O_VR, 0.0);
    EXPECT_EQ(after.O_REVAL, 0);
    EXPECT_NEAR(after.O_REAL, c(after.O_GLAVNICA * 0.15 * 148 / 365.0), 1e-9);

    // All in cents, so the balance is the amount plus both totals to the cent.
    EXPECT_NEAR(r.summary.TotalBalance, c(1000 + r.summary.TotalInterest + r.summary.TotalRevalInterest), 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, after.O_Saldo, 1e-9);
    EXPECT_TRUE(r.summary.GlobRObresti.has_value());
}

TEST(DefaultRevaluedWindow, TenDaysOfFebruary1993UseTheFractionTenOver28) {
    // Closing period 1.2.-11.2.1993: R 1.5 % for 10/28 of a month (5.3315 -> 5.33), then 20 %
    // linear on the base 1005.33 (5.5087 -> 5.51).
    const EngineResult r = run(request("1.2.1993", "11.2.1993", Linear));
    ASSERT_EQ(r.rows.size(), 1u);
    const double o = c(1000 * (std::pow(1.015, 10 / 28.0) - 1));
    EXPECT_EQ(r.rows[0].O_DNI, 10);
    EXPECT_EQ(r.rows[0].O_VR, 1.5);
    EXPECT_NEAR(r.rows[0].O_REVAL, o, 1e-12);
    EXPECT_NEAR(r.rows[0].O_REVAL, 5.33, 1e-12);
    EXPECT_NEAR(r.rows[0].O_OSNOVA, 1005.33, 1e-11);
    EXPECT_NEAR(r.rows[0].O_REAL, c((1000 + o) * 0.2 * 10 / 365.0), 1e-11);
    EXPECT_NEAR(r.rows[0].O_REAL, 5.51, 1e-11);
}

TEST(DefaultRevaluedWindow, FebruaryBeforeTheWindowHasNoRevaluation) {
    const EngineResult r = run(request("1.2.1992", "11.2.1992", Linear));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].O_REVAL, 0);
    EXPECT_EQ(r.rows[0].O_VR, 0.0);
    EXPECT_NEAR(r.rows[0].O_REAL, c(1000 * 0.2 * 10 / 366.0), 1e-11);  // 5.4645 -> 5.46
}

// ---- ZOM reduced by TOM ----

TEST(DefaultRevaluedZomTom, EachTomPeriodFrom2002GivesItsOwnRate) {
    DefaultRequest rq = request("1.1.2001", "31.12.2004", Linear);
    rq.ZOM_TOM_Cb = true;
    const EngineResult r = run(rq);
    // 2001 full ZOM 10; then ZOM - annual TOM: 8-3, 8-3.5, 9-4, 10-4.5, 10-5, 10.5-5.5, 12-6.
    EXPECT_EQ(rates(r), (std::vector<double>{10, 5, 4.5, 5, 5.5, 5, 5, 6}));
    ASSERT_EQ(r.rows.size(), 8u);
    EXPECT_EQ(r.rows[1].O_OD, d("1.1.2002"));
    EXPECT_EQ(r.rows[1].IND, "FAR");
    EXPECT_EQ(r.rows[1].Opomba, "od 01.01.2002 Zamudna obrestna mera, zmanjšana za TOM");
    EXPECT_EQ(r.rows[6].O_OD, d("28.6.2003"));
    EXPECT_EQ(r.rows[6].IND, "ZOB");  // a linear request is not marked on 28.6.2003
}

TEST(DefaultRevaluedZomTom, WithThe2003EndFullZomReturnsOn28June2003) {
    DefaultRequest rq = request("1.1.2001", "31.12.2004", Linear);
    rq.ZOM_TOM_Cb = true;
    rq.ZOM_TOM_Cb1 = true;
    const EngineResult r = run(rq);
    EXPECT_EQ(rates(r), (std::vector<double>{10, 5, 4.5, 5, 5.5, 5, 10.5, 12}));
    ASSERT_EQ(r.rows.size(), 8u);
    EXPECT_EQ(r.rows[1].Opomba, "od 01.01.2002 do 27.6.2003 Zamudna obrestna mera, zmanjšana za TOM");
}

TEST(DefaultRevaluedZomTom, WithThe2003EndTheCalculationStillEndsOnDateTo) {
    // The TOM period 1.4.-27.6.2003 lies after DateTo 15.2.2003 and takes no part:
    // the last row is 1.1.-15.2.2003 (45 days, DateTo not counted) at 10 - 4.5.
    DefaultRequest rq = request("1.1.2002", "15.2.2003", Linear);
    rq.ZOM_TOM_Cb = true;
    rq.ZOM_TOM_Cb1 = true;
    const EngineResult r = run(rq);
    EXPECT_EQ(rates(r), (std::vector<double>{5, 4.5, 5, 5.5}));
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows.back().O_DO, d("15.2.2003"));
    EXPECT_EQ(r.rows.back().O_DNI, 45);
    double days = 0;
    for (const auto& row : r.rows) days += row.O_DNI;
    EXPECT_EQ(days, d("15.2.2003") - d("1.1.2002"));
}

TEST(DefaultRevaluedZomTom, EndingIn2001UsesOrdinaryRowsOnly) {
    DefaultRequest rq = request("1.1.2001", "31.12.2001", Linear);
    rq.ZOM_TOM_Cb = true;
    const EngineResult r = run(rq);
    EXPECT_EQ(rates(r), (std::vector<double>{10}));
    for (const auto& row : r.timeline) EXPECT_FALSE(row.Opomba.has_value());
}

TEST(DefaultRevaluedZomTom, MissingAnnualTomDeductsNothing) {
    DefaultRequest rq = request("1.1.2002", "31.3.2002", Linear);
    rq.ZOM_TOM_Cb = true;
    const EngineResult r = run(rq, {}, Zom, {tom("1.1.2002", "31.3.2002", 0.25, std::nullopt)});
    EXPECT_EQ(rates(r), (std::vector<double>{8}));
}

// ---- Method switch, stop rule, changeover, debt changes ----

TEST(DefaultRevaluedMethod, ConformalUntil27June2003ThenLinearWithFarRow) {
    const EngineResult r = run(request("1.1.2003", "30.6.2004", Conformal));
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "FAR", "ZOB"}));
    // 1000 * (1.1^(178/365) - 1) = 47.5772 -> 47.58: P1 = 1047.58; then 56.3541 -> 56.35 and
    // 62.1679 -> 62.17, linear on P1.
    const double p1 = c(1000 + c(1000 * (std::pow(1.1, 178 / 365.0) - 1)));
    EXPECT_NEAR(r.rows[1].O_GLAVNICA, p1, 1e-10);
    EXPECT_NEAR(r.rows[1].O_GLAVNICA, 1047.58, 1e-9);
    EXPECT_EQ(r.rows[1].Opomba, "28.06.2003 - Prehod na linearni izračun");
    EXPECT_NEAR(r.rows[1].O_REAL, c(p1 * 0.105 * 187 / 365.0), 1e-10);
    EXPECT_NEAR(r.rows[2].O_REAL, c(p1 * 0.12 * 181 / 366.0), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, c(p1 + csum(p1 * 0.105 * 187 / 365.0, p1 * 0.12 * 181 / 366.0)), 1e-9);
}

TEST(DefaultRevaluedStopRule, StopInTheClosingPeriodEndsOnTheStopDay) {
    // 21.5.-30.6.2007 at 10000 %: 1000 * 100 * t/365 exceeds 1000 first at t = 4, so 3 days.
    DefaultRequest rq = request("21.5.2007", "30.6.2007", Linear);
    rq.PrenehajCB = true;
    const EngineResult r = run(rq, {}, {zob("21.5.2007", "30.6.2007", 10000)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"STP"}));
    EXPECT_EQ(r.rows[0].O_DO, d("24.5.2007"));
    EXPECT_EQ(r.rows[0].O_DNI, 3);
    EXPECT_EQ(r.rows[0].Opomba, "Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)");
}

TEST(DefaultRevaluedChangeover, TolarRequestConvertsRevaluationInterestToo) {
    DefaultRequest rq = request("1.1.1995", "30.6.2007", Linear, 239640);
    rq.Currency = "SIT";
    const EngineResult r = run(rq);
    double revalBefore = 0;
    const ObracunRow* eur = nullptr;
    for (const auto& row : r.rows) {
        if (row.IND == "EUR") {
            eur = &row;
            break;
        }
        revalBefore = c(revalBefore + row.O_REVAL);  // the tolar total, kept in cents
    }
    ASSERT_NE(eur, nullptr);
    EXPECT_GT(revalBefore, 0);
    // The tolar total of revaluation interest, converted and rounded on its own.
    EXPECT_NEAR(eur->O_REVAL, c(revalBefore / 239.64), 1e-9);
    EXPECT_TRUE(r.summary.AmountsInEur);
    EXPECT_EQ(r.summary.GlobRObresti->substr(r.summary.GlobRObresti->size() - 4), " EUR");
    // The total balance is the balance the rows end with. The changeover converts the principal,
    // the unpaid interest and each total on its own, so the converted amount plus the converted
    // totals can miss it by a cent of rounding (here 239 640 SIT make exactly 1000.00 EUR).
    EXPECT_NEAR(r.summary.TotalBalance, r.rows.back().O_Saldo, 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, 1000 + r.summary.TotalInterest + r.summary.TotalRevalInterest, 0.01 + 1e-9);
}

TEST(DefaultRevaluedDebtChanges, EqualDatesWithAChangeWriteAZeroDayRowFirst) {
    DefaultRequest rq = request("15.3.2002", "15.3.2002", Linear);
    rq.WithDebtChanges = true;
    const EngineResult r = run(rq, {change("15.3.2002", 0, 200)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC"}));
    EXPECT_EQ(r.rows[0].O_DNI, 0);
    EXPECT_EQ(r.rows[0].O_REAL, 0);
    EXPECT_EQ(r.rows[1].O_Saldo, 1200);
    EXPECT_EQ(r.ReportName, "IzpisZomRevPlac");
}

TEST(DefaultRevaluedDebtChanges, ConformalChangeShowsTheNewBase) {
    // 1.1.-30.6.2002 conformal at 8 %: 1000*(1.08^(181/365) - 1) = 38.9019 -> 38.90, P1 = 1038.90;
    // -100 on 1.7.2002: 938.90; closing 1.7.-31.12.2002 conformal at 9 % on 938.90: 41.4561 -> 41.46;
    // balance 980.36.
    DefaultRequest rq = request("1.1.2002", "31.12.2002", Conformal);
    rq.WithDebtChanges = true;
    const EngineResult r = run(rq, {change("1.7.2002", 100, 0)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC", "ZOB"}));
    const double p1 = c(1000 + c(1000 * (std::pow(1.08, 181 / 365.0) - 1)));
    EXPECT_NEAR(r.rows[1].O_OSNOVA, c(p1 - 100), 1e-10);
    EXPECT_NEAR(r.rows[1].O_Saldo, c(p1 - 100), 1e-10);
    const double i2 = c(c(p1 - 100) * (std::pow(1.09, 183 / 365.0) - 1));
    EXPECT_NEAR(r.rows[2].O_REAL, i2, 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, c(p1 - 100 + i2), 1e-10);
    EXPECT_NEAR(r.summary.TotalBalance, 980.36, 1e-9);
}

}  // namespace
}  // namespace orv::engines::test
