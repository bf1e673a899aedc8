#include "CliRun.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using orv::test::runCli;

namespace {
std::vector<std::string> calcArgs(std::vector<std::string> extra) {
    std::vector<std::string> a{"calc", "--rates", std::string(OBRESTI_DATA) + "/rates"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}
}  // namespace

TEST(CalcCommand, RefusesBadInputWithTheCalculatorsMessageAndWritesNothing) {
    orv::test::TempDir dir;
    const auto badFile = (dir / "bad.csv").string();
    std::ofstream(badFile) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;100;0;EUR;\n5.3.2011;sto;0;EUR;\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--kind", "default", "--from", "1.1.2010", "--to", "1.1.2011", "--amount", "0"}, "Znesek mora biti večji od 0!"},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2010", "--amount", "10"}, "Končni datum ne sme biti manjši od začetnega datuma!"},
        {{"--kind", "default", "--to", "1.1.2010", "--amount", "0"}, "Znesek mora biti večji od 0!"},  // the amount is checked first
        {{"--kind", "default", "--to", "1.1.2010", "--amount", "5"}, "Datum ne sme biti prazen!"},
        {{"--kind", "default", "--from", "32.1.2010", "--to", "1.1.2011", "--amount", "10"}, "Datum ni pravilen! (--from 32.1.2010)"},
        {{"--kind", "contractual", "--from", "1.1.2010", "--to", "1.1.2011", "--amount", "10", "--rate", "0"},
         "Obrestna mera ne sme biti enaka ali manjša 0!"},
        {{"--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "1.1.2001", "--amount", "10", "--rate", "-1"},
         "Obrestna mera ne sme biti manjša od 0!"},
        {{"--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "2.3.2001", "--amount", "10", "--rate", "5", "--reval-kind", "0"},
         "Revalorizacijska stopnja R obstaja samo do 28.02.2001, zato izračun ni mogoč!\n"
         "Za revalorizacijo izberite možnost \"R prejšnjega meseca do 4.8.1995, nato TOM\"."},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", badFile},
         "Datoteka sprememb dolga, vrstica 3: neveljaven znesek \"sto\""},
        {{"--kind", "penalty", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10"},
         "Neznana vrsta izračuna: penalty (default, default-revalued, contractual, contractual-revalued)."},
    };
    for (const auto& c : cases) {
        const auto r = runCli(calcArgs(c.args));
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    // 1.3.2001 is still within the R table's reach
    const auto ok = runCli(calcArgs({"--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "1.3.2001", "--amount", "10", "--rate", "5",
                                     "--reval-kind", "1", "--format", "json"}));
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(CalcCommand, JsonHasEveryFieldTheSummaryAndTheUncoveredStretches) {
    const auto r = runCli(calcArgs({"--kind", "default", "--from", "1.1.2005", "--to", "31.12.2007", "--amount", "1000000", "--currency", "SIT",
                                    "--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"rows\":[", 0), 0u) << r.out;
    for (const char* key : {"\"O_OD\":", "\"O_DO\":", "\"O_DNI\":", "\"O_VR\":", "\"O_MR\":", "\"O_GLAVNICA\":", "\"O_REVAL\":", "\"O_OSNOVA\":",
                            "\"O_REAL\":", "\"IND\":", "\"O_SIFRA\":", "\"O_Saldo\":", "\"O_Placila\":", "\"Opomba\":", "\"TotalBalance\":",
                            "\"TotalInterest\":", "\"TotalRevalInterest\":", "\"TotalDebtChanges\":", "\"PaidInterest\":", "\"AmountsInEur\":",
                            "\"GlobGlavnica\":", "\"GlobObresti\":", "\"GlobRObresti\":", "\"GlobPlacila\":", "\"ReportName\":\"IzpisZom\"",
                            "\"message\":null"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
    // the changeover row: 1 000 000 SIT / 239.64 at full precision
    EXPECT_NE(r.out.find("\"IND\":\"EUR\""), std::string::npos);
    EXPECT_NE(r.out.find("4172.9260557502921"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"warnings\":[{\"table\":\"ZOBREST\",\"from\":\"2005-01-01\",\"to\":\"2006-12-31\"}]"), std::string::npos) << r.out;
    EXPECT_EQ(r.err,
              "Opozorilo: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.2005 do 31.12.2006. Izračun za to obdobje ni zanesljiv.\n");
}

TEST(CalcCommand, ReadsRatesFromTheSharedDatabaseAndPrintsForPeople) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    const auto csv = runCli({"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--shared",
                             (dir / "s").string(), "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "O_OD,O_DO,O_DNI,O_VR,O_MR,O_GLAVNICA,O_REVAL,O_OSNOVA,O_REAL,IND,O_SIFRA,O_Saldo,O_Placila,Opomba");
    // linear, 9 % over 181 and 183 days of 365 (the last day is not counted): 44.630 + 45.123
    const auto table = runCli({"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--shared",
                               (dir / "s").string()});
    // the columns and captions of the window's grid for kind 1
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')), "Od          Do          Št.dni  Glavnica   ZOM  Zamudne obresti     Saldo  Opomba");
    EXPECT_NE(table.out.find("01.01.2010  30.06.2010     181  1.000,00  9,00            44,63  1.044,63"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Obresti: 89,75 EUR"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Saldo: 1.089,75 EUR"), std::string::npos) << table.out;
}
