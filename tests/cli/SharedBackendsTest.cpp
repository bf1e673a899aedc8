// The commands that work on the shared database, run as a user would, on a folder of table files
// and on a database server (the private cluster) from one suite: init, info, verify, calc, batch,
// partners, plan --loan, backup, restore and export-rates. On the server the figures (and the
// exported files) are compared with those of a folder made the same way in the same test. A
// machine without the postgresql package runs the folder half and says why the server half is
// skipped.
#include "CliRun.h"
#include "FileBytes.h"
#include "PgCluster.h"
#include "TempDir.h"
#include "core/Date.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using orv::test::runCli;
namespace fs = std::filesystem;
namespace store = orv::store;

namespace {

enum class Backend { Folder, Server };

class SharedBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Server) {
            auto& cluster = orv::test::processCluster();
            if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
            ASSERT_TRUE(cluster.available()) << cluster.reason();
            static int n = 0;
            const std::string name = "oboje_" + std::to_string(::getpid()) + "_" + std::to_string(++n);  // prefix: this suite's own
            store::ServerDatabase::connect(cluster.address())->exec("CREATE DATABASE " + name);
            // a password in the address (the cluster trusts its socket): never shown again
            shared = "postgresql://obresti:skrivno@/" + name + "?host=" + cluster.directory().string();
            keywords = cluster.address(name);
        } else {
            shared = (dir / "Skupna").string();
        }
    }
    bool onServer() const { return GetParam() == Backend::Server; }
    std::unique_ptr<store::Database> open() const {
        return onServer() ? store::Database::openServer(shared) : store::Database::open(shared, store::DatabaseKind::Shared);
    }
    // init of a working database and the shared one given.
    static void install(const fs::path& work, const std::string& sharedAt) {
        const auto r = runCli({"init", "--work", work.string(), "--shared", sharedAt, "--data", OBRESTI_DATA});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // What an office enters: a partner and a loan for plan --loan, and an own rate.
    static void enter(store::Database& db) {
        db.insert("Partnerji", {{"Sifra", 3}, {"KNaziv", "Šuštar d.o.o."}, {"Kraj", "Kranj"}});
        db.insert("Krediti", {{"Znesek", 12000.0}, {"RObrMera", 5.5}, {"Perioda", 12}, {"Doba", 24}, {"Valid", true}, {"Valuta", "EUR"},
                              {"VrstaIzracuna", false}, {"ZacDatum", orv::Date::fromYmd(2024, 3, 31)}, {"SifPart", 3}});
        ASSERT_EQ(db.exec("UPDATE ZOBREST SET STOPNJA = 11.5 WHERE ODDAT = (SELECT MAX(ODDAT) FROM ZOBREST)"), 1);
    }

    const orv::test::TempDir dir;
    std::string shared;    // as --shared takes it
    std::string keywords;  // the server's database in libpq's keyword form, for the test's own changes
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info) { return info.param == Backend::Server ? "Server" : "Folder"; }

TEST_P(SharedBackends, InitMakesAndFillsTheDatabaseOnceAndInfoDescribesIt) {
    const auto first = runCli({"init", "--work", (dir / "Delovna").string(), "--shared", shared, "--data", OBRESTI_DATA});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Napolnjeno: ZOBREST: 40 vrstic"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Napolnjeno: TOM: "), std::string::npos) << first.out;
    const auto again = runCli({"init", "--work", (dir / "Delovna").string(), "--shared", shared, "--data", OBRESTI_DATA});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("Namestitev je že pripravljena"), std::string::npos) << again.out;
    EXPECT_EQ(open()->rowCount("ZOBREST"), 40);

    const auto info = runCli({"info", "--work", (dir / "Delovna").string(), "--shared", shared});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("ZOBREST           40 vrstic   od 01.01.2007 do 31.12.2026"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("ZOBREST: pokrito brez vrzeli"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(onServer() ? "Skupna baza: strežnik postgresql://obresti:***@/" : "Skupna baza: /"), std::string::npos) << info.out;
    for (const auto& said : {first.out, again.out, info.out}) EXPECT_EQ(said.find("skrivno"), std::string::npos) << said;
    EXPECT_NE(info.out.find("Partnerji          0 vrstic"), std::string::npos) << info.out;
}

TEST_P(SharedBackends, CalcBatchAndPlanGiveTheSameFiguresAsFromAFolder) {
    install(dir / "Delovna", shared);
    enter(*open());
    const std::string reference = (dir / "Primerjava").string();  // a folder made the same way
    install(dir / "Delovna2", reference);
    enter(*store::Database::open(reference, store::DatabaseKind::Shared));

    std::ofstream(dir / "terjatve.csv") << "id;kind;from;to;amount;currency\nA1;default;1.1.2010;31.12.2026;1000;EUR\n"
                                           "B2;default-revalued;1.1.2012;30.6.2026;2500;EUR\nX1;default;1.1.2024;31.12.2023;100;\n";
    const std::vector<std::vector<std::string>> runs{
        {"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2026", "--amount", "1.000,00", "--format", "csv"},
        {"calc", "--kind", "default-revalued", "--from", "1.1.2012", "--to", "30.6.2026", "--amount", "2.500,00", "--format", "json"},
        {"batch", (dir / "terjatve.csv").string(), "--format", "csv"},
        {"plan", "--loan", "1", "--format", "csv"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.front());
        auto here = run, there = run;
        here.insert(here.end(), {"--shared", shared});
        there.insert(there.end(), {"--shared", reference});
        const auto a = runCli(here), b = runCli(there);
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
        EXPECT_FALSE(a.out.empty());
    }
    // the office's own rate is read from this database, not from the installation's files
    const auto own = runCli({"calc", "--kind", "default", "--from", "1.7.2026", "--to", "31.12.2026", "--amount", "1000", "--format", "csv", "--shared", shared});
    EXPECT_NE(own.out.find(",11.5,"), std::string::npos) << own.out << own.err;
    const auto table = runCli({"calc", "--kind", "default", "--from", "1.7.2026", "--to", "31.12.2026", "--amount", "1000", "--shared", shared});
    EXPECT_NE(table.out.find(onServer() ? "skupna baza strežnik postgresql://obresti:***@/" : "skupna baza /"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("skrivno"), std::string::npos) << table.out;
    const auto missing = runCli({"plan", "--loan", "2", "--shared", shared});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Posojilo številka 2 ne obstaja"), std::string::npos) << missing.err;
}

TEST_P(SharedBackends, PartnersGoOutAndComeBackThroughTheirFile) {
    install(dir / "Delovna", shared);
    const fs::path in = dir / "partnerji.csv";
    orv::test::writeBytes(in, "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n"
                              "12;\"Gostilna \"\"Pri Zvezdi\"\"\";;;;\"\xC8rnomelj\";;;;;;;\r\n3;\"\x8A" "u\x9A" "tar\";;;;;;;;;;;\r\n");
    const auto imported = runCli({"partners", "import", in.string(), "--shared", shared});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("Uvoženih partnerjev: 2"), std::string::npos) << imported.out;
    {
        auto db = open();
        const auto rows = db->orderedRows("Partnerji", {"Sifra", "KNaziv", "Kraj"}, {{"Sifra"}});
        ASSERT_EQ(rows.rows.size(), 2u);
        EXPECT_EQ(rows.rows[0][1].asText(), "Šuštar");
        EXPECT_EQ(rows.rows[1][2].asText(), "Črnomelj");
    }
    const fs::path out = dir / "nazaj.csv";
    const auto exported = runCli({"partners", "export", out.string(), "--shared", shared});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const auto again = runCli({"partners", "import", out.string(), "--shared", shared});
    ASSERT_EQ(again.status, 0) << again.err;
    const fs::path twice = dir / "spet.csv";
    ASSERT_EQ(runCli({"partners", "export", twice.string(), "--shared", shared}).status, 0);
    EXPECT_EQ(orv::test::readBytes(twice), orv::test::readBytes(out));
    EXPECT_EQ(open()->rowCount("Partnerji"), 2);

    orv::test::writeBytes(dir / "prazna.csv", "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n");
    const auto empty = runCli({"partners", "import", (dir / "prazna.csv").string(), "--shared", shared});
    EXPECT_EQ(empty.status, 2) << empty.err;
    EXPECT_EQ(open()->rowCount("Partnerji"), 2);
}

TEST_P(SharedBackends, VerifyChecksEveryTableAndRepairSaysWhatApplies) {
    install(dir / "Delovna", shared);
    const auto sound = runCli({"verify", "--work", (dir / "Delovna").string(), "--shared", shared});
    ASSERT_EQ(sound.status, 0) << sound.out << sound.err;
    EXPECT_NE(sound.out.find("  Amnac: v redu"), std::string::npos) << sound.out;
    EXPECT_EQ(sound.out.find("NAPAKA"), std::string::npos) << sound.out;

    const auto repair = runCli({"repair", "--work", (dir / "Delovna").string(), "--shared", shared});
    if (onServer()) {
        EXPECT_EQ(repair.status, 2);
        EXPECT_NE(repair.err.find("Popravilo ne velja za skupno bazo na strežniku"), std::string::npos) << repair.err;
        EXPECT_TRUE(repair.out.empty()) << repair.out;
        // what differs from the declaration is found and named, table by table
        const struct {
            const char* change;
            const char* table;
        } changes[] = {
            {"ALTER TABLE obresti.partnerji DROP COLUMN kraj", "Partnerji"},
            {"ALTER TABLE obresti.zobrest ALTER COLUMN stopnja TYPE text", "ZOBREST"},
        };
        for (const auto& c : changes) {
            SCOPED_TRACE(c.change);
            store::ServerDatabase::connect(keywords)->exec(c.change);
            const auto found = runCli({"verify", "--work", (dir / "Delovna").string(), "--shared", shared});
            EXPECT_EQ(found.status, 3) << found.out << found.err;
            EXPECT_NE(found.out.find("  " + std::string(c.table) + ": NAPAKA"), std::string::npos) << found.out;
        }
    } else {
        EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    }
}

TEST_P(SharedBackends, ABackupRestoresHereAndIntoTheOtherKindOfDatabase) {
    install(dir / "Delovna", shared);
    enter(*open());
    const auto backup = runCli({"backup", "--work", (dir / "Delovna").string(), "--shared", shared, "--out", (dir / "Kopije").string()});
    ASSERT_EQ(backup.status, 0) << backup.err;
    fs::path archive;
    for (const auto& e : fs::directory_iterator(dir / "Kopije"))
        if (e.path().filename().string().rfind("VKopijaSkupna", 0) == 0) archive = e.path();
    ASSERT_FALSE(archive.empty()) << backup.out;
    const auto before = runCli({"plan", "--loan", "1", "--format", "csv", "--shared", shared});
    ASSERT_EQ(before.status, 0) << before.err;

    open()->exec("DELETE FROM Krediti");
    EXPECT_EQ(runCli({"plan", "--loan", "1", "--shared", shared}).status, 2);
    const auto restored = runCli({"restore", archive.string(), "--shared", shared});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_NE(restored.out.find("Skupni podatki so uspešno obnovljeni"), std::string::npos) << restored.out;
    EXPECT_EQ(runCli({"plan", "--loan", "1", "--format", "csv", "--shared", shared}).out, before.out);

    // the same archive into a folder (from a server) or onto a server (from a folder)
    if (onServer()) {
        const std::string folder = (dir / "Mapa").string();
        install(dir / "Delovna2", folder);
        const auto r = runCli({"restore", archive.string(), "--shared", folder});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(runCli({"plan", "--loan", "1", "--format", "csv", "--shared", folder}).out, before.out);
    } else if (orv::test::processCluster().installed()) {
        auto& cluster = orv::test::processCluster();
        ASSERT_TRUE(cluster.available()) << cluster.reason();
        static int n = 0;
        const std::string name = "iz_mape_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
        store::ServerDatabase::connect(cluster.address())->exec("CREATE DATABASE " + name);
        const std::string server = "postgresql://obresti@/" + name + "?host=" + cluster.directory().string();
        const auto r = runCli({"restore", archive.string(), "--shared", server});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(runCli({"plan", "--loan", "1", "--format", "csv", "--shared", server}).out, before.out);
    }
    const auto wrong = runCli({"restore", (dir / "VKopijaSkupna ni.bkp").string(), "--shared", shared});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("Skupni podatki niso uspešno obnovljeni"), std::string::npos) << wrong.err;
}

TEST_P(SharedBackends, ExportRatesWritesTheSameFilesAsFromAFolderAndTheyReadBack) {
    install(dir / "Delovna", shared);
    enter(*open());
    const std::string reference = (dir / "Primerjava").string();  // a folder made the same way
    install(dir / "Delovna2", reference);
    enter(*store::Database::open(reference, store::DatabaseKind::Shared));

    const fs::path here = dir / "Izvoz", there = dir / "IzvozPrimerjava";
    const auto a = runCli({"export-rates", "--out", here.string(), "--shared", shared});
    const auto b = runCli({"export-rates", "--out", there.string(), "--shared", reference});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(a.out.find((here / "Zobrest.dat").string() + "  ZOBREST, 40 vrstic"), std::string::npos) << a.out;
    EXPECT_EQ(a.out.find("skrivno"), std::string::npos) << a.out;
    for (const char* file : {"Robrest.dat", "TOM.dat", "Zobrest.dat"}) {
        SCOPED_TRACE(file);
        const std::string bytes = orv::test::readBytes(here / file);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == orv::test::readBytes(there / file)) << "the files differ";
    }
    // the exported tables hold the rows of the database they came from, the office's own rate too
    auto exported = store::Database::open(here, store::DatabaseKind::Shared);
    auto from = open();
    for (const char* table : {"ZOBREST", "TOM", "ROBREST"}) {
        SCOPED_TRACE(table);
        const auto rows = from->orderedRows(table, {}, {}).rows, back = exported->orderedRows(table, {}, {}).rows;
        ASSERT_EQ(back.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < rows[i].size(); ++j) EXPECT_EQ(back[i].at(j).asText(), rows[i][j].asText()) << i << "," << j;
    }
    EXPECT_EQ(exported->query("SELECT " + exported->quoted("STOPNJA") + " FROM " + exported->tableRef("ZOBREST") + " WHERE " + exported->quoted("ODDAT") + " = (SELECT MAX(" +
                                     exported->quoted("ODDAT") + ") FROM " + exported->tableRef("ZOBREST") + ")").rows.at(0).at(0).asFloat(), 11.5);
}

INSTANTIATE_TEST_SUITE_P(Both, SharedBackends, ::testing::Values(Backend::Folder, Backend::Server), backendName);

}  // namespace
