// Editing a loan without a window: the defaults of a new loan, the rule that only a loan with a
// freshly computed plan is stored, the database refusal of an incomplete loan, and a computation
// whose writing fails, which stores nothing and keeps the edit.
#include "TempDir.h"
#include "loans/LoanEditor.h"
#include "loans/PlanStore.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace orv;
using namespace orv::store;

namespace {

class LoanEditing : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database::open(dir.path(), DatabaseKind::Shared, true);
        ds = std::make_unique<DataSet>(*db, "Krediti");
        editor = std::make_unique<loans::LoanEditor>(*ds, clock);
        editor->showInfo = [this](const std::string& t) { shown.push_back(t); };
        editor->attach();
        ds->open();
    }
    std::int64_t count(const char* sql) { return db->scalarInt(sql); }
    // 1000.00 at 12 % over 12 months, monthly annuity
    void typeLoan() {
        editor->append();
        ASSERT_TRUE(editor->setZnesek(1000.0));
        ASSERT_TRUE(editor->setRObrMera(12.0));
        ASSERT_TRUE(editor->setDoba(12));
        ASSERT_TRUE(editor->setZacDatum(Date::fromYmd(2009, 1, 31)));
    }

    test::TempDir dir;
    FixedClock clock{DateTime{Date::fromYmd(2026, 12, 18), 0}};
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<loans::LoanEditor> editor;
    std::vector<std::string> shown;
};

}  // namespace

TEST_F(LoanEditing, ANewLoanStartsWithTheDefaultsAndIsNotModifiedUntilTyped) {
    editor->append();
    const loans::Loan l = loans::loanOf(*ds);
    EXPECT_EQ(l.VrstaIzracuna, true);
    EXPECT_EQ(l.Znesek, 0.0);
    EXPECT_EQ(l.Valuta, "EUR");
    EXPECT_EQ(l.Doba, 1);
    EXPECT_EQ(l.RObrMera, 0.0);
    EXPECT_EQ(l.Perioda, 12);
    EXPECT_EQ(l.ZacDatum, Date::fromYmd(2026, 12, 18));
    EXPECT_EQ(l.KonDatum, Date::fromYmd(2027, 1, 18));
    EXPECT_FALSE(l.Valid);
    EXPECT_TRUE(editor->editing());
    EXPECT_FALSE(editor->modified());
    // leaving a new loan nobody typed into drops it quietly
    EXPECT_TRUE(editor->leave());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(count("SELECT count(*) FROM Krediti"), 0);
}

TEST_F(LoanEditing, OnlyALoanWithAFreshPlanIsStoredAndTheComputationStoresBoth) {
    typeLoan();
    EXPECT_TRUE(editor->modified());
    EXPECT_FALSE(editor->leave());
    EXPECT_EQ(shown, std::vector<std::string>{std::string(loans::MsgIzracunSpremenjen)});
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(count("SELECT count(*) FROM Krediti"), 0);

    ASSERT_TRUE(editor->compute());
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    const auto stored = *loans::readLoan(*db, static_cast<int>(ds->field("Stevilka").asInt()));
    EXPECT_TRUE(stored.Valid);
    EXPECT_NEAR(stored.Obrok, 88.85, 1e-9);
    EXPECT_EQ(stored.KonDatum, Date::fromYmd(2010, 1, 31));
    EXPECT_EQ(count("SELECT count(*) FROM Amnac"), 13);
    EXPECT_NEAR(editor->lastTotals().Rudivud, 66.19, 1e-9);

    // any input changes the plan, also a payment mode that fits the months
    ASSERT_TRUE(editor->setPerioda(loans::PeriodaTriMesecno));
    EXPECT_EQ(ds->field("Perioda").asInt(), 4);
    EXPECT_FALSE(ds->field("Valid").asBool());
    ASSERT_TRUE(editor->compute());
    EXPECT_EQ(count("SELECT count(*) FROM Amnac"), 5);  // the old plan replaced, not added to
    // currency and partner describe the loan: its plan stays valid and it is stored on leaving
    ASSERT_TRUE(editor->setValuta("CHF"));
    EXPECT_TRUE(editor->leave());
    EXPECT_EQ(loans::readLoan(*db, static_cast<int>(ds->field("Stevilka").asInt()))->Valuta, "CHF");
}

TEST_F(LoanEditing, TheFieldRulesAdjustTheEndDateAndThePaymentMode) {
    typeLoan();
    ASSERT_TRUE(editor->setPerioda(loans::PeriodaTriMesecno));
    ASSERT_TRUE(editor->setDoba(7));  // 7 is no multiple of 3 months
    EXPECT_EQ(ds->field("Perioda").asInt(), 12);
    EXPECT_EQ(ds->field("KonDatum").asDate(), Date::fromYmd(2009, 8, 31));
    ASSERT_TRUE(editor->setDoba(9));
    ASSERT_TRUE(editor->setPerioda(loans::PeriodaPolletno));  // 9 months are no multiple of 6
    EXPECT_EQ(ds->field("Perioda").asInt(), 12);
    ASSERT_TRUE(editor->setZacDatum(Date::fromYmd(2020, 2, 29)));
    EXPECT_EQ(ds->field("KonDatum").asDate(), Date::fromYmd(2020, 11, 29));
}

TEST_F(LoanEditing, AnIncompleteLoanRefusedByTheDatabaseAsksForTheDataOrOpusti) {
    typeLoan();
    ds->setField("Valid", Value());  // required: the table refuses the loan
    EXPECT_FALSE(ds->post());
    EXPECT_EQ(shown, std::vector<std::string>{std::string(loans::MsgVnesitePodatke)});
    EXPECT_EQ(ds->state(), DataSetState::Insert);
}

TEST_F(LoanEditing, AComputationWhoseWritingFailsStoresNothingAndKeepsTheEdit) {
    typeLoan();
    ASSERT_TRUE(editor->compute());
    const auto stevilka = ds->field("Stevilka").asInt();
    // the plan file refuses every new row, as a full disk would
    db->exec("CREATE TRIGGER Amnac.refuse_rows BEFORE INSERT ON Amnac BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    ASSERT_TRUE(editor->setZnesek(2000.0));
    EXPECT_ANY_THROW(editor->compute());
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->field("Znesek").asFloat(), 2000.0);  // what the user typed is still there
    EXPECT_FALSE(ds->field("Valid").asBool());
    const auto stored = *loans::readLoan(*db, static_cast<int>(stevilka));
    EXPECT_EQ(stored.Znesek, 1000.0);  // the loan and its plan as they were
    EXPECT_EQ(count("SELECT count(*) FROM Amnac"), 13);

    // a new loan whose plan cannot be written is not stored either, and stays being added
    editor->cancel();
    typeLoan();
    EXPECT_ANY_THROW(editor->compute());
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(ds->field("Znesek").asFloat(), 1000.0);
    EXPECT_EQ(count("SELECT count(*) FROM Krediti"), 1);
}

TEST_F(LoanEditing, ALoanIsDeletedWithItsPlanAndOthersKeepTheirs) {
    typeLoan();
    ASSERT_TRUE(editor->compute());
    typeLoan();
    ASSERT_TRUE(editor->compute());
    const auto second = ds->field("Stevilka").asInt();
    ds->first();
    ASSERT_TRUE(editor->removeCurrent());
    EXPECT_EQ(count("SELECT count(*) FROM Krediti"), 1);
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Amnac WHERE StKredita = :n", {{"n", second}}), 13);
    EXPECT_EQ(count("SELECT count(*) FROM Amnac"), 13);
}
