#include "CliRun.h"
#include "TempDir.h"
#include "store/Database.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace orv;
using orv::test::runCli;

namespace {
std::string published(const std::string& file) {
    std::ifstream in(std::string(OBRESTI_DATA) + "/rates/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(InitCommand, ProvisionsBothDatabasesWithThePublishedRatesAndRunsAgainWithoutChanges) {
    test::TempDir dir;
    const auto work = (dir / "w").string(), shared = (dir / "s").string();
    auto r = runCli({"init", "--work", work, "--shared", shared, "--data", OBRESTI_DATA});
    ASSERT_EQ(r.status, 0) << r.err;

    auto s = store::Database::open(shared, store::DatabaseKind::Shared);
    EXPECT_EQ(s->tableNames().size(), 9u);
    std::string indexes;
    for (const auto& t : s->tableNames())
        for (const auto& row : s->query("SELECT name FROM \"" + t + "\".sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name").rows)
            indexes += t + "." + row[0].asText() + " ";
    EXPECT_EQ(indexes, "Partnerji.KNaziv Partnerji.Sifra Izracuni.Naziv Izracuni.StIzracuna Placila.StIzracuna ROBREST.DoDat ROBREST.OdDat "
                       "ZOBREST.DoDat ZOBREST.OdDat TOM.DoDat TOM.OdDat Krediti.Stevlika Amnac.StKredita ");
    EXPECT_EQ(s->scalarInt("SELECT count(*) FROM ROBREST"), 0);
    EXPECT_EQ(s->scalarInt("SELECT count(*) FROM Semafor"), 0);
    // every published row arrives as written
    for (const auto& [table, sql] : std::vector<std::pair<std::string, std::string>>{
             {"ZOBREST.csv", "SELECT ODDAT, DODAT, STOPNJA FROM ZOBREST ORDER BY ODDAT"},
             {"TOM.csv", "SELECT TOM_OD, TOM_DO, TOM, LSTOPNJA FROM TOM ORDER BY TOM_OD"}}) {
        std::istringstream csv(published(table));
        std::string line;
        std::getline(csv, line);
        const auto rows = s->query(sql);
        size_t i = 0;
        while (std::getline(csv, line)) {
            ASSERT_LT(i, rows.rows.size()) << table;
            std::string got;
            for (size_t c = 0; c < rows.rows[i].size(); ++c) {
                const auto& v = rows.rows[i][c];
                if (c) got.push_back(';');
                if (v.asDate()) got.append(v.asDate()->toIso());
                if (!v.asDate()) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, c == 2 && table == "TOM.csv" ? "%.1f" : "%.2f", v.asFloat());
                    got += buf;
                }
            }
            EXPECT_EQ(got, line) << table;
            ++i;
        }
        EXPECT_EQ(i, rows.rows.size()) << table;
    }
    auto w = store::Database::open(work, store::DatabaseKind::Working);
    EXPECT_EQ(w->scalarInt("SELECT count(*) FROM Dopisi"), 8);
    EXPECT_EQ(w->scalarInt("SELECT count(*) FROM Dopisi WHERE ImeDopisa IN ('IzpisZom','IzpisZomPlac','IzpisZomRev','IzpisZomRevPlac',"
                           "'IzpisPog','IzpisPogPlac','IzpisPogRev','IzpisPogRevPlac') AND instr(CAST(Dopis AS TEXT), '\\ansicpg1250') > 0 "
                           "AND instr(CAST(Dopis AS TEXT), '<saldo>') > 0"),
              8);
    const auto cfg = w->query("SELECT AutoRefresh, AutoUpdate, UpdateInterval, Osvezeno, Proxy, Port FROM Config");
    ASSERT_EQ(cfg.rows.size(), 1u);
    EXPECT_FALSE(cfg.at(0, "AutoRefresh").asBool(true));
    EXPECT_EQ(cfg.at(0, "UpdateInterval").asInt(), 7);
    EXPECT_TRUE(cfg.at(0, "Osvezeno").asDateTime());
    EXPECT_TRUE(cfg.at(0, "Port").isNull());
    EXPECT_GE(w->scalarInt("SELECT count(*) FROM Pripisi"), 2);

    // a second run keeps what a user changed
    w->exec("UPDATE Config SET NAZIV = 'Moje podjetje'");
    s->exec("DELETE FROM ZOBREST WHERE ODDAT >= '2026-01-01'");
    r = runCli({"init", "--work", work, "--shared", shared, "--data", OBRESTI_DATA});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(w->query("SELECT NAZIV FROM Config").rows[0][0].asText(), "Moje podjetje");
    EXPECT_EQ(s->scalarInt("SELECT count(*) FROM ZOBREST"), 38);

    const auto info = runCli({"info", "--work", work, "--shared", shared});
    EXPECT_NE(info.out.find("ZOBREST           38 vrstic   od 01.01.2007 do 31.12.2025"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Dopisi             8 vrstic"), std::string::npos) << info.out;
}

// The installation is the directory the program was started from: program/obresti-cli is a
// link to the build's binary, and its shared database is program/Database/Skupna, as the
// window finds it.
TEST(InfoCommand, FindsTheSharedDatabaseBesideTheLinkItWasStartedThrough) {
    test::TempDir dir;
    const auto program = dir.path() / "program";
    const auto shared = program / "Database" / "Skupna";
    std::filesystem::create_directories(program);
    std::filesystem::create_symlink(OBRESTI_CLI, program / "obresti-cli");
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", shared.string(), "--data", OBRESTI_DATA}).status, 0);

    const auto info = test::runProgram((program / "obresti-cli").string(), {"info", "--work", (dir / "w").string()});
    ASSERT_EQ(info.status, 0) << info.err;
    const auto at = info.out.find("Skupna baza: " + shared.string() + "\n");
    ASSERT_NE(at, std::string::npos) << info.out;
    EXPECT_NE(info.out.find("ZOBREST", at), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("(mapa ne obstaja)"), std::string::npos) << info.out;

    // calc without --shared reads its rates there too
    const auto calc = test::runProgram((program / "obresti-cli").string(),
                                       {"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--format", "csv"});
    EXPECT_EQ(calc.status, 0) << calc.err;
}

TEST(InfoCommand, PrintsPerRateTableTheCoveredPeriodsAndTheHolesBetweenThem) {
    test::TempDir dir;
    const std::string work = (dir / "w").string(), shared = (dir / "s").string();
    ASSERT_EQ(runCli({"init", "--work", work, "--shared", shared, "--data", OBRESTI_DATA}).status, 0);
    const auto info = runCli({"info", "--work", work, "--shared", shared});
    ASSERT_EQ(info.status, 0) << info.err;
    const auto block = info.out.find("Obdobja obrestnih mer:\n");
    ASSERT_NE(block, std::string::npos) << info.out;
    const std::string coverage = info.out.substr(block);
    // the shipped tables: ZOM whole from 2007, TOM in scattered months, R empty
    EXPECT_NE(coverage.find("  ZOBREST: pokrito brez vrzeli\n    pokrito  01.01.2007 – 31.12.2026\n"), std::string::npos) << coverage;
    EXPECT_NE(coverage.find("  TOM: vrzeli: 8\n    pokrito  01.11.2011 – 30.11.2011\n    vrzel    01.12.2011 – 31.03.2012\n"
                            "    pokrito  01.04.2012 – 31.05.2012\n"),
              std::string::npos)
        << coverage;
    EXPECT_NE(coverage.find("    vrzel    01.09.2025 – 30.09.2025\n    pokrito  01.10.2025 – 31.03.2026\n"), std::string::npos) << coverage;
    EXPECT_NE(coverage.find("  ROBREST: ni obdobij\n"), std::string::npos) << coverage;
}
