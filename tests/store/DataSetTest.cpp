#include "TempDir.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::store;

namespace {
Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }
}

TEST(DataSet, BrowsesResultRowsByStartDayThenInTheOrderWritten) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Working, true);
    DataSet ds(*db, "OBRACUN");
    ds.open();
    const std::vector<std::pair<Date, const char*>> rows = {
        {d(2007, 3, 1), "c"}, {d(2007, 1, 1), "a"}, {d(2007, 3, 1), "d"}, {d(2007, 2, 1), "b"}, {d(2007, 3, 1), "e"}};
    for (const auto& [day, note] : rows) {
        ds.append();
        ds.setField("o_od", day);
        ds.setField("OPOMBA", note);
        ASSERT_TRUE(ds.post());
    }
    std::string seen;
    for (ds.first(); !ds.eof(); ds.next()) seen += ds.field("Opomba").asText();
    EXPECT_EQ(seen, "abcde");
    DataSet again(*db, "obracun");
    again.open();
    seen.clear();
    for (again.first(); !again.eof(); again.next()) seen += again.field("Opomba").asText();
    EXPECT_EQ(seen, "abcde");
    again.first();
    EXPECT_EQ(again.field("O_POZ").asInt(), 2);  // AutoInc assigned on post, in the order written
}

TEST(DataSet, EventsAndRefusalsKeepTheRecordInEdit) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    db->createSharedIndexes();
    DataSet tom(*db, "TOM");
    std::vector<std::string> events;
    tom.onNewRecord = [&](DataSet& s) {
        events.push_back("new");
        s.setField("TOM", 0.0);
    };
    tom.beforePost = [&](DataSet& s) {
        events.push_back("before");
        if (s.field("TOM_OD").isNull()) throw AbortOperation{};
    };
    tom.afterPost = [&](DataSet&) { events.push_back("after"); };
    tom.onPostError = [&](DataSet&, const StoreError& e, ErrorAction& a) {
        events.push_back("error " + std::to_string(e.code()));
        a = ErrorAction::Abort;
    };
    tom.open();
    tom.append();
    EXPECT_FALSE(tom.post());  // aborted by BeforePost
    EXPECT_EQ(tom.state(), DataSetState::Insert);
    tom.setField("TOM_OD", d(2011, 11, 1));
    tom.setField("TOM_DO", d(2011, 11, 30));
    EXPECT_TRUE(tom.post());
    tom.append();
    tom.setField("TOM_OD", d(2011, 11, 1));
    EXPECT_FALSE(tom.post());  // duplicate start day
    EXPECT_EQ(tom.state(), DataSetState::Insert);
    tom.cancel();
    EXPECT_EQ(events, (std::vector<std::string>{"new", "before", "before", "after", "new", "before", "error 9729"}));
    EXPECT_EQ(tom.recordCount(), 1);
    EXPECT_DOUBLE_EQ(tom.field("TOM").asFloat(), 0.0);
    EXPECT_THROW(tom.setField("TOM", 1.0), StoreError);  // not in edit
}

TEST(DataSet, NamesOrderIgnoresCaseRangesSelectByValueAndComputedFieldsAreNotStored) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    db->createSharedIndexes();
    for (const char* n : {"beta", "Alfa", "gama", "Beta2"}) db->insert("Izracuni", {{"Naziv", n}});
    DataSet iz(*db, "Izracuni");
    iz.open();
    std::string seen;
    for (iz.first(); !iz.eof(); iz.next()) seen += iz.field("naziv").asText() + ",";
    EXPECT_EQ(seen, "Alfa,beta,Beta2,gama,");

    for (int n : {1, 2, 1}) db->insert("Placila", {{"StIzracuna", n}, {"Datum", d(2007, 1, n)}, {"Znesek", 1.0 * n}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    DataSet pl(*db, "Placila");
    pl.setRange("StIzracuna", 1);
    pl.open();
    EXPECT_EQ(pl.recordCount(), 2);

    DataSet kr(*db, "Krediti");
    kr.onCalcFields = [](const TableDef& def, std::vector<Value>& v) {
        v[static_cast<size_t>(def.fieldIndex("CalcVrstaIzracuna"))] = v[static_cast<size_t>(def.fieldIndex("VrstaIzracuna"))].asBool() ? "A" : "B";
    };
    kr.open();
    kr.append();
    kr.setField("Znesek", 1000.0);
    kr.setField("Valid", false);
    kr.setField("VrstaIzracuna", true);
    ASSERT_TRUE(kr.post());
    EXPECT_EQ(kr.field("CalcVrstaIzracuna").asText(), "A");
    EXPECT_EQ(db->query("SELECT * FROM Krediti").columns.size(), 13u);
}
