#include "TempDir.h"
#include "calc/DebtChanges.h"
#include "core/InputFile.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace orv;

namespace {
std::filesystem::path write(const test::TempDir& dir, const std::string& text) {
    const auto p = dir / "spremembe.csv";
    std::ofstream(p, std::ios::binary) << text;
    return p;
}
}  // namespace

TEST(DebtChangeCsv, ReadsQuotedFieldsSlovenianAmountsAndKeepsEntryOrder) {
    test::TempDir dir;
    const auto f = write(dir, "\xEF\xBB\xBF" "Datum;Znesek;Dolg;Valuta;Opomba\r\n"
                              "31.12.2006;\"1.000,50\";;SIT;\"Plačilo; \"\"prvo\"\"\"\r\n"
                              "\r\n"
                              "2006-03-01;;250.25;SIT;\"dve\nvrstici\"\n"
                              "1.3.2006;0;0;;\n");
    const auto rows = calc::readDebtChangeCsv(f, "SIT");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Datum, Date::fromYmd(2006, 12, 31));
    EXPECT_DOUBLE_EQ(rows[0].Znesek, 1000.5);
    EXPECT_DOUBLE_EQ(rows[0].Dolg, 0.0);
    EXPECT_EQ(rows[0].Opomba, "Plačilo; \"prvo\"");
    EXPECT_DOUBLE_EQ(rows[1].Dolg, 250.25);
    EXPECT_EQ(rows[1].Opomba, "dve\nvrstici");
    EXPECT_EQ(rows[2].Datum, Date::fromYmd(2006, 3, 1));  // a later line stays later, whatever its date
    EXPECT_FALSE(rows[2].Opomba);
}

TEST(DebtChangeCsv, NamesTheLineOfAMalformedRecord) {
    struct Case {
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"Datum;Znesek\n", 1, "glava"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;1;0;EUR;x\n2.1.2007;1;0;EUR\n", 3, "pričakovanih 5 polj"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n31.2.2007;1;0;EUR;\n", 2, "Datum ni pravilen!"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n;1;0;EUR;\n", 2, "Datum ne sme biti prazen!"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;ena;0;EUR;\n", 2, "neveljaven znesek"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;1;0;EUR;\"odprt\n", 2, "narekovaj ni zaprt"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;1;0;EURO;\n", 2, "valuta"},
        // not UTF-8, so code page 1250, which has no character for 0x81
        {"Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;1;0;EUR;pla\xE8ilo\n2.1.2007;1;0;EUR;\x81\n", 3, "bajt 0x81 ni znak ne v UTF-8 ne v kodni strani 1250"},
        {"Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;1;0;EUR;\"dve\nvrstici\"\n2.1.2007;1;0;EUR;\x98\n", 4, "bajt 0x98"},
        // the mark says UTF-8, so a cp1250 letter after it is an error, not a guess
        {"\xEF\xBB\xBF" "Datum;Znesek;Dolg;Valuta;Opomba\n1.1.2007;1;0;EUR;pla\xE8ilo\n", 2, "bajt 0xE8 ni del znaka UTF-8"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        try {
            calc::readDebtChangeCsv(write(dir, c.text), "EUR");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const calc::DebtChangeFileError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("vrstica " + std::to_string(c.line)), std::string::npos) << e.what();
        }
    }
}

TEST(DebtChangeCsv, ReadsCodePage1250WhenTheFileIsNotUtf8) {
    struct Case {
        const char* name;
        std::string bytes;  // the note as the file holds it
    };
    const Case cases[] = {
        {"utf8", "Pla\xC4\x8Dilo \xC5\xA1ole \xC5\xBD"},
        {"cp1250", "Pla\xE8ilo \x9Aole \x8E"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto rows = calc::readDebtChangeCsv(write(dir, "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;100;0;EUR;" + c.bytes + "\n"), "EUR");
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].Opomba, "Plačilo šole Ž") << c.name;
    }
}

// The window labels each change by its tab's currency rule; a file may name that currency or
// none, nothing else.
TEST(DebtChangeCsv, TakesOnlyTheCurrencyTheWindowWouldGiveTheChange) {
    struct Case {
        const char* currency;  // of the calculation
        const char* line;
        const char* label;     // nullptr: refused on line 2
    };
    const Case cases[] = {
        {"EUR", "1.3.2011;1;0;;", "EUR"},
        {"EUR", "1.3.2011;1;0;eur;", "EUR"},
        {"EUR", "1.3.2011;1;0;USD;", nullptr},   // no foreign currency in a default-interest calculation
        {"EUR", "1.3.2005;1;0;SIT;", nullptr},   // a euro calculation labels even an old change EUR
        {"SIT", "31.12.2006;1;0;;", "SIT"},
        {"SIT", "31.12.2006;1;0;SIT;", "SIT"},
        {"SIT", "31.12.2006;1;0;EUR;", nullptr},  // tolars up to the changeover
        {"SIT", "1.1.2007;1;0;;", "EUR"},
        {"SIT", "1.1.2007;1;0;EUR;", "EUR"},
        {"SIT", "1.1.2007;1;0;SIT;", nullptr},    // no tolars after it
        {"USD", "1.3.2011;1;0;USD;", "USD"},
        {"USD", "1.3.2011;1;0;EUR;", nullptr},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto file = write(dir, std::string("Datum;Znesek;Dolg;Valuta;Opomba\n") + c.line + "\n");
        const std::string what = std::string(c.currency) + " " + c.line;
        if (c.label) {
            const auto rows = calc::readDebtChangeCsv(file, c.currency);
            ASSERT_EQ(rows.size(), 1u) << what;
            EXPECT_EQ(rows[0].Valuta, c.label) << what;
            continue;
        }
        try {
            calc::readDebtChangeCsv(file, c.currency);
            ADD_FAILURE() << "accepted: " << what;
        } catch (const calc::DebtChangeFileError& e) {
            EXPECT_EQ(e.line, 2) << what;
            EXPECT_NE(std::string(e.what()).find("ne spada k izračunu v " + std::string(c.currency)), std::string::npos) << e.what();
        }
    }
}

TEST(DebtChangeCsv, RefusesAFileBeyondTheInputLimitWithoutReadingIt) {
    test::TempDir dir;
    const auto big = dir / "velika.csv";
    std::ofstream(big) << "Datum;Znesek;Dolg;Valuta;Opomba\n";
    std::filesystem::resize_file(big, MaxInputFileBytes + 1);  // sparse: nothing is written
    // a device has no size to measure and never ends; it is read only up to the limit
    for (const std::filesystem::path& file : {big, std::filesystem::path("/dev/zero")}) {
        try {
            calc::readDebtChangeCsv(file, "EUR");
            ADD_FAILURE() << "accepted: " << file;
        } catch (const calc::DebtChangeFileError& e) {
            EXPECT_EQ(e.line, 0);
            EXPECT_EQ(std::string(e.what()), "Datoteka " + file.string() + " je večja od 50 MB; tako velikih vhodnih datotek program ne bere.");
        }
    }
}
