// obresti-cli backup and restore, run as a scheduled job would, on real table files; another
// workstation is a real second process holding a shared table.
#include "CliRun.h"
#include "Process.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FileBytes.h"

namespace {

namespace fs = std::filesystem;
using orv::test::runCli;


class BackupCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runCli({"init", "--work", work().string(), "--shared", shared().string(), "--data", OBRESTI_DATA}).status, 0);
        orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->insert("Partnerji", {{"KNaziv", "Pred kopijo"}});
        const auto r = runCli({"backup", "--work", work().string(), "--shared", shared().string(), "--out", (dir / "kopije").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        workingArchive = orv::test::firstFileStartingWith(dir / "kopije", "VKopijaDelovna ");
        sharedArchive = orv::test::firstFileStartingWith(dir / "kopije", "VKopijaSkupna ");
        ASSERT_FALSE(workingArchive.empty());
        ASSERT_FALSE(sharedArchive.empty());
        orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->insert("Partnerji", {{"KNaziv", "Po kopiji"}});
    }
    fs::path work() const { return dir / "Database" / "Delovna"; }
    fs::path shared() const { return dir / "Database" / "Skupna"; }
    long long partners() const { return orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->scalarInt("SELECT count(*) FROM Partnerji"); }
    orv::test::TempDir dir;
    fs::path workingArchive, sharedArchive;
};

TEST_F(BackupCommand, RestoresTheSharedDatabaseAndKeepsWhatItReplacedBesideIt) {
    const long long before = partners();
    const auto r = runCli({"restore", sharedArchive.string(), "--shared", shared().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Skupni podatki so uspešno obnovljeni"), std::string::npos);
    EXPECT_EQ(partners(), before - 1);
    const fs::path safety = orv::test::firstFileStartingWith(dir / "Database" / "Varnostne Kopije", "VKopijaSkupna pred obnovo ");
    ASSERT_FALSE(safety.empty());
    // the safety copy puts the partner added after the backup back
    ASSERT_EQ(runCli({"restore", safety.string(), "--shared", shared().string()}).status, 0);
    EXPECT_EQ(partners(), before);
}

TEST_F(BackupCommand, AWorkingBackupInAFolderNamedVKopijaSkupnaNeverTouchesTheSharedDatabase) {
    fs::create_directories(dir / "VKopijaSkupna");
    const fs::path file = dir / "VKopijaSkupna" / workingArchive.filename();
    fs::copy_file(workingArchive, file);
    const auto sharedBefore = orv::test::tableBytes(shared());
    EXPECT_EQ(runCli({"restore", file.string(), "--shared", shared().string()}).status, 2);
    const auto r = runCli({"restore", file.string(), "--work", work().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Delovni podatki so uspešno obnovljeni"), std::string::npos);
    EXPECT_EQ(orv::test::tableBytes(shared()), sharedBefore);
}

TEST_F(BackupCommand, RestoreIsRefusedWithExitTwoWhileAnotherWorkstationHasTheSharedTables) {
    const auto before = orv::test::tableBytes(shared());
    orv::test::Process other({STORE_PEER, "open", shared().string(), "Izracuni"});
    ASSERT_EQ(other.readLine(), "ready");
    const auto r = runCli({"restore", sharedArchive.string(), "--shared", shared().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("Skupni podatki niso uspešno obnovljeni\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Izracuni"), std::string::npos) << r.err;
    EXPECT_EQ(orv::test::tableBytes(shared()), before);
    EXPECT_FALSE(fs::exists(dir / "Database" / "Varnostne Kopije"));
}

TEST_F(BackupCommand, AnOutputFolderThatCannotBeMadeIsRefused) {
    std::ofstream(dir / "datoteka") << "x";
    const auto r = runCli({"backup", "--work", work().string(), "--shared", shared().string(), "--out", (dir / "datoteka" / "kopije").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Ne morem ustvariti " + (dir / "datoteka" / "kopije").string() + "\n");
}

}  // namespace
