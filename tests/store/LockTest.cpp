#include "Process.h"
#include "TempDir.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::store;

namespace {

class Locks : public ::testing::Test {
protected:
    void SetUp() override {
        auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
        db->createSharedIndexes();
        db->insert("Partnerji", {{"KNaziv", "Prvi"}});
        db->insert("Partnerji", {{"KNaziv", "Drugi"}});
    }
    std::unique_ptr<test::Process> peer(std::vector<std::string> args) {
        args.insert(args.begin(), STORE_PEER);
        return std::make_unique<test::Process>(args);
    }
    int codeOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const StoreError& e) {
            return e.code();
        }
        return 0;
    }
    test::TempDir dir;
};

}  // namespace

TEST_F(Locks, SemaphoreIsHeldByOneProcessUntilItDies) {
    auto other = peer({"semaphore", dir.path().string(), "1"});
    ASSERT_EQ(other->readLine(), "ready");
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    EXPECT_FALSE(db->lockSemaphore(1));
    EXPECT_TRUE(db->lockSemaphore(2));  // another number is free
    other->kill();                       // SIGKILL: no chance to release
    EXPECT_TRUE(db->lockSemaphore(1));
    auto third = peer({"semaphore", dir.path().string(), "1"});
    EXPECT_EQ(third->readLine(), "busy");
}

TEST_F(Locks, ARecordEditedElsewhereGives10258AfterTheRetries) {
    auto other = peer({"edit", dir.path().string(), "Partnerji", "0"});
    ASSERT_EQ(other->readLine(), "ready");
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    db->session().lockRetryCount = 3;
    db->session().lockWaitMs = 20;
    DataSet ds(*db, "Partnerji");
    ds.open();
    int tries = 0;
    ds.onEditError = [&](DataSet&, const StoreError& e, ErrorAction& a) {
        EXPECT_EQ(e.code(), ErrorCode::RecordLocked);
        a = ++tries < 2 ? ErrorAction::Retry : ErrorAction::Abort;
    };
    EXPECT_FALSE(ds.edit());
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.next();
    EXPECT_TRUE(ds.edit());  // the other record is free
    ds.cancel();
    ds.first();
    other->kill();
    EXPECT_TRUE(ds.edit());
}

TEST_F(Locks, ARecordChangedOrDeletedElsewhereGives8708OnEdit) {
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    DataSet ds(*db, "Partnerji");
    ds.open();
    auto change = peer({"set", dir.path().string(), "Partnerji", "0", "KNaziv", "Spremenjen"});
    ASSERT_EQ(change->readLine(), "done");
    EXPECT_EQ(codeOf([&] { ds.edit(); }), ErrorCode::RecordChanged);
    ds.refresh();
    EXPECT_EQ(ds.field("KNaziv").asText(), "Spremenjen");
    EXPECT_TRUE(ds.edit());
    ds.cancel();

    ds.next();
    auto del = peer({"delete", dir.path().string(), "Partnerji", "1"});
    ASSERT_EQ(del->readLine(), "done");
    EXPECT_EQ(codeOf([&] { ds.edit(); }), ErrorCode::RecordChanged);
    EXPECT_EQ(codeOf([&] { ds.remove(); }), ErrorCode::RecordChanged);
}

TEST_F(Locks, ExclusiveAccessIsRefusedWith11013WhileAnotherProcessHasTheTableOpen) {
    auto other = peer({"open", dir.path().string(), "Partnerji"});
    ASSERT_EQ(other->readLine(), "ready");
    auto db = Database::open(dir.path(), DatabaseKind::Shared);
    EXPECT_EQ(codeOf([&] { db->lockExclusive("partnerji"); }), ErrorCode::AccessDenied);
    EXPECT_NE(db->lockExclusive("Krediti"), nullptr);
    other->kill();
    auto excl = db->lockExclusive("Partnerji");
    EXPECT_NE(excl, nullptr);
    auto late = peer({"open", dir.path().string(), "Partnerji"});
    EXPECT_EQ(late->readLine().rfind("error 11013", 0), 0u);  // and nobody opens it meanwhile
}
