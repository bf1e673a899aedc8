#include "TempDir.h"
#include "store/Database.h"

#include <fstream>
#include <gtest/gtest.h>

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

void scribble(const fs::path& file, std::streamoff at, size_t n) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    const std::string junk(n, '\xA5');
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
