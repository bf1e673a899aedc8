#include "PgCluster.h"
#include "TempDir.h"
#include "loans/PlanStore.h"
#include "store/DataSet.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::store;

namespace {

// The plans on a shared database in a folder and on a server (a private cluster of this test
// process; a machine without the server programs skips that half).
enum class Engine { Folder, Server };

class PlanStoreFixture : public ::testing::Test {
protected:
    void openOn(Engine engine) {
        if (engine == Engine::Server) {
            test::PgCluster& cluster = test::processCluster();
            if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
            ASSERT_TRUE(cluster.available()) << cluster.reason();
            static int schemas = 0;
            db = Database::openServer(cluster.address(), "proba" + std::to_string(++schemas));
        } else {
            db = Database::open(dir.path(), DatabaseKind::Shared, true);
        }
        db->createSharedIndexes();
        annuity = static_cast<int>(db->insert("Krediti", {{"VrstaIzracuna", true}, {"Doba", 12}, {"RObrMera", 12.0}, {"Perioda", 12},
                                                          {"ZacDatum", Date::fromYmd(2009, 1, 31)}, {"Znesek", 1000.0}, {"Valid", false}}));
        other = static_cast<int>(db->insert("Krediti", {{"VrstaIzracuna", false}, {"Doba", 12}, {"RObrMera", 12.0}, {"Perioda", 4},
                                                        {"ZacDatum", Date::fromYmd(2010, 1, 1)}, {"Znesek", 1200.0}, {"Valid", false}}));
        ASSERT_TRUE(loans::storePlan(*db, other).ok());
    }
    std::int64_t rowsOf(int loan) { return db->scalarInt("SELECT count(*) FROM Amnac WHERE StKredita = :n", {{"n", loan}}); }

    test::TempDir dir;
    std::unique_ptr<Database> db;
    int annuity = 0, other = 0;
};

class PlanStore : public PlanStoreFixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { openOn(GetParam()); }
};

// Faults injected through the table files themselves.
class PlanStoreInAFolder : public PlanStoreFixture {
protected:
    void SetUp() override { openOn(Engine::Folder); }
};

INSTANTIATE_TEST_SUITE_P(Engines, PlanStore, ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& p) { return std::string(p.param == Engine::Folder ? "Folder" : "Server"); });

}  // namespace

TEST_P(PlanStore, StoresThePlanWithTheLoansInstalmentValidityAndEndDate) {
    const auto outcome = loans::storePlan(*db, annuity);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(rowsOf(annuity), 13);
    EXPECT_EQ(rowsOf(other), 5);  // the other loan's plan is untouched
    const auto loan = *loans::readLoan(*db, annuity);
    EXPECT_NEAR(loan.Obrok, 88.85, 1e-9);  // 1000 at 1 % a month over 12 months: 88.8488 in cents
    EXPECT_TRUE(loan.Valid);
    EXPECT_EQ(loan.KonDatum, Date::fromYmd(2010, 1, 31));
    const auto last = db->query("SELECT DatValute, Ostanek FROM Amnac WHERE StKredita = :n AND StPlacila = 12", {{"n", annuity}});
    EXPECT_EQ(last.rows[0][0].asDate(), Date::fromYmd(2010, 1, 31));
    EXPECT_NEAR(last.rows[0][1].asFloat(), 0.0, 1e-9);
    const auto opening = db->query("SELECT Obrok, Ostanek FROM Amnac WHERE StKredita = :n AND StPlacila = 0", {{"n", annuity}});
    EXPECT_TRUE(opening.rows[0][0].isNull());
    EXPECT_DOUBLE_EQ(opening.rows[0][1].asFloat(), 1000.0);
}

TEST_P(PlanStore, ThePlanReadBackIsThePlanStored) {
    const auto outcome = loans::storePlan(*db, annuity);
    ASSERT_TRUE(outcome.ok());
    const auto rows = loans::readPlan(*db, annuity);
    ASSERT_EQ(rows.size(), outcome.Plan.Rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], outcome.Plan.Rows[i]) << "instalment " << i;
    EXPECT_TRUE(loans::readPlan(*db, 999).empty());
}

TEST_F(PlanStoreInAFolder, ARefusedOrFailedComputationLeavesTheOldPlan) {
    ASSERT_TRUE(loans::storePlan(*db, annuity).ok());
    // a refusal: nothing is written
    db->exec("UPDATE Krediti SET RObrMera = 0, Valid = 0 WHERE Stevilka = :n", {{"n", annuity}});
    const auto refused = loans::storePlan(*db, annuity);
    EXPECT_EQ(refused.Refusal, "Obrestna mera mora biti večja od 0!");
    EXPECT_EQ(rowsOf(annuity), 13);
    EXPECT_FALSE(loans::readLoan(*db, annuity)->Valid);

    // a failure half-way through writing the new rows (a trigger in the table file refuses the
    // 7th row): the old rows and the loan stay as they were
    db->exec("UPDATE Krediti SET RObrMera = 6, Doba = 24 WHERE Stevilka = :n", {{"n", annuity}});
    db->exec("CREATE TRIGGER \"Amnac\".refuse BEFORE INSERT ON Amnac WHEN NEW.StPlacila = 7 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(loans::storePlan(*db, annuity), StoreError);
    EXPECT_EQ(rowsOf(annuity), 13);
    EXPECT_NEAR(loans::readLoan(*db, annuity)->Obrok, 88.85, 1e-9);
    db->exec("DROP TRIGGER \"Amnac\".refuse");
    ASSERT_TRUE(loans::storePlan(*db, annuity).ok());
    EXPECT_EQ(rowsOf(annuity), 25);
}

TEST_P(PlanStore, DeletingALoanDeletesItsPlanAndTheKindIsComputedOnRead) {
    ASSERT_TRUE(loans::storePlan(*db, annuity).ok());
    DataSet krediti(*db, "Krediti");
    krediti.onCalcFields = loans::KreditiCalcFields;
    krediti.open();
    EXPECT_EQ(krediti.field("CalcVrstaIzracuna").asText(), "Anuitetni");
    krediti.next();
    EXPECT_EQ(krediti.field("CalcVrstaIzracuna").asText(), "Obročni");
    loans::deleteLoan(*db, annuity);
    EXPECT_EQ(rowsOf(annuity), 0);
    EXPECT_EQ(rowsOf(other), 5);
    EXPECT_FALSE(loans::readLoan(*db, annuity));
}
