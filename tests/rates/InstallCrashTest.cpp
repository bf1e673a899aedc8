// The refresh puts its set of files in place as one step, also when the process doing it is
// killed: a real process installs the downloaded set and strace kills it at the N-th call of a
// system call that changes the disk, for N = 1, 2, … until it gets through. After each kill the
// recovery runs as the next start-up runs it, and the shared directory holds either the whole
// old set or the whole new one, with no staged file and no intent left.
#include "Peers.h"
#include "rates/RateExport.h"
#include "rates/RateRefresh.h"
#include "records/Installation.h"
#include "store/FileCopy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace orv;
namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, std::string>;  // file name -> bytes

// Every file of the directory but the lock file, which holds no data.
Snapshot snapshot(const fs::path& dir) {
    Snapshot m;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "obresti.lck") m[e.path().filename().string()] = test::readBytes(e.path());
    return m;
}

std::string describe(const Snapshot& s) {
    std::string r;
    for (const auto& [name, bytes] : s) r += name + " (" + std::to_string(bytes.size()) + " B)\n";
    return r;
}

void appendLine(const fs::path& p, const std::string& line) {
    std::string s = test::readBytes(p);
    if (!s.empty() && s.back() != '\n') s += '\n';
    test::writeBytes(p, s + line);
}

void copyDirectory(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

enum class Seen { Killed, Completed };

class InstallCrash : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = OBRESTI_SOURCE_DATA;
        records::provisionInstallation(root / "Delovna", oldShared(), data);
        test::writeBytes(oldShared() / "Verzija.txt", "[Verzija]\nDatum=2026-06-01\n");
        // The downloaded set: the shipped rates with one new row in each table, and new texts.
        fs::create_directories(root / "csv");
        for (const char* t : {"ZOBREST", "TOM", "ROBREST"})
            fs::copy_file(data / "rates" / (std::string(t) + ".csv"), root / "csv" / (std::string(t) + ".csv"));
        appendLine(root / "csv" / "ZOBREST.csv", "2027-01-01;2027-06-30;10.5");
        appendLine(root / "csv" / "TOM.csv", "2026-12-01;2026-12-31;0.3;3.6");
        appendLine(root / "csv" / "ROBREST.csv", "1992-03-28;1992-03-31;20.1");
        rates::exportRateTablesFromCsv(root / "csv", downloaded());
        test::writeBytes(downloaded() / "OrvenaNovice.txt", "[Novice]\nNaslov=Nove obrestne mere\n");
        test::writeBytes(downloaded() / "Verzija.txt", "[Verzija]\nDatum=2026-12-16\n");

        old_ = snapshot(oldShared());
        copyDirectory(oldShared(), shared());
        ASSERT_EQ(install({}), Seen::Completed);
        new_ = snapshot(shared());
        ASSERT_NE(new_, old_);
        for (const char* f : {"OrvenaNovice.txt", "Verzija.txt"}) ASSERT_EQ(new_[f], test::readBytes(downloaded() / f));
    }

    fs::path oldShared() const { return root / "Stara"; }
    fs::path shared() const { return root / "Skupna"; }
    fs::path downloaded() const { return root / "prenos"; }

    // strace's options that kill the process at the n-th call of the given system call.
    static std::vector<std::string> killAt(const std::string& syscall, int n) {
        return {STRACE, "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + syscall + ":signal=KILL:when=" + std::to_string(n)};
    }

    // The install of the refresh in a process of its own, under strace when given its options.
    Seen install(std::vector<std::string> argv) { return runPeer(std::move(argv), {"install", downloaded().string(), shared().string()}, "installed"); }
    Seen recover(std::vector<std::string> argv) { return runPeer(std::move(argv), {"recover", shared().string()}, "recovered"); }

    static Seen runPeer(std::vector<std::string> argv, const std::vector<std::string>& command, const std::string& doneLine) {
        argv.push_back(RATES_PEER);
        argv.insert(argv.end(), command.begin(), command.end());
        test::Process p(argv);
        const std::string line = p.readLine(60000);
        const int status = p.wait();
        if (status == 0 && line == doneLine) return Seen::Completed;
        EXPECT_EQ(status, -1) << "neither completed nor killed: " << line;
        EXPECT_EQ(line, "") << "killed after reporting";
        return Seen::Killed;
    }

    // What the shared directory holds now: the old set or the new one (a failure otherwise).
    std::string whichSet(const std::string& when) {
        const Snapshot now = snapshot(shared());
        if (now == old_) return "old";
        if (now == new_) return "new";
        ADD_FAILURE() << when << ": neither the old set nor the new one:\n" << describe(now) << "old:\n" << describe(old_) << "new:\n" << describe(new_);
        return "mixed";
    }

    test::TempDir root;
    Snapshot old_, new_;
};

struct KillPoint {
    const char* name;
    const char* syscall;
    bool killsBeforeTheSetIsCommitted;  // some of its calls come before the intent is on disk
};

class KilledInstall : public InstallCrash, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledInstall, LeavesTheOldSetOrTheNewOneAfterRecovery) {
    const KillPoint& k = GetParam();
    std::string outcomes;  // one letter per kill: o(ld) or n(ew)
    bool completed = false;
    for (int n = 1; n <= 400 && !completed; ++n) {
        copyDirectory(oldShared(), shared());
        if (install(killAt(k.syscall, n)) == Seen::Completed) {
            completed = true;
            EXPECT_EQ(whichSet("completed"), "new");
            break;
        }
        const std::string when = std::string("killed at ") + k.syscall + " " + std::to_string(n);
        store::finishPendingInstall(shared());  // what the next start-up does
        const std::string set = whichSet(when);
        outcomes += set == "old" ? 'o' : set == "new" ? 'n' : '?';
        // Recovery again finds nothing more to do.
        const auto again = store::finishPendingInstall(shared());
        EXPECT_EQ(again.outcome, store::PendingInstall::Outcome::Nothing) << when;
        EXPECT_TRUE(again.removed.empty()) << when;
    }
    ASSERT_TRUE(completed) << "the install never got through";
    ASSERT_FALSE(outcomes.empty()) << "no kill happened: " << k.syscall << " is not called by the install";
    // One point of no return: once a kill leaves the new set, every later kill does too.
    EXPECT_THAT(outcomes, ::testing::MatchesRegex("o*n+")) << outcomes;
    EXPECT_EQ(outcomes.front() == 'o', k.killsBeforeTheSetIsCommitted) << outcomes;
}

INSTANTIATE_TEST_SUITE_P(Syscalls, KilledInstall,
                         ::testing::Values(KillPoint{"Write", "write", true}, KillPoint{"Fsync", "fsync", true},
                                           KillPoint{"Rename", "rename", false}, KillPoint{"Unlink", "unlink", false}),
                         [](const auto& p) { return std::string(p.param.name); });

class KilledRecovery : public InstallCrash, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledRecovery, IsTakenUpAgainByTheNextOne) {
    // An install killed right after its intent reached the disk: everything is still staged.
    copyDirectory(oldShared(), shared());
    ASSERT_EQ(install(killAt("rename", 1)), Seen::Killed);
    const fs::path pending = root / "nedokoncana";
    copyDirectory(shared(), pending);
    ASSERT_TRUE(fs::exists(pending / store::PendingInstallFileName));

    int kills = 0;
    bool completed = false;
    for (int n = 1; n <= 100 && !completed; ++n) {
        copyDirectory(pending, shared());
        completed = recover(killAt(GetParam().syscall, n)) == Seen::Completed;
        if (!completed) {
            ++kills;
            store::finishPendingInstall(shared());
        }
        EXPECT_EQ(whichSet(std::string("recovery killed at ") + GetParam().syscall + " " + std::to_string(n)), "new");
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(kills, 0) << "no kill happened: " << GetParam().syscall << " is not called by the recovery";
}

INSTANTIATE_TEST_SUITE_P(Syscalls, KilledRecovery,
                         ::testing::Values(KillPoint{"Rename", "rename", false}, KillPoint{"Unlink", "unlink", false},
                                           KillPoint{"Fsync", "fsync", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// An intent that did not reach the disk whole: the install never passed its point of no
// return, so the old set stays and the staged files go.
struct TornIntent {
    const char* name;
    std::function<std::string(const std::string&)> damage;
};

class TornIntentFile : public InstallCrash, public ::testing::WithParamInterface<TornIntent> {};

TEST_P(TornIntentFile, IsDroppedWithItsStagedFiles) {
    copyDirectory(oldShared(), shared());
    ASSERT_EQ(install(killAt("rename", 1)), Seen::Killed);
    const fs::path intent = shared() / store::PendingInstallFileName;
    const std::string whole = test::readBytes(intent);
    ASSERT_FALSE(whole.empty());
    test::writeBytes(intent, GetParam().damage(whole));
    size_t staged = 0;
    for (const auto& [name, bytes] : snapshot(shared())) staged += name.find(".nova-") != std::string::npos ? 1 : 0;
    ASSERT_EQ(staged, 5u);

    const auto r = store::finishPendingInstall(shared());
    EXPECT_EQ(r.outcome, store::PendingInstall::Outcome::Dropped);
    EXPECT_EQ(r.removed.size(), 5u);
    EXPECT_EQ(whichSet("after dropping"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, TornIntentFile,
    ::testing::Values(TornIntent{"Empty", [](const std::string&) { return std::string(); }},
                      TornIntent{"CutInHalf", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
                      TornIntent{"WithoutItsLastByte", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
                      TornIntent{"WithoutItsEndLine",
                                 [](const std::string& s) { return s.substr(0, s.rfind('\n', s.size() - 2) + 1); }},
                      TornIntent{"OneNameChanged",
                                 [](const std::string& s) {
                                     std::string d = s;
                                     d[d.find("TOM.dat")] = 'X';
                                     return d;
                                 }},
                      TornIntent{"ZerosWhereTheEndShouldBe",
                                 [](const std::string& s) { return s.substr(0, s.size() / 2) + std::string(s.size() - s.size() / 2, '\0'); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InstallCrash, RecoveryLeavesALiveInstallAlone) {
    copyDirectory(oldShared(), shared());
    // The installer is held for two seconds just before its first rename.
    std::vector<std::string> argv{STRACE, "-f", "-qq", "-o", "/dev/null", "-e", "inject=rename:delay_enter=2000000:when=1", RATES_PEER, "install",
                                  downloaded().string(), shared().string()};
    test::Process installer(argv);
    const fs::path intent = shared() / store::PendingInstallFileName;
    for (int i = 0; i < 500 && !fs::exists(intent); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(intent)) << "the installer did not get to its renames";
    const Snapshot during = snapshot(shared());

    const auto r = store::finishPendingInstall(shared());  // another workstation starting now
    EXPECT_EQ(r.outcome, store::PendingInstall::Outcome::Busy);
    EXPECT_TRUE(r.removed.empty());
    EXPECT_EQ(snapshot(shared()), during) << "a live install was touched";

    EXPECT_EQ(installer.readLine(30000), "installed");
    EXPECT_EQ(installer.wait(), 0);
    EXPECT_EQ(whichSet("after the installer finished"), "new");
}

TEST_F(InstallCrash, AStagedFileOfAKilledCopyIsRemovedAndOtherFilesStay) {
    copyDirectory(oldShared(), shared());
    test::writeBytes(shared() / ".Partnerji.dat.nova-4242-17", "half a copy");
    test::writeBytes(shared() / "Zobrest.dat.nova", "a repair's fresh file");  // not ours to remove
    test::writeBytes(shared() / ".skrita", "something else hidden");
    const auto r = store::finishPendingInstall(shared());
    EXPECT_EQ(r.outcome, store::PendingInstall::Outcome::Nothing);
    EXPECT_EQ(r.removed, std::vector<std::string>{".Partnerji.dat.nova-4242-17"});
    EXPECT_FALSE(fs::exists(shared() / ".Partnerji.dat.nova-4242-17"));
    EXPECT_TRUE(fs::exists(shared() / "Zobrest.dat.nova"));
    EXPECT_TRUE(fs::exists(shared() / ".skrita"));
}

}  // namespace
