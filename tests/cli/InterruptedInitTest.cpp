// `init` killed at a file-system call leaves an installation that the next `init` completes:
// no table file of 0 bytes or without its table stops it, `info` or a calculation.
#include "CliRun.h"
#include "TempDir.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace orv;
using orv::test::runCli;
namespace fs = std::filesystem;

namespace {

// True when init got through although strace was told to kill it at the n-th `syscall`.
bool initKilledAt(const fs::path& dir, const std::string& syscall, int n) {
    const std::string cmd = "strace -f -qq -o /dev/null -e trace=" + syscall + " -e inject=" + syscall + ":signal=KILL:when=" +
                            std::to_string(n) + " " + test::shellQuote(OBRESTI_CLI) + " init --work " + test::shellQuote((dir / "w").string()) +
                            " --shared " + test::shellQuote((dir / "s").string()) + " --data " + test::shellQuote(OBRESTI_DATA) +
                            " >/dev/null 2>&1; echo $?";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[32] = {};
    const bool read = std::fgets(buf, sizeof buf, p) != nullptr;
    ::pclose(p);
    return read && std::string(buf) == "0\n";
}

long long rows(store::Database& db, const char* table) { return db.scalarInt(std::string("SELECT count(*) FROM ") + table); }

TEST(InterruptedInit, TheNextInitCompletesTheInstallationWhereverTheFirstWasKilled) {
    test::TempDir complete;
    ASSERT_EQ(runCli({"init", "--work", (complete / "w").string(), "--shared", (complete / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    auto refShared = store::Database::open(complete / "s", store::DatabaseKind::Shared);
    auto refWork = store::Database::open(complete / "w", store::DatabaseKind::Working);

    int kills = 0;
    // Every fifth write and every other unlink: each table file is caught empty, half made and
    // half filled somewhere among them.
    for (const auto& [syscall, step] : std::vector<std::pair<std::string, int>>{{"pwrite64", 5}, {"unlink", 2}}) {
        for (int n = 1; n < 2000; n += step) {
            test::TempDir dir;
            const bool finished = initKilledAt(dir.path(), syscall, n);
            SCOPED_TRACE(syscall + " #" + std::to_string(n));
            const auto again = runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA});
            ASSERT_EQ(again.status, 0) << again.err;
            const auto info = runCli({"info", "--work", (dir / "w").string(), "--shared", (dir / "s").string()});
            ASSERT_EQ(info.status, 0) << info.err;
            auto shared = store::Database::open(dir / "s", store::DatabaseKind::Shared);
            auto work = store::Database::open(dir / "w", store::DatabaseKind::Working);
            for (const auto& pair : {std::make_pair(shared.get(), refShared.get()), std::make_pair(work.get(), refWork.get())}) {
                ASSERT_EQ(pair.first->tableNames(), pair.second->tableNames());
                for (const auto& t : pair.first->tableNames()) {
                    EXPECT_TRUE(pair.first->verify(t).ok) << t << ": " << pair.first->verify(t).problem;
                    EXPECT_EQ(rows(*pair.first, t.c_str()), rows(*pair.second, t.c_str())) << t;
                }
            }
            if (finished) break;
            ++kills;
        }
    }
    EXPECT_GT(kills, 40);
}

}  // namespace
