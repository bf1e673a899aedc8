// obresti-cli migrate-shared on the private cluster: an office's folder with saved calculations,
// partners and loans moved to the server and back into another folder, every row the same,
// the figures of calc and plan the same, the source folder byte for byte as it was; and the
// refusals, each leaving the target as it was.
#include "CliRun.h"
#include "FileBytes.h"
#include "PgCluster.h"
#include "TempDir.h"
#include "core/Date.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

using orv::test::runCli;
namespace fs = std::filesystem;
namespace store = orv::store;

namespace {

// The helpers are static and the fixture keeps no state: folders live in the test's own TempDir,
// while the cluster is shared by the whole process.
class MigrateShared : public ::testing::Test {
protected:
    // A machine without the server software skips these tests, but one that has it and cannot
    // provide a running cluster fails them. Either way the test body does not run.
    void SetUp() override {
        auto& cluster = orv::test::processCluster();
        if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
        ASSERT_TRUE(cluster.available()) << cluster.reason();
    }
    // A database of its own on the cluster for each call: the address a user types, and libpq's
    // keyword form of the same database for the test's own look.
    struct Server {
        std::string address, keywords;
    };
    // The process id keeps parallel test processes apart and the counter keeps calls within one
    // process apart, as in pisarna_4711_1 and pisarna_4711_2. The name has only lower-case
    // letters, digits and underscores, so it needs no quoting in SQL.
    static Server freshServer() {
        static int n = 0;
        auto& cluster = orv::test::processCluster();
        const std::string name = "pisarna_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
        store::ServerDatabase::connect(cluster.address())->exec("CREATE DATABASE " + name);
        // The host part after @ is empty and the socket directory follows as a parameter, which
        // makes libpq connect over a Unix socket. The password is in the address so that the tests
        // can look for it in what the program prints.
        return {"postgresql://obresti:skrivno@/" + name + "?host=" + cluster.directory().string(), cluster.address(name)};
    }
    // The folder of an office that has worked for a while: the installation's rate tables, a
    // rate the office added, partners, a saved calculation with its debt changes (and one
    // deleted), a loan with its plan.
    static void makeOffice(const orv::test::TempDir& dir) {
        // ASSERT macros return from the function they stand in, so this helper has to return void.
        const auto init = runCli({"init", "--work", (dir / "Delovna").string(), "--shared", (dir / "Skupna").string(), "--data", OBRESTI_DATA});
        ASSERT_EQ(init.status, 0) << init.err;
        auto f = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        using orv::Date;
        // The numbers have gaps, and partner 7 has a NULL place, so a move that renumbers rows or
        // turns NULL into an empty text shows up in the comparison.
        for (int s : {3, 7, 12}) f->insert("Partnerji", {{"Sifra", s}, {"KNaziv", "Partner " + std::to_string(s)}, {"Kraj", s == 7 ? store::Value() : store::Value("Kranj")}});
        const auto n = f->insert("Izracuni", {{"Naziv", "Partner 3"}, {"ZgOpomba", "Dve\nvrstici"}, {"Placila", true}, {"Znesek", 1234.56}});
        // Uses up number 2 and deletes it again. The highest row is then 1 but the next number is
        // 3, which the round trip has to preserve.
        f->remove("Izracuni", f->insert("Izracuni", {{"Naziv", "izbrisan"}}));
        // Out of date order and with February twice, so two rows agree in everything entered here.
        // Amounts such as 2 * 1.1 have no exact binary form, so rounding on the way would show as
        // a difference.
        for (int m : {9, 2, 5, 2})
            f->insert("Placila", {{"StIzracuna", n}, {"Datum", Date::fromYmd(2020, m, 1)}, {"Znesek", m * 1.1}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
        // The first loan of a new folder, which the plan command later asks for as number 1. Its
        // plan rows below are tied to it through k.
        const auto k = f->insert("Krediti", {{"Znesek", 5000.0}, {"RObrMera", 6.0}, {"Perioda", 12}, {"Doba", 3}, {"Valid", true}, {"Valuta", "EUR"},
                                             {"VrstaIzracuna", false}, {"ZacDatum", Date::fromYmd(2021, 1, 31)}, {"SifPart", 3}});
        for (int i = 1; i <= 3; ++i) f->insert("Amnac", {{"StKredita", k}, {"StPlacila", i}, {"Obrok", 100.25}});
        // the office's own rate: the figures below depend on the moved table, not on the installation's
        ASSERT_EQ(f->exec("UPDATE ZOBREST SET STOPNJA = 11.5 WHERE ODDAT = (SELECT MAX(ODDAT) FROM ZOBREST)"), 1);
    }
    // Reads every table of the shared kind through the common Database interface, so a folder and
    // a server give maps that can be compared directly, row order included.
    static std::map<std::string, std::vector<std::vector<store::Value>>> rowsOf(store::Database& db) {
        std::map<std::string, std::vector<std::vector<store::Value>>> out;
        for (const store::TableDef* d : store::tablesOf(store::DatabaseKind::Shared)) out[d->name] = db.orderedRows(d->name, {}, {}).rows;
        return out;
    }
    // Keys are paths relative to the folder, so comparing two snapshots finds added, missing and
    // changed files alike. Empty directories are not recorded.
    static std::map<fs::path, std::string> folderBytes(const fs::path& dir) {
        std::map<fs::path, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) all[fs::relative(e.path(), dir)] = orv::test::readBytes(e.path());
        return all;
    }
};

TEST_F(MigrateShared, AnOfficeMovesToTheServerAndBackWithTheSameFigures) {
    const orv::test::TempDir dir;
    makeOffice(dir);
    const fs::path office = dir / "Skupna";
    const auto before = folderBytes(office);
    const std::string server = freshServer().address;

    const auto there = runCli({"migrate-shared", "--from", office.string(), "--to", server});
    ASSERT_EQ(there.status, 0) << there.err;
    EXPECT_NE(there.out.find("Placila: 4 vrstic"), std::string::npos) << there.out;
    EXPECT_NE(there.out.find("Skupna baza je prenesena"), std::string::npos) << there.out;
    EXPECT_NE(there.out.find("strežnik postgresql://obresti:***@/"), std::string::npos) << there.out;
    EXPECT_EQ(there.out.find("skrivno"), std::string::npos) << there.out;
    EXPECT_EQ(folderBytes(office), before) << "the source folder is only read";

    const fs::path back = dir / "Nazaj";
    const auto returned = runCli({"migrate-shared", "--from", server, "--to", back.string()});
    ASSERT_EQ(returned.status, 0) << returned.err;

    {
        // The block closes all three databases before the folder's bytes are compared again and
        // before child processes open the folders.
        auto original = store::Database::open(office, store::DatabaseKind::Shared);
        auto onServer = store::Database::openServer(server);
        auto roundTrip = store::Database::open(back, store::DatabaseKind::Shared);
        const auto want = rowsOf(*original);
        // Guards the comparisons below: empty maps or empty tables would be equal too.
        EXPECT_GT(want.at("ZOBREST").size(), 20u);
        EXPECT_EQ(rowsOf(*onServer), want);
        EXPECT_EQ(rowsOf(*roundTrip), want);
        // Number 2 here would mean that only the rows were moved and the counter was started again
        // from the highest one.
        EXPECT_EQ(roundTrip->insert("Izracuni", {{"Naziv", "Nov"}}), 3) << "after the deleted number, as in the office's folder";
        // Takes the trial row out again, so the folder brought back holds the same rows as the
        // office's when the figures are compared.
        roundTrip->remove("Izracuni", 3);
    }
    EXPECT_EQ(folderBytes(office), before);

    // the same figures from the office's folder and from the one brought back
    const std::vector<std::vector<std::string>> figures{
        {"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2025", "--amount", "1.000,00", "--format", "json"},
        {"calc", "--kind", "default-revalued", "--from", "1.1.2012", "--to", "31.12.2026", "--amount", "1.000,00", "--format", "csv"},
        {"plan", "--loan", "1", "--format", "csv"},
    };
    // Each command runs twice with only --shared differing, and the outputs must match to the
    // byte. The check for non-empty output is needed because two silent runs would match as well.
    for (auto args : figures) {
        SCOPED_TRACE(args.front());
        auto from = args, to = args;
        from.insert(from.end(), {"--shared", office.string()});
        to.insert(to.end(), {"--shared", back.string()});
        const auto a = runCli(from), b = runCli(to);
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
        EXPECT_FALSE(a.out.empty());
    }
    // Equal outputs alone would not show that the changed rate was used. The commas make 11.5 a
    // whole CSV field, so a number that merely contains it does not match.
    EXPECT_NE(runCli({"calc", "--kind", "default", "--from", "1.1.2026", "--to", "31.12.2026", "--amount", "1000", "--format", "csv", "--shared", back.string()}).out.find(",11.5,"),
              std::string::npos)
        << "the office's own rate came back";
}

TEST_F(MigrateShared, AMoveThatCannotBeDoneIsRefusedAndChangesNothing) {
    const orv::test::TempDir dir;
    makeOffice(dir);
    const fs::path office = dir / "Skupna";
    const std::string filled = freshServer().address;
    // This move has to succeed: the filled server is the target of the first case and the source
    // of two others.
    ASSERT_EQ(runCli({"migrate-shared", "--from", office.string(), "--to", filled}).status, 0);
    const fs::path partial = dir / "Delna";
    fs::create_directories(partial);
    fs::copy_file(office / "Partnerji.dat", partial / "Partnerji.dat");
    const auto bare = freshServer();  // a database without the office's tables, its schema made by hand
    // With the schema there but no tables in it, the program has to look for the tables themselves
    // to find that no office is present.
    store::ServerDatabase::connect(bare.keywords)->exec("CREATE SCHEMA obresti");
    const std::string empty = bare.address;

    // Status 2 goes with requests refused for what they ask, status 1 with a server that cannot be
    // reached. The text in said must occur in standard error.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {"a server that already holds an office", {"--from", office.string(), "--to", filled}, 2, "Ciljna skupna baza (strežnik"},
        {"a folder that already holds an office", {"--from", filled, "--to", office.string()}, 2, "tabela Partnerji ima 3 vrstic"},
        {"no source folder", {"--from", (dir / "ni").string(), "--to", freshServer().address}, 2, "Izvorne skupne baze ni (mapa"},
        {"a source folder with one table", {"--from", partial.string(), "--to", freshServer().address}, 2, "ni cela: manjka"},
        {"no office on the server", {"--from", empty, "--to", (dir / "Prazna").string()}, 2, "Izvorne skupne baze ni (strežnik"},
        {"a file where the target folder goes", {"--from", filled, "--to", (office / "Partnerji.dat").string()}, 2, "ni mapa"},
        {"two folders", {"--from", office.string(), "--to", (dir / "Druga").string()}, 2, "mora biti naslov strežnika"},
        {"no target", {"--from", office.string()}, 2, "--to"},
        {"an unreachable server", {"--from", office.string(), "--to", "postgresql://ana:skrivno@/ni?host=" + (dir / "ni").string()}, 1, "ni povezave"},
    };
    // Taken after the setup has read the folder, and compared after each case, since the office is
    // source in some cases and target in others.
    const auto officeBefore = folderBytes(office);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto args = c.args;
        args.insert(args.begin(), "migrate-shared");
        const auto r = runCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // The password is part of several addresses above, and an error message that repeats an
        // address must not show it.
        EXPECT_EQ(r.err.find("skrivno"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(folderBytes(office), officeBefore);
    }
    // These two were targets of refused moves, so the refusal has to come before the target folder
    // is created.
    EXPECT_FALSE(fs::exists(dir / "Prazna"));
    EXPECT_FALSE(fs::exists(dir / "Druga"));
    auto server = store::Database::openServer(filled);
    // Still the counts of the one successful move; rows added by the refused second move would
    // raise them to 6 and 8.
    EXPECT_EQ(server->rowCount("Partnerji"), 3);
    EXPECT_EQ(server->rowCount("Placila"), 4);
}

}  // namespace
