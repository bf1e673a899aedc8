// Default interest (kinds 1 and 2): every day on the basis of its own year when a rate row runs
// across a change of year length, and debt-change notes of blanks. Rates invented for the tests.
#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"
#include "engines/DefaultInterest.h"
#include "engines/DefaultInterestRevalued.h"
#include "engines/Timeline.h"

namespace orv::engines::test {
namespace {

EngineResult runKind(int kind, const DefaultRequest& rq, const std::vector<ZobrestRow>& zom,
                     const std::vector<DebtChange>& changes = {}) {
    if (kind == 1) return CalculateDefaultInterest(rq, zom, changes);
    return CalculateDefaultInterestRevalued(rq, zom, {}, {}, changes);
}

struct Period {
    const char* from;
    const char* to;
    double days;
};

struct YearBasisCase {
    const char* name;
    int kind;
    int method;
    const char* from;
    const char* to;
    std::vector<ZobrestRow> zom;
    std::vector<Period> periods;
    double interest;  // worked by hand below
};

// 1000 EUR in every case.
const std::vector<YearBasisCase> YearBasisCases = {
    // One row 1.7.2016-31.12.2022 at 8 %, 1.7.2019-1.7.2021 linear: split on 1.1.2020 (into a leap
    // year) and 1.1.2021 (out of it): 80*184/365 = 40.3288 -> 40.33, 80*366/366 = 80, 80*181/365 =
    // 39.6712 -> 39.67; 160.00. On the basis of 2019 alone the 731 days gave 80*731/365 = 160.2192.
    {"AcrossTheLeapYear2020", 1, Linear, "1.7.2019", "1.7.2021", {zob("1.7.2016", "31.12.2022", 8)},
     {{"1.7.2019", "31.12.2019", 184}, {"1.1.2020", "31.12.2020", 366}, {"1.1.2021", "1.7.2021", 181}}, 160.0},
    {"AcrossTheLeapYear2020WithRevaluationEngine", 2, Linear, "1.7.2019", "1.7.2021",
     {zob("1.7.2016", "31.12.2022", 8)},
     {{"1.7.2019", "31.12.2019", 184}, {"1.1.2020", "31.12.2020", 366}, {"1.1.2021", "1.7.2021", 181}}, 160.0},
    // 2021 and 2022 both have 365 days: no split, 80*365/365 = 80.
    {"NoSplitBetweenYearsOfOneLength", 1, Linear, "1.7.2021", "1.7.2022", {zob("1.7.2016", "31.12.2022", 8)},
     {{"1.7.2021", "1.7.2022", 365}}, 80.0},
    // DateTo on 1.1.2021 is not counted: the 366 days all lie in 2020; 80*366/366 = 80.
    {"NewYearOnDateToSplitsNothing", 1, Linear, "1.1.2020", "1.1.2021", {zob("1.7.2016", "31.12.2022", 8)},
     {{"1.1.2020", "1.1.2021", 366}}, 80.0},
    // Conformal at 10 % before 28.6.2003: 184/365 + 366/366 + 181/365 = 2 years exactly, so
    // 1000*(1.1^2 - 1) = 210 before rounding; in cents 49.2197 -> 49.22, 1049.22*0.1 = 104.922 ->
    // 104.92, 1154.14*(1.1^(181/365) - 1) = 55.8582 -> 55.86: 210.00 (on the basis of 1999 alone:
    // 1000*(1.1^(731/365) - 1) = 210.3162).
    {"ConformalCompoundsWholeYears", 1, Conformal, "1.7.1999", "1.7.2001", {zob("1.1.1999", "31.12.2001", 10)},
     {{"1.7.1999", "31.12.1999", 184}, {"1.1.2000", "31.12.2000", 366}, {"1.1.2001", "1.7.2001", 181}}, 210.0},
    // Half-year rows never cross a year end: 1.7.-31.12.2019 at 8 % 184/365 = 40.3288 -> 40.33;
    // 1.1.-30.6.2020 at 7 % 182/366 = 34.8087 -> 34.81 (closing period ends on DateTo 1.7.2020, which
    // is not counted); 75.14.
    {"HalfYearRowsAreUnchanged", 1, Linear, "1.7.2019", "1.7.2020",
     {zob("1.7.2019", "31.12.2019", 8), zob("1.1.2020", "30.6.2020", 7)},
     {{"1.7.2019", "31.12.2019", 184}, {"1.1.2020", "1.7.2020", 182}}, csum(80 * 184 / 365.0, 70 * 182 / 366.0)},
};

class YearBasis : public ::testing::TestWithParam<YearBasisCase> {};

TEST_P(YearBasis, EveryDayOnTheBasisOfItsOwnYear) {
    const YearBasisCase& c = GetParam();
    const EngineResult r = runKind(c.kind, request(c.from, c.to, c.method), c.zom);
    ASSERT_EQ(r.rows.size(), c.periods.size());
    for (std::size_t i = 0; i < c.periods.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.rows[i].O_OD, d(c.periods[i].from));
        EXPECT_EQ(r.rows[i].O_DO, d(c.periods[i].to));
        EXPECT_EQ(r.rows[i].O_DNI, c.periods[i].days);
    }
    EXPECT_NEAR(r.summary.TotalInterest, c.interest, 1e-9);
    EXPECT_NEAR(r.summary.TotalBalance, 1000 + c.interest, 1e-9);  // c.interest is in cents
}

INSTANTIATE_TEST_SUITE_P(DefaultInterest, YearBasis, ::testing::ValuesIn(YearBasisCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(YearBasisTimeline, YearRowsOnlyWhereTheYearLengthChangesInsideTheRequest) {
    // Row 1.7.2016-31.12.2022, request 1.3.2016-1.1.2024: the year length changes on 1.1.2017 (out
    // of 2016), 1.1.2020 and 1.1.2021; not on 1.1.2018, 2019 or 2022. The row 2023-2024 crosses into
    // the leap year 2024 on DateTo itself, which is not counted, so it gets no year row.
    DefaultRequest rq = request("1.3.2016", "1.1.2024", Linear);
    const auto t = BuildDefaultTimeline(rq, {zob("1.7.2016", "31.12.2022", 8), zob("1.1.2023", "31.12.2024", 9)}, {});
    std::vector<std::string> got;
    for (const auto& row : t) got.push_back(row.Ind + "@" + row.ODDAT.toString());
    EXPECT_EQ(got, (std::vector<std::string>{"ZOB@01.07.2016", "LET@01.01.2017", "LET@01.01.2020", "LET@01.01.2021",
                                             "ZOB@01.01.2023"}));
    for (const auto& row : t)
        if (row.Ind == "LET") {
            EXPECT_EQ(row.MR, 0);
            EXPECT_EQ(row.Znesek, 0);
        }
}

TEST(YearBasisTimeline, ARateChangeOnNewYearIsNotDoubled) {
    // A row starting on 1.1.2020 already ends the period there; the year row of the row before it
    // changes nothing: 1.7.-31.12.2019 at 8 % (184/365 = 40.3288 -> 40.33), 2020 at 6 % (366/366 = 60);
    // 100.33.
    const EngineResult r = runKind(1, request("1.7.2019", "1.1.2021", Linear),
                                   {zob("1.7.2016", "31.12.2020", 8), zob("1.1.2020", "31.12.2020", 6)});
    ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "ZOB"}));
    EXPECT_EQ(r.rows[1].O_MR, 6);
    EXPECT_NEAR(r.summary.TotalInterest, csum(80 * 184 / 365.0, 60), 1e-9);
}

TEST(YearBasisDebtChanges, ADecreaseOnNewYearFollowsTheSplit) {
    // 8 % from 1.7.2016 for years; -50 on 1.1.2020 after 184 days of 2019 (a = 40.3288 -> 40.33): it
    // settles the interest (paid 40.33) and 9.67 of principal; 2020 runs on 990.33 for 366/366:
    // 79.2264 -> 79.23.
    const double a = c(80 * 184 / 365.0);
    DefaultRequest rq = request("1.7.2019", "1.1.2021", Linear);
    rq.WithDebtChanges = true;
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const EngineResult r = runKind(kind, rq, {zob("1.7.2016", "31.12.2022", 8)}, {change("1.1.2020", 50, 0)});
        ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC", "ZOB"}));
        EXPECT_NEAR(r.summary.PaidInterest, a, 1e-9);
        EXPECT_NEAR(r.rows[2].O_GLAVNICA, c(1000 - 50 + a), 1e-9);
        EXPECT_NEAR(r.rows[2].O_REAL, c(c(1000 - 50 + a) * 0.08), 1e-9);
    }
}

// ---- Notes of debt changes ----

struct NoteCase {
    std::optional<std::string> note;
    double decrease;
    double increase;
    const char* label;
};

const std::vector<NoteCase> NoteCases = {
    {std::nullopt, 100, 0, "Zmanjšanje dolga"},
    {std::string(""), 100, 0, "Zmanjšanje dolga"},
    {std::string(" "), 100, 0, "Zmanjšanje dolga"},  // what a new row of the window holds
    {std::string(" "), 0, 100, "Povečanje dolga"},
    {std::string("  \t "), 0, 100, "Povečanje dolga"},
    {std::string("Račun 7"), 100, 0, "Račun 7"},
    {std::string(" Račun 7 "), 0, 100, " Račun 7 "},  // a real note stays exactly as typed
};

class BlankNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(BlankNote, LabelledLikeAChangeWithoutANote) {
    const NoteCase& c = GetParam();
    DefaultRequest rq = request("1.1.2019", "31.12.2019", Linear);
    rq.WithDebtChanges = true;
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const EngineResult r =
            runKind(kind, rq, {zob("1.1.2019", "31.12.2019", 8)}, {change("1.4.2019", c.decrease, c.increase, c.note)});
        ASSERT_EQ(kinds(r), (std::vector<std::string>{"ZOB", "PLC", "ZOB"}));
        EXPECT_EQ(r.rows[1].Opomba, c.label);
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultInterest, BlankNote, ::testing::ValuesIn(NoteCases));

}  // namespace
}  // namespace orv::engines::test
