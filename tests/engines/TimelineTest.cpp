// Order of the merged timelines on equal dates, and the working rate tables.
#include <gtest/gtest.h>

#include "Support.h"
#include "engines/RateTables.h"
#include "engines/Timeline.h"

namespace orv::engines::test {
namespace {

// Each row becomes "kind@start date", so one vector comparison checks both which rows exist and
// their order. Amounts, notes and rates are not in the string and need their own checks.
std::vector<std::string> inds(const std::vector<TimelineRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Ind + "@" + r.ODDAT.toString());
    return out;
}

TEST(TimelineOrder, DefaultChangeoverBeforeRateBeforeDebtChangesInEntryOrder) {
    DefaultRequest rq;
    rq.DateFrom = d("1.7.2006");
    rq.DateTo = d("30.6.2007");
    rq.Currency = "SIT";
    rq.WithDebtChanges = true;
    // Entered out of date order on purpose. The 1.7.2006 change must move ahead of both from
    // 1.1.2007, while those two share a date and must keep their entry order. The last one falls a
    // day after DateTo and must not appear.
    const std::vector<DebtChange> changes = {change("1.1.2007", 0, 1, "second day"), change("1.1.2007", 1, 0, "x"),
                                             change("1.7.2006", 5, 0), change("1.7.2007", 1, 0)};
    const auto t = BuildDefaultTimeline(rq, {zob("1.1.2006", "31.12.2006", 12), zob("1.1.2007", "31.12.2007", 11)}, changes);
    // The first rate row keeps its own start, 1.1.2006, although the request begins half a year
    // later: starts are not cut to DateFrom.
    EXPECT_EQ(inds(t), (std::vector<std::string>{"ZOB@01.01.2006", "PLC@01.07.2006", "EUR@01.01.2007", "ZOB@01.01.2007",
                                                  "PLC@01.01.2007", "PLC@01.01.2007"}));
    EXPECT_EQ(t[4].Opomba, "second day");
    // RekId does not count along the timeline: the row of 1.7.2006 stands earlier, yet the change
    // entered first has number 1.
    EXPECT_EQ(t[4].RekId, 1);
    EXPECT_EQ(t[5].RekId, 2);
    EXPECT_EQ(t[4].Znesek, 1);   // Dolg - Znesek
    EXPECT_EQ(t[5].Znesek, -1);
}

// No day of this request lies before 1.1.2007, so even a SIT request gets no EUR row.
TEST(TimelineOrder, DefaultChangeoverOnlyStrictlyAfterDateFrom) {
    DefaultRequest rq;
    rq.DateFrom = d("1.1.2007");
    rq.DateTo = d("30.6.2007");
    rq.Currency = "SIT";
    const auto t = BuildDefaultTimeline(rq, {zob("1.1.2007", "31.12.2007", 11)}, {});
    EXPECT_EQ(inds(t), (std::vector<std::string>{"ZOB@01.01.2007"}));
}

TEST(TimelineOrder, RevaluedDefaultRateThenRevaluationRowsOnOneDate) {
    DefaultRequest rq;
    rq.DateFrom = d("1.1.1995");
    rq.DateTo = d("31.12.1995");
    const auto t = BuildDefaultRevaluedTimeline(rq, {zob("1.1.1995", "31.12.1995", 20)}, {},
                                                {rob("1.1.1995", "31.7.1995", 1), rob("1.8.1995", "31.8.1995", 2),
                                                 rob("1.9.1995", "30.9.1995", 3)},
                                                {});
    // Revaluation rows only up to the one that covers 4.8.1995.
    EXPECT_EQ(inds(t), (std::vector<std::string>{"ZOB@01.01.1995", "ROB@01.01.1995", "ROB@01.08.1995"}));
    // A revaluation row carries its rate in VR and leaves MR at 0.
    EXPECT_EQ(t[1].VR, 1);
    EXPECT_EQ(t[1].MR, 0);
}

TEST(TimelineOrder, RevaluedContractualRThenTomThenChangeover) {
    ContractualRevaluedRequest rq;
    rq.RevalKind = 2;
    rq.DateFrom = d("1.7.1995");
    rq.DateTo = d("1.2.2007");
    const auto t = BuildContractualRevaluedTimeline(
        rq, {rob("1.7.1995", "31.7.1995", 3), rob("1.8.1995", "31.8.1995", 2.5), rob("1.9.1995", "30.9.1995", 2)},
        {tom("1.8.1995", "31.8.1995", 1.5, 19), tom("1.1.2007", "31.1.2007", 0.3, 3.6)}, {});
    // On 1.1.2007 the EUR row comes after the rate row here, the reverse of the default-interest
    // timeline. The revaluation row of 1.9.1995 is left out although the request runs to 2007.
    EXPECT_EQ(inds(t), (std::vector<std::string>{"ROB@01.07.1995", "ROB@01.08.1995", "TOM@01.08.1995", "TOM@01.01.2007",
                                                  "EUR@01.01.2007"}));
    // VR takes the monthly rate 1.5 of the TOM row, not its annual 19.
    EXPECT_EQ(t[2].VR, 1.5);
}

// ---- WPogTab ----

TEST(ContractualRateTable, ActualDaysRowAtStartAndAtEachChangeOfYearLength) {
    // Only the outer ends are cut to the requested dates. Since 2010 and 2011 get no row, the 2009
    // row ends on 31.12.2009 and the next starts in 2012, so DODAT must not be read as the day
    // before the next row.
    const auto rows = BuildContractualRateTable(DayCount(), d("1.7.2007"), d("1.7.2013"), 7.5);
    std::vector<std::string> starts;
    for (const auto& r : rows) starts.push_back(r.ODDAT.toString() + "-" + r.DODAT.toString());
    // 2007 (365), 2008 leap, 2009 follows a leap year, 2010 and 2011 like 2009, 2012 leap, 2013.
    EXPECT_EQ(starts, (std::vector<std::string>{"01.07.2007-31.12.2007", "01.01.2008-31.12.2008",
                                                "01.01.2009-31.12.2009", "01.01.2012-31.12.2012",
                                                "01.01.2013-01.07.2013"}));
    for (const auto& r : rows) EXPECT_EQ(r.STOPNJA, 7.5);
}

TEST(ContractualRateTable, FixedYearLengthOneRowToTheEndOfTheFirstYear) {
    // With a fixed 360-day year the length never changes, so no later row is needed, and the
    // single row stops at 31.12.2007 although the end asked for is 1.7.2013.
    const auto rows = BuildContractualRateTable(*DayCount::of(360), d("15.3.2007"), d("1.7.2013"), 7.5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ODDAT, d("15.3.2007"));
    EXPECT_EQ(rows[0].DODAT, d("31.12.2007"));
}

// ---- WRobrest ----

TEST(ShiftedRevaluationTable, EveryPeriodMovesOneMonthBack) {
    // The input is unsorted, and one period starts mid-month: 15.4. moves to 15.3. and keeps its
    // day, while its end is stretched to the month end. The shifted periods can therefore overlap,
    // as the last two do in April.
    const auto rows = BuildShiftedRevaluationTable({rob("1.5.2001", "31.5.2001", 5), rob("1.3.2001", "31.3.2001", 3),
                                                    rob("1.3.2000", "31.3.2000", 1), rob("1.4.2001", "30.4.2001", 4),
                                                    rob("15.4.2001", "14.5.2001", 6)});
    std::vector<std::string> periods;
    for (const auto& r : rows) periods.push_back(r.ODDAT.toString() + "-" + r.DODAT.toString());
    // Sorted by start; 31.3. -> 28.2./29.2. (shortened, kept); 30.4. -> 30.3. -> 31.3.;
    // 31.5. -> 30.4. (shortened, kept); 14.5. -> 14.4. -> 30.4.
    EXPECT_EQ(periods, (std::vector<std::string>{"01.02.2000-29.02.2000", "01.02.2001-28.02.2001",
                                                 "01.03.2001-31.03.2001", "15.03.2001-30.04.2001",
                                                 "01.04.2001-30.04.2001"}));
    // The rate travels with its period: the 3 entered for March 2001 now stands on February.
    EXPECT_EQ(rows[1].STOPNJA, 3);
}

TEST(RatesValidUntilTest, EndOfTheLastTomPeriodByStart) {
    // The row with the latest start decides, not the latest end or the list position: the January
    // row runs to 31.3., but the February row, listed first, gives 28.2.
    EXPECT_EQ(RatesValidUntil({tom("1.2.2007", "28.2.2007", 0, 0), tom("1.1.2007", "31.3.2007", 0, 0)}), d("28.2.2007"));
    EXPECT_FALSE(RatesValidUntil({}).has_value());
}

}  // namespace
}  // namespace orv::engines::test
