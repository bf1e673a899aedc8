/*
 * Checks which days of a period have no rate row, first on bare intervals and then through the
 * choice of tables each calculation kind makes. uncovered() takes the rows and a period with both
 * ends included. coverageGaps() takes a RateSet and a calculation and returns gaps that carry
 * their table's name, and coverageWarning() turns one gap into the Slovenian message. Most gap
 * lists are flattened to a string, so one comparison fixes their number, order and bounds.
 */
#include "calc/Coverage.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::calc;

namespace {
Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }
std::string show(const std::vector<Interval>& v) {
    std::string s;
    for (const auto& i : v) s += i.from.toIso() + ".." + i.to.toIso() + " ";
    return s;
}
}  // namespace

TEST(Coverage, FindsHolesBeforeBetweenAndAfterTheRows) {
    // The rows are out of date order, so uncovered() may not rely on sorted input. The first two
    // meet at 30 June and 1 July 2007 without a gap.
    const std::vector<Interval> rows{{d(2007, 7, 1), d(2007, 12, 31)}, {d(2007, 1, 1), d(2007, 6, 30)}, {d(2008, 3, 1), d(2008, 3, 31)}};
    struct Case {
        Date from, to;
        const char* gaps;
    };
    const Case cases[] = {
        {d(2007, 1, 1), d(2007, 12, 31), ""},
        {d(2006, 12, 1), d(2007, 1, 5), "2006-12-01..2006-12-31 "},
        {d(2007, 12, 31), d(2008, 4, 2), "2008-01-01..2008-02-29 2008-04-01..2008-04-02 "},
        {d(2009, 1, 1), d(2009, 1, 1), "2009-01-01..2009-01-01 "},
        {d(2008, 3, 31), d(2008, 3, 31), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(show(uncovered(rows, c.from, c.to)), c.gaps) << c.from.toIso();
}

TEST(Coverage, EachKindAsksForTheTablesItUses) {
    RateSet rates;
    rates.zobrest.push_back({d(2007, 1, 1), d(2026, 12, 31), 10.0, {}, {}, {}});
    rates.tom.push_back({d(2002, 1, 1), d(2002, 12, 31), 0.5, {}, 6.0, {}});
    // kind 1 from 2005: ZOM missing before 2007
    auto g = coverageGaps(rates, {Kind::Default, d(2005, 1, 1), d(2010, 1, 1)});
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].table, "ZOBREST");
    EXPECT_EQ(g[0].to, d(2006, 12, 31));
    EXPECT_EQ(coverageWarning(g[0]), "Opozorilo: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.2005 do 31.12.2006. Izračun za to obdobje ni zanesljiv.");
    // kind 2 over the revaluation window with ZOM-TOM up to 27.6.2003: R over the window, TOM from 2003
    g = coverageGaps(rates, {Kind::DefaultRevalued, d(1995, 1, 1), d(2008, 1, 1), true, true});
    std::string seen;
    for (const auto& x : g) seen += x.table + " " + x.from.toIso() + ".." + x.to.toIso() + "; ";
    EXPECT_EQ(seen, "ZOBREST 1995-01-01..2006-12-31; ROBREST 1995-01-01..1995-08-04; TOM 2003-01-01..2003-06-27; ");
    // kind 3 needs no table; kind 4 by R then TOM
    EXPECT_TRUE(coverageGaps(rates, {Kind::Contractual, d(1990, 1, 1), d(2030, 1, 1)}).empty());
    // The ten days straddle the step from R to TOM: four fall to ROBREST, up to 4 August, and six
    // to TOM.
    g = coverageGaps(rates, {Kind::ContractualRevalued, d(1995, 8, 1), d(1995, 8, 10), false, false, 2});
    seen.clear();
    for (const auto& x : g) seen += x.table + " " + x.from.toIso() + ".." + x.to.toIso() + "; ";
    EXPECT_EQ(seen, "ROBREST 1995-08-01..1995-08-04; TOM 1995-08-05..1995-08-10; ");
}
