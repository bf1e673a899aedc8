// The rules that guard manual edits of ZOBREST and TOM, on real table files.
#include "Peers.h"
#include "core/Amount.h"
#include "rates/RateEditRules.h"
#include "rates/RateTexts.h"
#include "records/Installation.h"
#include "store/DataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::rates;
using ::testing::HasSubstr;
using store::DataSetState;
using store::Value;

namespace {

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_SOURCE_DATA);
        db = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        db->session().lockRetryCount = 2;
        db->session().lockWaitMs = 10;
    }
    std::unique_ptr<store::DataSet> open(const std::string& table) {
        auto ds = std::make_unique<store::DataSet>(*db, table);
        attachRateRules(*ds, messages);
        ds->open();
        return ds;
    }
    test::TempDir dir;
    std::unique_ptr<store::Database> db;
    test::RecordingMessages messages;
};

TEST_F(Rules, ANewRowStartsWithTheRateZero) {
    for (const char* t : {"ZOBREST", "TOM"}) {
        auto ds = open(t);
        ds->append();
        EXPECT_EQ(ds->field(rateTableFields(t).rate), Value(0.0)) << t;
        ds->cancel();
    }
}

TEST_F(Rules, APeriodThatDoesNotEndAfterItStartsIsDiscarded) {
    const Date d = Date::fromYmd(2030, 1, 1);
    struct Row {
        const char* what;
        std::optional<Date> start, end;
    };
    const std::vector<Row> rows{{"same day", d, d}, {"end before start", d, d.addDays(-1)}, {"end empty", d, std::nullopt}, {"both empty", std::nullopt, std::nullopt}};
    for (const char* table : {"ZOBREST", "TOM"}) {
        const auto& f = rateTableFields(table);
        auto ds = open(table);
        const int before = ds->recordCount();
        for (const auto& row : rows) {
            messages.shown.clear();
            ds->append();
            ds->setField(f.start, Value(row.start));
            ds->setField(f.end, Value(row.end));
            EXPECT_FALSE(postRate(*ds, messages)) << table << ": " << row.what;
            EXPECT_EQ(messages.last(), text::PeriodInvalid) << row.what;
            EXPECT_EQ(messages.lastKind(), "info");
            EXPECT_EQ(ds->state(), DataSetState::Browse) << "the new row is dropped";
            EXPECT_EQ(ds->recordCount(), before);
        }
        // An edit of a stored row goes back to its stored values.
        ds->first();
        const Value oldEnd = ds->field(f.end);
        ASSERT_TRUE(ds->edit());
        ds->setField(f.end, ds->field(f.start));
        EXPECT_FALSE(postRate(*ds, messages));
        EXPECT_EQ(ds->state(), DataSetState::Browse);
        ds->refresh();
        ds->first();
        EXPECT_EQ(ds->field(f.end), oldEnd);
    }
}

TEST_F(Rules, RowsTheTableWouldTakeAreRefusedWithThePostErrorTextsAndStayInEdit) {
    struct Row {
        const char* what;
        std::optional<Date> start;
        std::optional<double> rate;
        const char* message;
    };
    const std::vector<Row> rows{{"start empty", std::nullopt, 1.0, text::StartEmpty},
                                {"negative rate", Date::fromYmd(2030, 1, 1), -0.5, text::RateEmpty},
                                {"rate empty", Date::fromYmd(2030, 1, 1), std::nullopt, text::RateEmpty}};
    for (const char* table : {"ZOBREST", "TOM"}) {
        const auto& f = rateTableFields(table);
        auto ds = open(table);
        const int before = ds->recordCount();
        for (const auto& row : rows) {
            ds->append();
            ds->setField(f.start, Value(row.start));
            ds->setField(f.end, Date::fromYmd(2030, 6, 30));
            ds->setField(f.rate, Value(row.rate));
            EXPECT_FALSE(postRate(*ds, messages)) << table << ": " << row.what;
            EXPECT_EQ(messages.last(), row.message) << table << ": " << row.what;
            EXPECT_EQ(ds->state(), DataSetState::Insert) << "the row stays in edit";
            ds->cancel();
        }
        EXPECT_EQ(ds->recordCount(), before);
    }
}

TEST_F(Rules, ARepeatedStartDayIsRefusedByTheTableWithItsOwnMessage) {
    struct Row {
        const char* table;
        bool sameStart;  // else the same end day
        bool refused;
        const char* index;
    };
    const std::vector<Row> rows{{"ZOBREST", true, true, "OdDat"}, {"ZOBREST", false, true, "DoDat"}, {"TOM", true, true, "OdDat"}, {"TOM", false, false, ""}};
    for (const auto& row : rows) {
        const auto& f = rateTableFields(row.table);
        auto ds = open(row.table);
        ds->first();
        const Value start = ds->field(f.start), end = ds->field(f.end);
        const int before = ds->recordCount();
        messages.shown.clear();
        ds->append();
        ds->setField(f.start, row.sameStart ? start : Value(Date::fromYmd(1990, 1, 1)));
        ds->setField(f.end, row.sameStart ? Value(Date::fromYmd(2099, 1, 1)) : end);
        ds->setField(f.rate, 1.0);
        const bool posted = postRate(*ds, messages);
        EXPECT_EQ(posted, !row.refused) << row.table << " " << row.sameStart;
        if (row.refused) {
            EXPECT_EQ(messages.lastKind(), "error");
            EXPECT_THAT(messages.last(), HasSubstr(std::string("\"") + row.index + "\""));
            EXPECT_THAT(messages.last(), HasSubstr(std::string("\"") + row.table + "\""));
            EXPECT_EQ(ds->state(), DataSetState::Insert) << "the row stays in edit";
            ds->cancel();
            EXPECT_EQ(ds->recordCount(), before);
        } else {
            EXPECT_EQ(ds->recordCount(), before + 1);
        }
    }
}

TEST_F(Rules, DeleteOnlyAfterYes) {
    auto ds = open("ZOBREST");
    const int before = ds->recordCount();
    messages.answers = {false};
    EXPECT_FALSE(confirmAndDeleteRate(*ds, messages));
    EXPECT_EQ(messages.last(), "Ali res želite izbrisati obrestno mero?");
    EXPECT_EQ(messages.lastKind(), "question");
    EXPECT_EQ(ds->recordCount(), before);
    messages.answers = {true};
    EXPECT_TRUE(confirmAndDeleteRate(*ds, messages));
    EXPECT_EQ(ds->recordCount(), before - 1);
    auto other = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
    EXPECT_EQ(other->scalarInt("SELECT count(*) FROM ZOBREST.ZOBREST"), before - 1);
}

TEST_F(Rules, ARowLockedElsewhereAsksWhetherToRetry) {
    test::Process peer({STORE_PEER, "edit", (dir / "Skupna").string(), "ZOBREST", "0"});
    ASSERT_EQ(peer.readLine(), "ready");
    auto ds = open("ZOBREST");
    messages.answers = {true, false};  // retry once, then give up
    EXPECT_FALSE(ds->edit());
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& s : messages.shown) {
        EXPECT_EQ(s.kind, "warning-question");
        EXPECT_EQ(s.text, "Podatke spreminja drugi uporabnik.Ali želite ponovno poskusiti?");
    }
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    peer.kill();
    messages.answers = {};
    EXPECT_TRUE(ds->edit()) << "free again once the other workstation let go";
}

TEST_F(Rules, ARowDeletedElsewhereWarnsAndReReads) {
    auto ds = open("TOM");
    const int before = ds->recordCount();
    test::Process peer({STORE_PEER, "delete", (dir / "Skupna").string(), "TOM", "0"});
    ASSERT_EQ(peer.readLine(), "done");
    ds->first();
    EXPECT_FALSE(ds->edit());
    EXPECT_EQ(messages.lastKind(), "warning");
    EXPECT_EQ(messages.last(), "Podatki so bili spremenjeni ali izbrisani.Potrebno jih je osvežiti ");
    EXPECT_EQ(ds->recordCount(), before - 1) << "the data set was re-read";
}

TEST(CellValidation, DatesAndRates) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> dates{
        {"", text::DateEmpty}, {"   ", text::DateEmpty}, {"  .  .    ", text::DateEmpty}, {"31.02.2024", text::DateInvalid},
        {"abc", text::DateInvalid}, {"1.13.2024", text::DateInvalid}, {"1.1.2024", std::nullopt}, {"29.02.2024", std::nullopt}};
    for (const auto& [t, expected] : dates) EXPECT_EQ(validateDateCell(t), expected) << "'" << t << "'";
    const std::vector<std::pair<std::string, std::optional<std::string>>> rates{
        {"", text::RateEmpty}, {"  ", text::RateEmpty}, {"-", text::RateEmpty}, {"8,25", std::nullopt}, {"1.000,00", std::nullopt}, {"0", std::nullopt},
        // above 1 000 % a rate is a typing slip that no column could show
        {"1.000,01", RateTooLargeText}, {"99999999999999999999999", RateTooLargeText}};
    for (const auto& [t, expected] : rates) EXPECT_EQ(validateRateCell(t), expected) << "'" << t << "'";
}

}  // namespace
