// verify and repair from the command line: what they print and the exit statuses a script
// acts on (0 sound, 3 damage found or left, 2 usage).
#include "CliRun.h"
#include "TempDir.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace orv;
using orv::test::runCli;
namespace fs = std::filesystem;

namespace {

// Each test gets its own freshly initialised installation, with the working and the shared tables
// in two folders of one temporary directory, so damage done by one test can't reach another.
class VerifyRepair : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a failed init isn't
        // reported as a fault of verify or repair.
        ASSERT_EQ(runCli({"init", "--work", work(), "--shared", shared(), "--data", OBRESTI_DATA}).status, 0);
    }
    std::string work() const { return (dir / "w").string(); }
    std::string shared() const { return (dir / "s").string(); }
    test::CliResult cli(const char* command) { return runCli({command, "--work", work(), "--shared", shared()}); }
    test::TempDir dir;
};

TEST_F(VerifyRepair, ASoundInstallationVerifiesWithStatus0) {
    const auto r = cli("verify");
    EXPECT_EQ(r.status, 0) << r.err;
    // One table from the shared folder and one from the working folder, so both are known to have
    // been checked.
    EXPECT_NE(r.out.find("  ZOBREST: v redu\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Config: v redu\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NAPAKA"), std::string::npos) << r.out;
}

TEST_F(VerifyRepair, DamageIsReportedThenRepairedWithTheRowsSavedAndTheSettingsRecreated) {
    {
        // Truncates and overwrites the whole file, so no original row of the settings is left to
        // save. The enclosing block closes the stream before verify reads the file.
        std::ofstream garbage(fs::path(work()) / "Config.dat", std::ios::binary | std::ios::trunc);
        garbage << std::string(8192, '\x5a');
    }
    const auto size = fs::file_size(fs::path(shared()) / "ZOBREST.dat");
    {
        // Opening for both input and output keeps the existing contents, so only the last 4096
        // bytes change and the file keeps its length. This is partial damage, in contrast to
        // Config above.
        std::fstream f(fs::path(shared()) / "ZOBREST.dat", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - 4096));
        f.write(std::string(4096, '\xA5').data(), 4096);
    }
    const auto before = cli("verify");
    EXPECT_EQ(before.status, 3);
    EXPECT_NE(before.out.find("  Config: NAPAKA: "), std::string::npos) << before.out;

    const auto repaired = cli("repair");
    EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    // Zero rows is the expected count, since the file was overwritten completely; the next check
    // wants the user told that the settings could not be saved.
    EXPECT_NE(repaired.out.find("  Config: popravljena, rešenih je 0 vrstic; poškodovana datoteka je "), std::string::npos) << repaired.out;
    EXPECT_NE(repaired.out.find("  Config: nastavitev ni bilo mogoče rešiti"), std::string::npos) << repaired.out;

    const auto after = cli("verify");
    EXPECT_EQ(after.status, 0) << after.out;
    // Looks into the table directly rather than trusting the printed report: repair must have left
    // exactly one settings row in place of the lost one.
    auto w = store::Database::open(work(), store::DatabaseKind::Working);
    EXPECT_EQ(w->scalarInt("SELECT count(*) FROM Config"), 1);
    // the program starts from what repair left: info reads every table
    EXPECT_EQ(cli("info").status, 0);
}

TEST_F(VerifyRepair, UnknownOptionsAreUsageErrors) {
    // Two kinds of misuse share status 2: an option the command doesn't know, and a known option
    // without its value.
    EXPECT_EQ(runCli({"verify", "--nothing", "x"}).status, 2);
    EXPECT_EQ(runCli({"repair", "--work"}).status, 2);
}

}  // namespace

namespace {

// Runs obresti-cli as a user without root (root reads any file whatever its mode).
test::CliResult runCliAsUser(const std::vector<std::string>& args) {
    if (::geteuid() != 0) return runCli(args);
    // The setpriv options must come before the program, because what follows them is the command
    // to run. Changing the group id also obliges setpriv to be told what to do with the
    // supplementary groups, hence --clear-groups.
    std::vector<std::string> all{"--reuid=65534", "--regid=65534", "--clear-groups", OBRESTI_CLI};
    all.insert(all.end(), args.begin(), args.end());
    return test::runProgram("/usr/bin/setpriv", all);
}

// Lets the unprivileged user enter and write the directories the test made, so that the one file
// locked later is the only obstacle. The root is set separately because the iterator visits only
// what lies beneath it.
void openToEveryone(const fs::path& root) {
    fs::permissions(root, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(root)) fs::permissions(e.path(), fs::perms::all);
}

}  // namespace

// A table the user may not read, or a folder where its file should be: not damaged, so neither
// verify, repair nor init touches anything; they say which file and why, and exit with 2.
TEST_F(VerifyRepair, ATableTheUserMayNotReadIsNamedAndNothingIsWritten) {
    // Must run before the file is locked below, as it would otherwise open it again.
    openToEveryone(dir.path());
    const fs::path partners = fs::path(shared()) / "Partnerji.dat";
    fs::permissions(partners, fs::perms::none);
    const fs::path rates = fs::path(shared()) / "TOM.dat";
    const std::string tomBytes = [&] {
        std::ifstream in(rates, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(shared())) before.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so both listings are sorted before they are
    // compared.
    std::sort(before.begin(), before.end());
    for (const char* command : {"verify", "repair", "init", "info"}) {
        std::vector<std::string> args{command, "--work", work(), "--shared", shared()};
        // Only init takes the data directory; for the other commands the option is left out.
        if (std::string(command) == "init") args.insert(args.end(), {"--data", OBRESTI_DATA});
        const auto r = runCliAsUser(args);
        if (std::string(command) == "info") {
            // info only lists: the table is named with the cause, not as missing
            EXPECT_NE(r.out.find("(ni dostopa) Do datoteke " + partners.string()), std::string::npos) << r.out;
            continue;
        }
        // Status 2, not 3: a file that can't be read is a refusal, and 3 is kept for damage.
        EXPECT_EQ(r.status, 2) << command << r.out << r.err;
        EXPECT_NE(r.err.find("Do datoteke " + partners.string() + " ni dostopa (dovoljenja)"), std::string::npos) << r.err;
        // The output may not call any table damaged, since repair would then be the wrong advice
        // for a matter of permissions.
        EXPECT_EQ(r.out.find("poškodovan"), std::string::npos) << r.out;
    }
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(shared())) after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "a file was made or removed";
    // The commands must also leave the mode alone, not open the file up for themselves.
    EXPECT_EQ(fs::status(partners).permissions() & fs::perms::all, fs::perms::none);
    // Without root this process couldn't read the file either, so access is given back before the
    // table is checked for being intact.
    fs::permissions(partners, fs::perms::owner_read | fs::perms::owner_write);
    auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
    EXPECT_TRUE(db->verify("Partnerji").ok);
}

TEST_F(VerifyRepair, AFolderWhereATableFileShouldBeIsNamedInSlovenian) {
    const fs::path partners = fs::path(shared()) / "Partnerji.dat";
    // Moves the real file out of the shared folder, which frees its name for the directory made
    // next.
    fs::rename(partners, dir / "stran.dat");
    fs::create_directory(partners);
    const auto r = cli("repair");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("Na mestu datoteke " + partners.string() + " je mapa"), std::string::npos) << r.err;
    // Repair must leave the folder where it is rather than replace it with a new table.
    EXPECT_TRUE(fs::is_directory(partners));
}
