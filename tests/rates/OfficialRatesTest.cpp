// Rows of TOM, ROBREST and ZOBREST from the publishers' PxWeb tables, read from answers recorded
// in the shapes the two servers answer (JSON-stat and CSV): the months the installation ships
// must come out the same, the default rate before 2007 by the law in force, broken answers
// refused; and the acceptance into a real shared database in one transaction.
#include "Peers.h"
#include "TempDir.h"
#include "rates/OfficialFetch.h"
#include "rates/OfficialRows.h"
#include "rates/RateCoverage.h"
#include "rates/RateCsv.h"
#include "rates/ZomByLaw.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using namespace orv;
using namespace orv::rates;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

// Returns a recorded answer as raw bytes, so the tests can cut, extend or corrupt the text before
// it reaches the reader, and no network is involved.
std::string answer(const std::string& name) { return test::readBytes(fs::path(RATES_TEST_DATA) / "official" / name); }

// Starts from the source's own defaults and replaces only the format. The format is not checked
// here, which lets the refusal test pass in one that the reader does not support.
PxWebSettings settingsFor(OfficialSource s, const std::string& format) {
    PxWebSettings p = defaultPxWebSettings(officialSection(s));
    p.format = format;
    return p;
}

// The metadata comes from the same JSON recording whichever format is asked for; only the data
// answer changes. Any format other than "csv" gets the JSON-stat recording, so a new format needs
// a recording and a branch of its own here.
OfficialRates surs(const std::string& format) {
    return officialRatesFrom(OfficialSource::Surs, settingsFor(OfficialSource::Surs, format), answer("surs-H287S-metapodatki.json"),
                             answer(format == "csv" ? "surs-H287S.csv" : "surs-H287S.json"));
}
OfficialRates bsi(const std::string& format) {
    return officialRatesFrom(OfficialSource::Bsi, settingsFor(OfficialSource::Bsi, format), answer("bsi-I2_92S-metapodatki.json"),
                             answer(format == "csv" ? "bsi-I2_92S.csv" : "bsi-I2_92S.json"));
}

Date d(int y, int m, int day) { return Date::fromYmd(y, m, day); }

// Matches on the table and the exact first day of the row, not on a day within its period: with a
// row from 5.8.1995 to 31.8.1995, asking for 10.8.1995 gives null. The pointer refers to an
// element of the caller's vector, so that vector must stay alive and unchanged while the result is
// used, and a temporary must not be passed if the pointer is kept.
const OfficialRow* rowAt(const std::vector<OfficialRow>& rows, RateTable t, Date from) {
    for (const auto& r : rows)
        if (r.table == t && r.from == from) return &r;
    return nullptr;
}

// The shared database of an installation from the shipped data/.
struct Installed {
    // Declared before db on purpose: members are destroyed in reverse order, so the database
    // object goes first and the directory object that holds its path goes last.
    test::TempDir root;
    std::unique_ptr<store::Database> db;
    Installed() {
        // Provisioning has to come before the open, because the shared database is opened from the
        // directory that this step fills. Each Installed has its own root, so rows written by one
        // test are not seen by another.
        records::provisionInstallation(root / "Delovna", root / "Skupna", fs::path(OBRESTI_SOURCE_DATA));
        db = store::Database::open(root / "Skupna", store::DatabaseKind::Shared);
    }
};

// Runs the same checks for both answer formats against one database. Planning only compares and
// nothing is inserted here, so the second format meets the same existing rows as the first.
TEST(OfficialRates, TheStatisticsOfficeAgreesWithEveryShippedMonthAndOffersOnlyTheOthers) {
    const RateCsv shipped = readRateCsv(fs::path(OBRESTI_SOURCE_DATA) / "rates" / "TOM.csv", "TOM");
    ASSERT_FALSE(shipped.rows.empty());
    Installed inst;
    std::vector<OfficialRow> first;
    for (const std::string format : {"json-stat", "csv"}) {
        SCOPED_TRACE(format);
        const OfficialRates rates = surs(format);
        EXPECT_TRUE(rates.notes.empty()) << rates.notes.front();
        // Six months of 2003, 22 full years from 2004 to 2025 and three months of 2026: 6 + 264 +
        // 3 = 273. A longer recording changes this number and the one in the check of the missing
        // rows below.
        ASSERT_EQ(rates.rows.size(), 273u);  // 2003M07 … 2026M03
        const OfficialPlan plan = planOfficialRows(rates.rows, readExistingRows(*inst.db));
        EXPECT_TRUE(plan.differing.empty()) << differingRowText(plan.differing.front().first, plan.differing.front().second);
        EXPECT_EQ(plan.agreeing.size(), shipped.rows.size());  // every shipped month, with both its rates
        // With no differing row, every offered row is either agreeing or missing, so the two
        // counts must add up to 273.
        EXPECT_EQ(plan.missing.size(), 273u - shipped.rows.size());
        for (const auto& r : plan.missing) {
            EXPECT_EQ(r.table, RateTable::Tom);
            EXPECT_EQ(r.source, "SURS");
            EXPECT_EQ(r.from.day(), 1);
            EXPECT_EQ(r.to, d(r.from.year(), r.from.month(), Date::daysInMonth(r.from.year(), r.from.month())));
        }
        // the one month published without its annual rate: computed, and said so
        const OfficialRow* june = rowAt(plan.missing, RateTable::Tom, d(2010, 6, 1));
        // The assertion guards the dereferences that follow, since rowAt gives null when the row
        // is absent. The annual rate comes from 0,10 % a month over 30 of 365 days: 1.001^(365/30)
        // − 1 is about 1,22 %.
        ASSERT_TRUE(june);
        EXPECT_TRUE(june->derived);
        EXPECT_DOUBLE_EQ(*june->annual, 1.22);
        EXPECT_EQ(officialRowText(*june), "TOM 01.06.2010 – 30.06.2010: 0,10 % mesečno, 1,22 % letno (SURS; izpeljano: letna iz mesečne, "
                                          "konformno z dejanskim številom dni)");
        const OfficialRow* july = rowAt(plan.missing, RateTable::Tom, d(2010, 7, 1));
        ASSERT_TRUE(july);
        EXPECT_FALSE(july->derived);
        // The first pass keeps its rows as the reference for the second. This relies on the rows
        // not being empty, which the count of 273 has already ensured.
        if (first.empty()) first = rates.rows;
        else {
            ASSERT_EQ(rates.rows.size(), first.size());  // both formats give the same rows
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(rates.rows[i].from, first[i].from);
                EXPECT_DOUBLE_EQ(rates.rows[i].rate, first[i].rate);
                EXPECT_EQ(rates.rows[i].annual, first[i].annual);
            }
        }
    }
}

// Feeds single months straight into sursRows, past the PxWeb parsing, to pin the annual rule: (1 +
// monthly/100) raised to days in the year over days in the month. For April 2012, a leap year,
// 1.002^(366/30) gives 2,47 %, while May with its 31 days gives 2,39 % from the same monthly rate.
TEST(OfficialRates, TheAnnualTomFollowsTheOfficesRuleAndAPublishedOneThatDisagreesIsNotOffered) {
    // published pairs (SOURCES.md) and what the rule must give; leap-year 2012 included
    struct Case {
        // An empty published value leaves the month out of the "Letna" series altogether; it is
        // not entered as zero.
        int year, month;
        double monthly;
        std::optional<double> published;
        std::optional<double> offered;  // nullopt: not offered
    };
    const Case cases[] = {
        {2011, 11, 0.2, 2.46, 2.46}, {2012, 4, 0.2, 2.47, 2.47}, {2012, 5, 0.2, 2.39, 2.39}, {2014, 2, 0.2, 2.64, 2.64},
        {2022, 8, 0.9, 11.13, 11.13}, {2025, 3, 0.1, 1.18, 1.18}, {2025, 12, 0.2, 2.50, std::nullopt}, {2012, 2, 0.2, std::nullopt, 2.55},
        {2020, 5, -0.1, std::nullopt, -1.17},
    };
    for (const auto& c : cases) {
        std::map<std::string, MonthlySeries> series;
        series["Mesecna"][monthKey(c.year, c.month)] = c.monthly;
        if (c.published) series["Letna"][monthKey(c.year, c.month)] = *c.published;
        const OfficialRates r = sursRows(series);
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        // A disagreement drops the month entirely: neither the published annual rate nor the
        // computed one is offered, and a single note says why. For December 2025 the rule gives
        // 1.002^(365/31), which is 2,38 % against the published 2,50 %. The expected text below
        // belongs to that one case, so a second refused case would need its own text in the table.
        if (!c.offered) {
            EXPECT_TRUE(r.rows.empty());
            ASSERT_EQ(r.notes.size(), 1u);
            EXPECT_THAT(r.notes[0], HasSubstr("objavljena letna 2,50 %, iz mesečne 0,20 % po pravilu 2,38 %"));
            continue;
        }
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(*r.rows[0].annual, *c.offered);
        // A row counts as derived exactly when the annual rate had to be computed; a published
        // rate that agrees with the rule keeps the row marked as published.
        EXPECT_EQ(r.rows[0].derived, !c.published);
    }
}

// Spot-checks rows around each change of the law, then checks the whole set by counts and by
// coverage. The spot checks alone would not notice a lost month, a duplicate or an overlap
// elsewhere.
TEST(OfficialRates, TheArchiveGivesTomAndRAsPublishedAndTheDefaultRateByTheLawInForce) {
    for (const std::string format : {"json-stat", "csv"}) {
        SCOPED_TRACE(format);
        const OfficialRates rates = bsi(format);
        EXPECT_TRUE(rates.notes.empty()) << rates.notes.front();
        const auto& rows = rates.rows;
        // The expected dates matter as much as the rates: where a regime changes within a month,
        // the month is split. August 1995 therefore starts on the 5th at 17.79 + 1.8 × 10.00 =
        // 35.79, and June 2003 gives two rows, up to the 27th and from the 28th.
        struct Expect {
            RateTable table;
            Date from, to;
            double rate;
            bool derived;
            const char* basis;  // a part of it
        };
        const Expect expected[] = {
            // inside the revaluation window only the real part on top of R
            {RateTable::Zobrest, d(1992, 3, 28), d(1993, 3, 12), 30.0, true, "UL RS 14/1992"},
            {RateTable::Zobrest, d(1993, 3, 13), d(1995, 8, 4), 25.0, true, "UL RS 13/1993"},
            // from 5.8.1995 the nominal rate: TOM + 1,8 × discount rate, where the archive does not publish it
            {RateTable::Zobrest, d(1995, 8, 5), d(1995, 8, 31), 35.79, true, "letna TOM 17,79 % + 1,8 × eskontna stopnja 10,00 %"},
            {RateTable::Zobrest, d(1996, 5, 1), d(1996, 5, 31), 29.16, true, "ZPOMZO, UL RS 45/1995"},
            {RateTable::Zobrest, d(1997, 3, 1), d(1997, 3, 31), 27.84, false, ""},
            // 2002 not published: annual TOM + 13,5
            {RateTable::Zobrest, d(2002, 4, 1), d(2002, 4, 30), 18.48, true, "13,5 odstotne točke (ZPOMZO-A, UL RS 109/2001)"},
            // June 2003 cut where ZPOMZO-1 came into force
            {RateTable::Zobrest, d(2003, 6, 1), d(2003, 6, 27), 17.21, true, "ZPOMZO-A"},
            {RateTable::Zobrest, d(2003, 6, 28), d(2003, 6, 30), 17.0, true, "ZPOMZO-1, UL RS 56/2003"},
            {RateTable::Zobrest, d(2003, 7, 1), d(2003, 7, 31), 17.0, false, ""},
            {RateTable::Robrest, d(1992, 3, 1), d(1992, 3, 31), 6.2, false, ""},
            {RateTable::Tom, d(1996, 5, 1), d(1996, 5, 31), 0.9, false, ""},
            {RateTable::Tom, d(1992, 3, 1), d(1992, 3, 31), 5.8, true, "letna iz mesečne"},  // annual not in the archive
        };
        for (const auto& e : expected) {
            SCOPED_TRACE(std::string(rateTableName(e.table)) + " " + e.from.toString());
            const OfficialRow* r = rowAt(rows, e.table, e.from);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->to, e.to);
            EXPECT_DOUBLE_EQ(r->rate, e.rate);
            EXPECT_EQ(r->derived, e.derived);
            EXPECT_THAT(r->basis, HasSubstr(e.basis));
            EXPECT_EQ(r->source, "Banka Slovenije");
        }
        // Counts by adding the result of each comparison, 1 for a row of the table and 0
        // otherwise. The expected 44 is three full years and eight months, and 192 is sixteen
        // years of twelve months.
        size_t r = 0, tom = 0;
        for (const auto& row : rows) {
            EXPECT_LT(row.to, d(2007, 1, 1));  // the archive ends with the tolar
            r += row.table == RateTable::Robrest;
            tom += row.table == RateTable::Tom;
        }
        EXPECT_EQ(r, 44u);     // 1992M01 … 1995M08: August for its first four days
        EXPECT_EQ(tom, 192u);  // 1991 … 2006
        EXPECT_FALSE(rowAt(rows, RateTable::Zobrest, d(1995, 8, 1)));  // the window's row runs to 4.8.
        // the ZOM rows join without a gap or an overlap from 28.3.1992 to 31.12.2006
        std::vector<ExistingRow> zom;
        for (const auto& row : rows)
            if (row.table == RateTable::Zobrest) zom.push_back({row.table, row.from, row.to, row.rate, {}});
        const Coverage c = coverageOf(zom, RateTable::Zobrest);
        // One covered period means that no day is missing between the first and the last row.
        // Coverage also merges overlapping rows, so it cannot show an overlap by itself; the ends
        // of the split months are pinned in the table above.
        ASSERT_EQ(c.covered.size(), 1u);
        EXPECT_EQ(c.covered[0], (Period{d(1992, 3, 28), d(2006, 12, 31)}));
        // The existing rows given here are the archive's own default rates, without any TOM or
        // ROBREST row, so only the ZOBREST rows can agree, and each of them must.
        const OfficialPlan plan = planOfficialRows(rows, zom);  // nothing offered twice
        EXPECT_EQ(plan.agreeing.size(), zom.size());
    }
}

// The archive's series in two tables (obresti.ini: Tabela=A.px;B.px) give what one table gives;
// without the second, ZOM 1995-2001 lacks the discount rate and the missing values are named.
TEST(OfficialRates, TheArchiveInTwoTablesGivesTheSameRowsAndAMissingTableIsNamed) {
    const PxWebSettings s = settingsFor(OfficialSource::Bsi, "json-stat");
    const std::string metaA = answer("bsi-del-tom-r-metapodatki.json"), dataA = answer("bsi-del-tom-r.json");
    const std::string metaB = answer("bsi-del-zom-metapodatki.json"), dataB = answer("bsi-del-zom.json");
    const OfficialRates one = bsi("json-stat");
    const OfficialRates two = officialRatesFrom(OfficialSource::Bsi, s, {{metaA, dataA}, {metaB, dataB}});
    EXPECT_TRUE(two.notes.empty()) << two.notes.front();
    ASSERT_EQ(two.rows.size(), one.rows.size());
    // Compares the printed form, which carries the period, the rates and the source with its
    // derivation. The order of the rows has to match too, so splitting the series over two tables
    // may not reorder them.
    for (size_t i = 0; i < one.rows.size(); ++i) EXPECT_EQ(officialRowText(two.rows[i]), officialRowText(one.rows[i]));

    const OfficialRates half = officialRatesFrom(OfficialSource::Bsi, s, {{metaA, dataA}});
    std::string notes;
    for (const auto& n : half.notes) notes += n + "\n";
    EXPECT_THAT(notes, HasSubstr("Tabela nima vrednosti »Eskontna stopnja« (Vrednost.Eskontna v razdelku [BSI] datoteke obresti.ini)."));
    EXPECT_THAT(notes, HasSubstr("»Predpisana obrestna mera zamudnih obresti« (Vrednost.ZOM"));
    EXPECT_FALSE(rowAt(half.rows, RateTable::Zobrest, d(1996, 5, 1)));              // TOM + 1,8 × discount rate needs the rate
    EXPECT_TRUE(rowAt(half.rows, RateTable::Zobrest, d(2002, 4, 1))->derived);       // TOM + 13,5 does not
    EXPECT_TRUE(rowAt(half.rows, RateTable::Robrest, d(1992, 3, 1)));
    // The setting is split at semicolons, the spaces around each name are trimmed, and the blank
    // part between the two semicolons is dropped instead of becoming a table without a name.
    EXPECT_EQ(PxWebSettings{.table = " A.px ; ;B.px"}.tables(), (std::vector<std::string>{"A.px", "B.px"}));
}

// Gives bsiRows hand-made series with one or two months for each situation. The two full months
// use the same inputs, 12 + 1.8 × 10 = 30, and differ only in the published rate: 30 agrees
// silently, while 40 is kept as published and reported in a note.
TEST(OfficialRates, WhatTheLawCannotDecideIsNotDerivedAndIsSaid) {
    std::map<std::string, MonthlySeries> series;
    series["TOM"][monthKey(1996, 1)] = 1.0;  // no discount rate, no annual TOM published
    series["TOM"][monthKey(2002, 1)] = 0.5;
    series["ZOM"][monthKey(1997, 1)] = 30.0;
    series["TOMLetna"][monthKey(1997, 1)] = 12.0;
    series["Eskontna"][monthKey(1997, 1)] = 10.0;  // by law 30,00: agrees
    series["ZOM"][monthKey(1998, 1)] = 40.0;
    series["TOMLetna"][monthKey(1998, 1)] = 12.0;
    series["Eskontna"][monthKey(1998, 1)] = 10.0;  // by law 30,00: the published one is offered, the difference said
    const OfficialRates r = bsiRows(series);
    EXPECT_FALSE(rowAt(r.rows, RateTable::Zobrest, d(1996, 1, 1)));
    const OfficialRow* jan2002 = rowAt(r.rows, RateTable::Zobrest, d(2002, 1, 1));
    ASSERT_TRUE(jan2002);
    // Only the monthly TOM is given, so its annual rate is computed first: 1.005^(365/31) − 1 is
    // about 6,05 %, and with 13.5 added the result is 19,55 %. The sum is rounded once, at the
    // end. The expectation calls conformalAnnual itself, so it checks how the parts are combined
    // and not that formula.
    EXPECT_DOUBLE_EQ(jan2002->rate, round2(conformalAnnual(0.5, 2002, 1) + 13.5));
    EXPECT_THAT(jan2002->basis, HasSubstr("letna TOM iz mesečne"));
    ASSERT_TRUE(rowAt(r.rows, RateTable::Zobrest, d(1998, 1, 1)));
    EXPECT_DOUBLE_EQ(rowAt(r.rows, RateTable::Zobrest, d(1998, 1, 1))->rate, 40.0);
    std::string notes;
    for (const auto& n : r.notes) notes += n + "\n";
    EXPECT_THAT(notes, HasSubstr("ZOM za 01.1998: objavljena 40,00 %, po zakonu bi bila 30,00 %"));
    EXPECT_THAT(notes, Not(HasSubstr("ZOM za 01.1997")));
    EXPECT_THAT(notes, HasSubstr("arhiv nima letne TOM ali eskontne stopnje"));
    // The months without a published rate are reported as one range instead of 42 separate notes:
    // six months of 2003 and three full years.
    EXPECT_THAT(notes, HasSubstr("42 mesecev, 07.2003 – 12.2006"));  // the 17 % regime, nothing published
}

// Each case spoils one thing and keeps the rest valid, so a refusal can be traced to that one
// cause. A partial answer is different: if what it holds is well formed, its rows are read.
TEST(OfficialRates, BrokenPartialAndOversizedAnswersAreRefusedOrReadForWhatTheyHold) {
    const std::string meta = answer("surs-H287S-metapodatki.json");
    const std::string json = answer("surs-H287S.json");
    const std::string csv = answer("surs-H287S.csv");
    std::string twoValues = csv;  // the same month twice with two different rates
    twoValues += "\"2003M07\",0.9,11.35\r\n";
    std::string wrongCount = json;
    // The offset 9 is the length of the searched text, so the extra number lands just inside the
    // array. The JSON stays valid and only the count of values no longer fits the cells.
    wrongCount.replace(wrongCount.find("\"value\":[") + 9, 0, "0.1,");
    struct Case {
        const char* what;
        std::string format, metadata, data;
        const char* error;  // a part of the refusal; null when read
        size_t rows;
    };
    // The oversized answer is one byte over the limit and consists of spaces, which is not valid
    // JSON either; expecting the message about size means the limit has to be checked before
    // parsing. The last case is cut just before July 2004, which leaves July 2003 to June 2004,
    // twelve rows.
    const Case cases[] = {
        {"truncated JSON-stat", "json-stat", meta, json.substr(0, json.size() / 2), "ni veljaven JSON", 0},
        {"truncated metadata", "json-stat", meta.substr(0, 200), json, "ni veljaven JSON", 0},
        {"more values than cells", "json-stat", meta, wrongCount, "", 0},
        {"an HTML error page", "csv", meta, "<html><body>503 Service Unavailable</body></html>", "", 0},
        {"the same month twice", "csv", meta, twoValues, "dve različni vrednosti", 0},
        {"oversized", "json-stat", meta, std::string(PxMaxAnswerBytes + 1, ' '), "prevelik", 0},
        {"an unknown format", "xlsx", meta, json, "ni podprta", 0},
        {"metadata without the values", "json-stat", answer("bsi-I2_92S-metapodatki.json"), json, "nima nobene od vrednosti", 0},
        {"only the first year", "csv", meta, csv.substr(0, csv.find("\"2004M07\"")), nullptr, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PxWebSettings s = settingsFor(OfficialSource::Surs, c.format);
        if (!c.error) {
            EXPECT_EQ(officialRatesFrom(OfficialSource::Surs, s, c.metadata, c.data).rows.size(), c.rows);
            continue;
        }
        // Reading without an exception is a failure. An exception of another type is not caught
        // here, so it fails the test and ends the loop before the remaining cases.
        try {
            officialRatesFrom(OfficialSource::Surs, s, c.metadata, c.data);
            ADD_FAILURE() << "read";
        } catch (const PxFormatError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }
}

// Follows two acceptances into one database, and the order matters: a refused insert first, then
// the Office's rows, then a fresh plan for the archive, because the first archive plan was made
// before the Office's rows were there.
TEST(OfficialRates, AcceptedRowsAreWrittenInOneTransactionAndNeverOverAnotherRow) {
    Installed inst;
    // The leading :: is needed because the local variable is already in scope in its own
    // initializer and would hide the function of the same name.
    const OfficialPlan surs = planOfficialRows(::surs("json-stat").rows, readExistingRows(*inst.db));
    const OfficialPlan archive = planOfficialRows(bsi("json-stat").rows, readExistingRows(*inst.db));
    ASSERT_FALSE(surs.missing.empty());
    ASSERT_FALSE(archive.missing.empty());
    const auto before = readExistingRows(*inst.db).size();

    // another workstation meanwhile writes a row over the last one offered: nothing is written
    const OfficialRow& last = archive.missing.back();
    // Collides with the last offered row, so rows written one by one would already be in place
    // when the conflict is found. The count of before + 1 shows that only this foreign row remains
    // and the whole batch was given up.
    inst.db->insert("ZOBREST", {{"ODDAT", store::Value(last.from)}, {"DODAT", store::Value(last.to)}, {"STOPNJA", store::Value(1.0)}});
    EXPECT_THROW(insertOfficialRows(*inst.db, archive.missing), std::runtime_error);
    EXPECT_EQ(readExistingRows(*inst.db).size(), before + 1);

    insertOfficialRows(*inst.db, surs.missing);
    // the archive's TOM from July 2003 are the Office's months: they agree, and no row is offered twice
    const OfficialPlan again = planOfficialRows(bsi("json-stat").rows, readExistingRows(*inst.db));
    // The one differing row is the foreign ZOBREST row with its rate of 1.0. It is reported as a
    // difference and not offered again, so it stays in the database and accounts for the + 1 in
    // the final count.
    EXPECT_TRUE(again.differing.size() == 1 && again.differing[0].first.table == RateTable::Zobrest) << again.differing.size();
    size_t tomAgreeing = 0;
    for (const auto& r : again.agreeing) tomAgreeing += r.table == RateTable::Tom;
    EXPECT_EQ(tomAgreeing, 42u);  // 2003M07 … 2006M12
    insertOfficialRows(*inst.db, again.missing);
    const auto after = readExistingRows(*inst.db);
    EXPECT_EQ(after.size(), before + 1 + surs.missing.size() + again.missing.size());
    // Planning again from the other format finds nothing left to offer, so accepting is repeatable
    // and does not depend on which format was read.
    EXPECT_TRUE(planOfficialRows(bsi("csv").rows, after).missing.empty());
    EXPECT_TRUE(coverageOf(after, RateTable::Zobrest).holes.empty());
    const Coverage tom = coverageOf(after, RateTable::Tom);
    ASSERT_EQ(tom.covered.size(), 1u);
    // Neither source covers this span alone: the archive ends with 2006 and the Office's months
    // begin in July 2003. Together they must join into one period without a hole.
    EXPECT_EQ(tom.covered[0], (Period{d(1991, 1, 1), d(2026, 3, 31)}));
}

// The rows are given out of order, one lies inside another, and one belongs to a different table.
// April and May 2012 join because 1 May directly follows 30 April. The ZOBREST row spans 2000 to
// 2030 and would close the hole if the table were not filtered.
TEST(OfficialRates, CoverageJoinsAdjacentRowsAndNamesTheHoles) {
    auto row = [](Date a, Date b) { return ExistingRow{RateTable::Tom, a, b, 0.2, {}}; };
    const Coverage c = coverageOf({row(d(2012, 5, 1), d(2012, 5, 31)), row(d(2011, 11, 1), d(2011, 11, 30)), row(d(2012, 4, 1), d(2012, 4, 30)),
                                   row(d(2012, 4, 15), d(2012, 4, 30)), ExistingRow{RateTable::Zobrest, d(2000, 1, 1), d(2030, 1, 1), 1, {}}},
                                  RateTable::Tom);
    EXPECT_EQ(c.covered, (std::vector<Period>{{d(2011, 11, 1), d(2011, 11, 30)}, {d(2012, 4, 1), d(2012, 5, 31)}}));
    // A hole lies between two covered periods; the time before the first row and after the last
    // one is not reported.
    EXPECT_EQ(c.holes, (std::vector<Period>{{d(2011, 12, 1), d(2012, 3, 31)}}));
    EXPECT_TRUE(coverageOf({}, RateTable::Robrest).covered.empty());
}

// A year on its own is accepted with month 0, which marks a yearly value, and surrounding spaces
// are ignored. A month outside 1 to 12, a month of one digit and a quarter give no value instead
// of a guess.
TEST(OfficialRates, MonthCodesOfBothPublishers) {
    struct Case {
        const char* code;
        std::optional<YearMonth> ym;
    };
    const Case cases[] = {{"2024M03", YearMonth{2024, 3}}, {"1995-08", YearMonth{1995, 8}}, {"08.1995", YearMonth{1995, 8}},
                          {"1995/12", YearMonth{1995, 12}}, {" 2006 ", YearMonth{2006, 0}}, {"1995-13", std::nullopt},
                          {"8.1995", std::nullopt},        {"1995Q1", std::nullopt},       {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseMonthCode(c.code), c.ym) << c.code;
}

}  // namespace
