// A change over two table files survives a crash at any step whole or not at all. The writer
// is a real process killed by strace at the N-th call of a file-system operation, for every
// N until it gets through; the files are then opened as the next start would open them.
#include "Process.h"
#include "TempDir.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

struct Counts {
    long long loans, plan;
    bool operator==(const Counts&) const = default;
};

Counts countsIn(const fs::path& dir) {
    auto db = Database::open(dir, DatabaseKind::Shared);
    for (const char* t : {"Krediti", "Amnac"}) {
        const VerifyReport r = db->verify(t);
        EXPECT_TRUE(r.ok) << t << ": " << r.problem;
    }
    return {db->scalarInt("SELECT count(*) FROM Krediti"), db->scalarInt("SELECT count(*) FROM Amnac")};
}

void makeLoanWithPlan(const fs::path& dir) {
    auto db = Database::open(dir, DatabaseKind::Shared, true);
    db->transaction([&] {
        const auto loan = db->insert("Krediti", {{"Znesek", 10000.0}, {"Valid", true}});
        for (int i = 1; i <= 25; ++i)
            db->insert("Amnac", {{"StKredita", Value(static_cast<long long>(loan))}, {"StPlacila", Value(static_cast<long long>(i))}, {"Obrok", 400.0}});
    });
}

// Runs the writer under strace, killed at the n-th call of `syscall`. True when it finished.
bool runKilledAt(const fs::path& dir, const std::string& syscall, int n) {
    const std::string cmd = "strace -f -qq -o /dev/null -e trace=" + syscall + " -e inject=" + syscall + ":signal=KILL:when=" + std::to_string(n) +
                            " " + STORE_PEER + " delete-loan '" + dir.string() + "' 1 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out.find("done") != std::string::npos;
}

TEST(Crash, ACommitOverTwoTableFilesIsWholeOrAbsentAfterAKillAtAnyStep) {
    test::TempDir tmp;
    const fs::path pristine = tmp / "pristine", dir = tmp / "Skupna";
    makeLoanWithPlan(pristine);
    ASSERT_EQ(countsIn(pristine), (Counts{1, 25}));
    const Counts before{1, 25}, after{0, 0};

    int kills = 0, killsAfterAWrite = 0;
    for (const std::string syscall : {"pwrite64", "fdatasync", "fsync", "unlink", "openat", "ftruncate"}) {
        for (int n = 1; n < 500; ++n) {
            fs::remove_all(dir);
            fs::copy(pristine, dir, fs::copy_options::recursive);
            const bool finished = runKilledAt(dir, syscall, n);
            const Counts seen = countsIn(dir);
            SCOPED_TRACE(syscall + " #" + std::to_string(n));
            if (finished) {
                EXPECT_EQ(seen, after);
                break;
            }
            ++kills;
            EXPECT_TRUE(seen == before || seen == after) << "loans " << seen.loans << ", plan rows " << seen.plan;
            if (syscall == "pwrite64" && seen == before) ++killsAfterAWrite;
        }
    }
    // The writer really was killed inside its commit, not only before it began.
    EXPECT_GT(kills, 10);
    EXPECT_GT(killsAfterAWrite, 3);
}

}  // namespace
