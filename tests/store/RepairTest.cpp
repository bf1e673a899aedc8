#include "FileBytes.h"
#include "TempDir.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <fstream>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

void fillPartners(const fs::path& dir, int n) {
    auto db = Database::open(dir, DatabaseKind::Shared, true);
    db->createSharedIndexes();
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({Value("Partner " + std::to_string(i) + std::string(150, 'x')), Value("Ljubljana")});
    db->insertRows("Partnerji", {"KNaziv", "Kraj"}, rows);
}

void scribble(const fs::path& file, std::streamoff at, size_t n, char fill = '\xA5') {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    const std::string junk(n, fill);
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

}  // namespace

TEST(Repair, ASoundTableVerifiesAndSurvivesAnIndexRebuild) {
    test::TempDir dir;
    fillPartners(dir.path(), 50);
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    EXPECT_TRUE(db->verify("Partnerji").ok);
    db->repair("Partnerji");
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji"), 50);
}

TEST(Repair, DamagedOrTruncatedFilesFailVerificationAndKeepTheirReadableRows) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        int minKept;
    };
    const std::vector<Case> cases = {
        {"bytes overwritten in the middle", [](const fs::path& f) { scribble(f, static_cast<std::streamoff>(fs::file_size(f) / 2), 6000); }, 1000},
        {"truncated to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2 / 4096 * 4096); }, 500},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        fillPartners(dir.path(), 3000);
        c.damage(dir / "Partnerji.dat");
        auto db = Database::open(dir.path(), DatabaseKind::Shared);
        const auto report = db->verify("Partnerji");
        EXPECT_FALSE(report.ok) << c.what;
        db->repair("Partnerji");
        EXPECT_TRUE(db->verify("Partnerji").ok) << c.what;
        const auto kept = db->scalarInt("SELECT count(*) FROM Partnerji");
        EXPECT_GE(kept, c.minKept) << c.what;
        EXPECT_LT(kept, 3000) << c.what;
        // what was kept is what was written
        const auto r = db->query("SELECT Sifra, KNaziv, Kraj FROM Partnerji ORDER BY Sifra");
        for (const auto& row : r.rows) {
            EXPECT_EQ(row[1].asText(), "Partner " + std::to_string(row[0].asInt()) + std::string(150, 'x')) << c.what;
            EXPECT_EQ(row[2].asText(), "Ljubljana");
        }
        // the damaged file is kept beside the new one, and new partners continue the numbering
        bool keptAside = false;
        for (const auto& e : fs::directory_iterator(dir.path())) keptAside |= e.path().filename().string().rfind("Partnerji.dat.poskodovana-", 0) == 0;
        EXPECT_TRUE(keptAside) << c.what;
        const auto id = db->insert("Partnerji", {{"KNaziv", "nov"}});
        EXPECT_GT(id, r.rows.back()[0].asInt());
    }
}

namespace {

// Every row kept is one that was written, and none comes twice.
void expectOnlyWrittenRows(Database& db, const std::string& what) {
    const auto r = db.query("SELECT Sifra, KNaziv, Kraj FROM Partnerji ORDER BY Sifra");
    for (const auto& row : r.rows) {
        EXPECT_EQ(row[1].asText(), "Partner " + std::to_string(row[0].asInt()) + std::string(150, 'x')) << what;
        EXPECT_EQ(row[2].asText(), "Ljubljana") << what;
    }
}

}  // namespace

TEST(Repair, RowsArePickedFromThePagesWhenTheFirstPageIsGoneAndNoneAreInvented) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        long long minKept, maxKept;
    };
    const std::vector<Case> cases = {
        // no header, no schema, no root: the rows are read from the leaf pages alone
        {"first page zeroed", [](const fs::path& f) { scribble(f, 0, 4096); std::fstream(f, std::ios::in | std::ios::out | std::ios::binary).write(std::string(4096, '\0').data(), 4096); }, 2900, 3000},
        {"cut inside a page", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3 + 1234); }, 500, 2999},
        {"cut inside the first page", [](const fs::path& f) { fs::resize_file(f, 3000); }, 0, 0},
        {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }, 0, 0},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        fillPartners(dir.path(), 3000);
        c.damage(dir / "Partnerji.dat");
        auto db = Database::open(dir.path(), DatabaseKind::Shared);
        const RepairResult r = db->repair("Partnerji");
        EXPECT_TRUE(db->verify("Partnerji").ok) << c.what;
        const auto kept = db->scalarInt("SELECT count(*) FROM Partnerji");
        EXPECT_GE(kept, c.minKept) << c.what;
        EXPECT_LE(kept, c.maxKept) << c.what;
        if (r.kind == RepairResult::Rebuilt) {
            EXPECT_EQ(r.rowsSaved, kept) << c.what;
        }
        EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji WHERE KNaziv IS NULL"), 0) << c.what;
        expectOnlyWrittenRows(*db, c.what);
    }
}

TEST(Repair, NumbersGivenOutStayGivenOutWhenTheLastRowsAreLost) {
    test::TempDir dir;
    fillPartners(dir.path(), 3000);
    // the last leaf holds the highest numbers: zero the file's last page
    const fs::path f = dir / "Partnerji.dat";
    const auto size = fs::file_size(f);
    {
        std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(size - 4096));
        out.write(std::string(4096, '\0').data(), 4096);
    }
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    db->repair("Partnerji");
    const auto id = db->insert("Partnerji", {{"KNaziv", "nov"}});
    EXPECT_GT(id, 3000);
}

// A repair killed at any step leaves the table under its name, damaged or repaired, never
// gone or emptied; the next opening clears what it staged, and a second repair finishes.
TEST(Repair, AKilledRepairLeavesTheTableWholeAndIsFinishedByTheNext) {
    test::TempDir tmp;
    const fs::path pristine = tmp / "pristine", dir = tmp / "Skupna";
    fillPartners(pristine, 800);
    scribble(pristine / "Partnerji.dat", static_cast<std::streamoff>(fs::file_size(pristine / "Partnerji.dat") / 2), 6000);
    test::TempDir reference;
    fs::copy(pristine, reference.path() / "db", fs::copy_options::recursive);
    long long expected = 0;
    {
        auto db = Database::open(reference.path() / "db", DatabaseKind::Shared);
        expected = db->repair("Partnerji").rowsSaved;
    }
    ASSERT_GT(expected, 700);
    int kills = 0;
    for (const std::string syscall : {"link", "rename", "unlink", "pwrite64", "fsync"}) {
        for (int n = 1; n < 400; ++n) {
            fs::remove_all(dir);
            fs::copy(pristine, dir, fs::copy_options::recursive);
            const std::string cmd = "strace -f -qq -o /dev/null -e trace=" + syscall + " -e inject=" + syscall + ":signal=KILL:when=" +
                                    std::to_string(n) + " " + STORE_PEER + " repair '" + dir.string() + "' Partnerji 2>/dev/null";
            FILE* p = ::popen(cmd.c_str(), "r");
            ASSERT_NE(p, nullptr);
            char buf[64] = {};
            const bool finished = std::fgets(buf, sizeof buf, p) != nullptr && std::string(buf).rfind("done", 0) == 0;
            ::pclose(p);
            SCOPED_TRACE(syscall + " #" + std::to_string(n));
            ASSERT_TRUE(fs::exists(dir / "Partnerji.dat"));
            {
                auto db = Database::open(dir, DatabaseKind::Shared);
                EXPECT_FALSE(fs::exists(dir / "Partnerji.dat.nova")) << "the next opening removes what was staged";
                if (!db->verify("Partnerji").ok) db->repair("Partnerji");
                EXPECT_TRUE(db->verify("Partnerji").ok);
                EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji"), expected);
                expectOnlyWrittenRows(*db, syscall);
            }
            if (finished) break;
            ++kills;
        }
    }
    EXPECT_GT(kills, 5);
}

namespace {

void zero(const fs::path& file, std::streamoff at, size_t n) { scribble(file, at, n, '\0'); }

}  // namespace

// Only the file header is lost (the magic text, or the page size): the schema still stands on
// page 1 behind it, so every row comes back, the first ones too, and none is counted doubtful.
TEST(Repair, ALostFileHeaderLosesNoRow) {
    struct Case {
        const char* what;
        std::streamoff at;
        size_t n;
        int rows;
    };
    for (const Case& c : {Case{"16-byte header zeroed, 400 partners", 0, 16, 400}, Case{"page size zeroed, 400 partners", 16, 2, 400},
                          Case{"16-byte header zeroed, 3 partners", 0, 16, 3}, Case{"page size zeroed, 3 partners", 16, 2, 3}}) {
        test::TempDir dir;
        fillPartners(dir.path(), c.rows);
        zero(dir / "Partnerji.dat", c.at, c.n);
        auto db = Database::open(dir.path(), DatabaseKind::Shared);
        EXPECT_FALSE(db->verify("Partnerji").ok) << c.what;
        const RepairResult r = db->repair("Partnerji");
        EXPECT_EQ(r.kind, RepairResult::Rebuilt) << c.what;
        EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji"), c.rows) << c.what;
        EXPECT_EQ(db->scalarInt("SELECT min(Sifra) FROM Partnerji"), 1) << c.what;
        EXPECT_EQ(r.rowsDoubtful, 0) << c.what;
        expectOnlyWrittenRows(*db, c.what);
    }
}

// Bytes flipped at random across the file: some land in the pages' bookkeeping. Rows from such
// pages are kept but counted, so the user knows which number of rows to check; a row whose
// values came out changed is always among the counted ones or refused.
TEST(Repair, RowsFromPagesThatDidNotDecodeCleanlyAreCounted) {
    test::TempDir dir;
    fillPartners(dir.path(), 400);
    const fs::path file = dir / "Partnerji.dat";
    const auto size = fs::file_size(file);
    std::mt19937 gen(20261216);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        for (int i = 0; i < 50; ++i) {
            const auto at = static_cast<std::streamoff>(4096 + gen() % (size - 4096));
            f.seekg(at);
            char c = 0;
            f.read(&c, 1);
            c = static_cast<char>(c ^ (1 << (gen() % 8)));
            f.seekp(at);
            f.write(&c, 1);
        }
    }
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    const RepairResult r = db->repair("Partnerji");
    ASSERT_EQ(r.kind, RepairResult::Rebuilt);
    const auto rows = db->query("SELECT Sifra, KNaziv, Kraj FROM Partnerji ORDER BY Sifra").rows;
    long long altered = 0;
    for (const auto& row : rows)
        if (row[1].asText() != "Partner " + std::to_string(row[0].asInt()) + std::string(150, 'x') || row[2].asText() != "Ljubljana") ++altered;
    EXPECT_GT(r.rowsDoubtful, 0);
    EXPECT_GE(r.rowsDoubtful, altered) << "an altered row was not among the counted ones";
    EXPECT_NE(doubtfulRowsText(r.rowsDoubtful).find("preverite"), std::string::npos);
}

// A file this process may not open (a folder in its place here; permissions are tested as a user
// without root from the command line) is reported as such and never rebuilt empty.
TEST(Repair, ATableThatCannotBeOpenedIsNotDamagedAndIsLeftAlone) {
    test::TempDir dir;
    fillPartners(dir.path(), 10);
    fs::rename(dir / "Partnerji.dat", dir / "drugam.dat");
    fs::create_directory(dir / "Partnerji.dat");
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    const VerifyReport v = db->verify("Partnerji");
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.inaccessible);
    EXPECT_FALSE(v.damaged);
    EXPECT_NE(v.problem.find("je mapa"), std::string::npos) << v.problem;
    EXPECT_THROW(db->repair("Partnerji"), StoreError);
    const RepairAttempt a = verifyAndRepair(*db, "Partnerji");
    EXPECT_FALSE(a.done.has_value());
    EXPECT_TRUE(fs::is_directory(dir / "Partnerji.dat"));
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename().string().find("poskodovana"), std::string::npos);
}

// What a killed process left in a database folder belongs to no one once it is gone: the next
// opening removes it, and leaves alone what a live process is still using.
TEST(Repair, LeftoversOfProcessesThatAreGoneAreRemovedOnOpening) {
    test::TempDir dir;
    fillPartners(dir.path(), 3);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // A pid that no longer runs: a child that has exited and been reaped.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string deadTag = std::string(host) + "-" + std::to_string(gone) + "-0";
    const std::string liveTag = std::string(host) + "-" + std::to_string(::getpid()) + "-7";
    fs::create_directories(dir / (".obnova-" + deadTag));
    test::writeBytes(dir / (".obnova-" + deadTag) / "Partnerji.dat", "x");
    fs::create_directories(dir / (".obnova-" + liveTag));
    fs::create_directories(dir / (".obnova-" + std::to_string(gone) + "-3"));  // older name, without the host
    // A super-journal whose journals are gone, and one of a commit still under way.
    test::writeBytes(dir / "obresti.glavna-mjDEAD0001", (dir / "Partnerji.dat-journal").string() + std::string(1, '\0'));
    test::writeBytes(dir / "Semafor.dat-journal", "");
    test::writeBytes(dir / "obresti.glavna-mjLIVE0002", (dir / "Semafor.dat-journal").string() + std::string(1, '\0'));
    {
        auto db = Database::open(dir.path(), DatabaseKind::Shared);
        EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji"), 3);
    }
    EXPECT_FALSE(fs::exists(dir / (".obnova-" + deadTag)));
    EXPECT_FALSE(fs::exists(dir / (".obnova-" + std::to_string(gone) + "-3")));
    EXPECT_TRUE(fs::exists(dir / (".obnova-" + liveTag)));
    EXPECT_FALSE(fs::exists(dir / "obresti.glavna-mjDEAD0001"));
    EXPECT_TRUE(fs::exists(dir / "obresti.glavna-mjLIVE0002"));
}
