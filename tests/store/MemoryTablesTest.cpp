#include "core/Date.h"
#include "rates/EuroTable.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::store;

TEST(EuroTable, HoldsExactlyTheChangeoverRowHoweverOftenItIsBuilt) {
    auto memory = Database::openMemory();
    rates::BuildEuroTable(*memory);
    memory->insert("WEuroTable", {{"ODDAT", Date::fromYmd(2001, 1, 1)}, {"DODAT", Date::fromYmd(2001, 1, 1)}, {"Opomba", "odveč"}});
    rates::BuildEuroTable(*memory);
    const auto r = memory->query("SELECT ODDAT, DODAT, Opomba FROM WEuroTable");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].asDate(), Date::fromYmd(2007, 1, 1));
    EXPECT_EQ(r.rows[0][1].asDate(), Date::fromYmd(2007, 1, 1));
    EXPECT_EQ(r.rows[0][2].asText(), "Preračun iz SIT v EUR");
    // the start day is a unique key of the in-memory table
    EXPECT_THROW(memory->insert("WEuroTable", {{"ODDAT", Date::fromYmd(2007, 1, 1)}}), StoreError);
    // the other working tables of the in-memory database can be made beside it
    rates::CreateMemoryTable(*memory, "WPogTab");
    rates::CreateMemoryTable(*memory, "WPogTab");
    EXPECT_TRUE(memory->tableExists("wpogtab"));
}
