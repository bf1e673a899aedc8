#include "TempDir.h"
#include "calc/DebtChanges.h"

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
    const auto rows = calc::readDebtChangeCsv(f);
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
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        try {
            calc::readDebtChangeCsv(write(dir, c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const calc::DebtChangeFileError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("vrstica " + std::to_string(c.line)), std::string::npos) << e.what();
        }
    }
}
