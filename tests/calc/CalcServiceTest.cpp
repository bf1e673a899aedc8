#include "PgCluster.h"
#include "TempDir.h"
#include "calc/CalcService.h"
#include "engines/Rows.h"
#include "store/DataSet.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::store;

namespace {

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

// The rates read from a shared database in a folder and from one on a server (a private cluster
// of this test process; a machine without the server programs skips that half).
enum class Engine { Folder, Server };

class CalcService : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Server) {
            test::PgCluster& cluster = test::processCluster();
            if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
            ASSERT_TRUE(cluster.available()) << cluster.reason();
            static int schemas = 0;
            shared = Database::openServer(cluster.address(), "proba" + std::to_string(++schemas));
        } else {
            shared = Database::open(dir / "s", DatabaseKind::Shared, true);
        }
        shared->createSharedIndexes();
        work = Database::open(dir / "w", DatabaseKind::Working, true);
        // invented rates: 8 % in the first half of 2002, 9 % in the second
        shared->insert("ZOBREST", {{"ODDAT", d(2002, 1, 1)}, {"DODAT", d(2002, 6, 30)}, {"STOPNJA", 8.0}});
        shared->insert("ZOBREST", {{"ODDAT", d(2002, 7, 1)}, {"DODAT", d(2002, 12, 31)}, {"STOPNJA", 9.0}});
    }
    calc::CalcRequest defaultRequest(bool withChanges) {
        calc::DefaultCalc c;
        c.request.DateFrom = d(2002, 1, 1);
        c.request.DateTo = d(2002, 12, 31);
        c.request.Amount = 1000.0;
        c.request.Method = engines::Linear;
        c.request.WithDebtChanges = withChanges;
        return c;
    }
    test::TempDir dir;
    std::unique_ptr<Database> shared, work;
};

INSTANTIATE_TEST_SUITE_P(Engines, CalcService, ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& p) { return std::string(p.param == Engine::Folder ? "Folder" : "Server"); });

}  // namespace

TEST_P(CalcService, StoresTheEngineRowsInOBRACUNInBrowseOrderAndReplacesTheOldOnes) {
    work->insert("OBRACUN", {{"O_OD", d(1999, 1, 1)}, {"Opomba", "star izračun"}});
    // entered out of date order: the engine gets them in entry order
    work->insert("PlaciloZam", {{"Datum", d(2002, 9, 1)}, {"Znesek", 100.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    work->insert("PlaciloZam", {{"Datum", d(2002, 3, 1)}, {"Znesek", 0.0}, {"Dolg", 50.0}, {"Valuta", "EUR"}});
    const auto out = calc::calculateAndStore(*shared, *work, defaultRequest(true));
    ASSERT_FALSE(out.result.message);
    EXPECT_EQ(out.result.ReportName, "IzpisZomPlac");
    EXPECT_TRUE(out.gaps.empty());

    DataSet obracun(*work, "OBRACUN");
    obracun.open();
    const auto expected = engines::inBrowseOrder(out.result.rows);
    ASSERT_EQ(obracun.recordCount(), static_cast<int>(expected.size()));
    size_t i = 0;
    for (obracun.first(); !obracun.eof(); obracun.next(), ++i) {
        EXPECT_EQ(obracun.field("O_OD").asDate(), expected[i].O_OD);
        EXPECT_EQ(obracun.field("IND").asText(), expected[i].IND);
        EXPECT_EQ(obracun.field("O_REAL").asFloat(), expected[i].O_REAL);  // stored to the last bit
        EXPECT_EQ(obracun.field("O_Saldo").asFloat(), expected[i].O_Saldo);
        EXPECT_EQ(obracun.field("O_VR").optFloat(), expected[i].O_VR);
    }
    EXPECT_EQ(work->scalarInt("SELECT count(*) FROM OBRACUN WHERE Opomba = 'star izračun'"), 0);
    EXPECT_EQ(work->scalarInt("SELECT count(*) FROM OBRACUN WHERE IND = 'PLC'"), 2);
}

TEST_P(CalcService, AFailedWriteLeavesThePreviousResult) {
    calc::calculateAndStore(*shared, *work, defaultRequest(false));
    const auto before = work->scalarInt("SELECT count(*) FROM OBRACUN");
    ASSERT_GT(before, 0);
    work->exec("CREATE TRIGGER \"OBRACUN\".refuse BEFORE INSERT ON OBRACUN WHEN NEW.O_OD >= '2002-07-01' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    shared->exec("UPDATE ZOBREST SET STOPNJA = 20");
    EXPECT_THROW(calc::calculateAndStore(*shared, *work, defaultRequest(false)), StoreError);
    EXPECT_EQ(work->scalarInt("SELECT count(*) FROM OBRACUN"), before);
    EXPECT_EQ(work->scalarInt("SELECT count(*) FROM OBRACUN WHERE O_MR = 20"), 0);
}

TEST_P(CalcService, ReportsWhatTheRateTablesDoNotCover) {
    calc::DefaultCalc c = std::get<calc::DefaultCalc>(defaultRequest(false));
    c.request.DateFrom = d(2001, 7, 1);
    c.request.DateTo = d(2003, 2, 1);
    const auto out = calc::calculateAndStore(*shared, *work, c);
    ASSERT_EQ(out.gaps.size(), 2u);
    EXPECT_EQ(out.gaps[0].from, d(2001, 7, 1));
    EXPECT_EQ(out.gaps[0].to, d(2001, 12, 31));
    EXPECT_EQ(out.gaps[1].from, d(2003, 1, 1));
    EXPECT_EQ(out.gaps[1].to, d(2003, 2, 1));
}
