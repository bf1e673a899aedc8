// ZOM derived from the ECB's main refinancing rate, against the published half-years.
#include "Peers.h"
#include "rates/EcbZom.h"
#include "rates/RateCsv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::rates;
namespace fs = std::filesystem;

namespace {

std::vector<EcbObservation> fixture() {
    return parseEcbCsv(test::readBytes(fs::path(RATES_TEST_DATA) / "ecb-glavne-operacije.csv"));
}

// The published rows of the shipped table (2009 … 2025; the later ones are derived themselves).
std::map<long, double> shippedZom() {
    std::map<long, double> m;
    const RateCsv csv = readRateCsv(fs::path(OBRESTI_SOURCE_DATA) / "rates" / "ZOBREST.csv", "ZOBREST");
    for (const auto& row : csv.rows) m[row[0].asDate()->serial()] = row[2].asFloat();
    return m;
}

TEST(EcbZom, EveryHalfYearFrom2009To2025IsThePublishedRate) {
    const ZomDerivation d = deriveZom(fixture(), {}, Date::fromYmd(2025, 12, 31));
    const auto shipped = shippedZom();
    ASSERT_EQ(d.missing.size(), 34u);  // 17 years, two halves each
    for (const auto& row : d.missing) {
        ASSERT_TRUE(shipped.count(row.from.serial())) << row.from.toString();
        EXPECT_DOUBLE_EQ(row.zom, shipped.at(row.from.serial())) << row.from.toString();
        EXPECT_DOUBLE_EQ(row.zom, row.ecbRate + 8.0);
        EXPECT_LT(row.ecbDay, row.from);
    }
    EXPECT_EQ(d.missing.front().from, Date::fromYmd(2009, 1, 1));
    EXPECT_EQ(d.missing.back().to, Date::fromYmd(2025, 12, 31));
}

TEST(EcbZom, AChangeInsideAHalfYearDecidesOnlyTheNextOne) {
    // 12.06.2024 the rate fell from 4,50 to 4,25: the first half of 2024 keeps 12,50.
    const ZomDerivation d = deriveZom(fixture(), {}, Date::fromYmd(2024, 12, 31));
    ASSERT_GE(d.missing.size(), 2u);
    const DerivedZom& h1 = d.missing[d.missing.size() - 2];
    const DerivedZom& h2 = d.missing.back();
    EXPECT_EQ(h1.from, Date::fromYmd(2024, 1, 1));
    EXPECT_DOUBLE_EQ(h1.zom, 12.5);
    EXPECT_EQ(h1.ecbDay, Date::fromYmd(2023, 9, 20));
    EXPECT_EQ(h2.from, Date::fromYmd(2024, 7, 1));
    EXPECT_DOUBLE_EQ(h2.zom, 12.25);
    EXPECT_EQ(h2.ecbDay, Date::fromYmd(2024, 6, 12));
    EXPECT_EQ(derivedZomText(h2), "01.07.2024 – 31.12.2024: 12,25 % (izpeljano: ECB 4,25 % od 12.06.2024 + 8 odstotnih točk)");
}

TEST(EcbZom, RowsInTheTableAreNeitherDerivedNorChanged) {
    const std::vector<ExistingZom> existing{
        {Date::fromYmd(2009, 1, 1), Date::fromYmd(2024, 12, 31), 9.0},   // touches every half-year up to 2024
        {Date::fromYmd(2025, 1, 1), Date::fromYmd(2025, 6, 30), 11.0},   // the half-year exactly, another rate
    };
    const ZomDerivation d = deriveZom(fixture(), existing, Date::fromYmd(2025, 7, 1));
    ASSERT_EQ(d.missing.size(), 1u);
    EXPECT_EQ(d.missing[0].from, Date::fromYmd(2025, 7, 1));
    EXPECT_DOUBLE_EQ(d.missing[0].zom, 10.15);
    ASSERT_EQ(d.differing.size(), 1u);
    EXPECT_DOUBLE_EQ(d.differing[0].second.zom, 11.15);
    EXPECT_EQ(differingZomText(d.differing[0].first, d.differing[0].second),
              "Obstoječa vrstica 01.01.2025 – 30.06.2025: 11,00 %, izpeljana bi bila 11,15 %; ostane nespremenjena.");
}

TEST(EcbZom, AHalfYearThatHasNotBegunIsNotDerived) {
    const ZomDerivation d = deriveZom(fixture(), {}, Date::fromYmd(2025, 6, 30));
    EXPECT_EQ(d.missing.back().from, Date::fromYmd(2025, 1, 1));
}

TEST(EcbZom, ASeriesWithoutTheFixedRateYearsDerivesNothingBefore2009) {
    // Only the variable-tender years' neighbours: nothing before 2008-10-15 may decide a half-year.
    const auto d = deriveZom({{Date::fromYmd(2000, 6, 9), 4.25}}, {}, Date::fromYmd(2010, 1, 1));
    for (const auto& row : d.missing) EXPECT_GE(row.from, Date::fromYmd(2009, 1, 1));
}

TEST(EcbZom, AResponseOutsideTheDocumentedFormatIsRefused) {
    const std::string header = "KEY,FREQ,TIME_PERIOD,OBS_VALUE\n";
    const std::string good = "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-11,2.15\n";
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "prazen"},
        {"an error page", "<html><body>Service unavailable</body></html>\n", "manjka stolpec KEY"},
        {"no value column", "KEY,FREQ,TIME_PERIOD\nX,B,2025-06-11\n", "manjka stolpec OBS_VALUE"},
        {"header only", header, "nobene obrestne mere"},
        {"a day that is not a date", header + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-13-11,2.15\n", "neveljaven datum"},
        {"a monthly period", header + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06,2.15\n", "neveljaven datum"},
        {"a value that is not a number", header + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-11,NaN\n", "neveljavna obrestna mera"},
        {"an empty value", header + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-11,\n", "neveljavna obrestna mera"},
        {"a value no key rate has", header + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-11,215\n", "neveljavna obrestna mera"},
        {"a short line", header + good + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-12\n", "3 polj namesto 4"},
        {"two series", header + good + "FM.B.U2.EUR.4F.KR.DFR.LEV,B,2025-06-11,2.00\n", "druga časovna vrsta"},
        {"an open quote", header + "\"FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-11,2.15\n", "vrstica 2"},
        {"one day, two rates", header + good + "FM.B.U2.EUR.4F.KR.MRR_FR.LEV,B,2025-06-11,2.40\n", "dve različni"},
    };
    for (const auto& c : cases) {
        try {
            parseEcbCsv(c.text);
            ADD_FAILURE() << c.what << " was read";
        } catch (const EcbFormatError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.reason)) << c.what;
        }
    }
    EXPECT_EQ(parseEcbCsv(header + good).size(), 1u);
}

}  // namespace
