#include "store/Schema.h"

#include <gtest/gtest.h>

using namespace orv::store;

TEST(Schema, SavedCalculationsMatchTheWorkingHeaderButForTheFirstField) {
    const TableDef* work = findTable("Izracun");
    const TableDef* saved = findTable("IZRACUNI");
    ASSERT_TRUE(work && saved);
    ASSERT_EQ(work->fields.size(), 38u);
    ASSERT_EQ(work->fields.size(), saved->fields.size());
    EXPECT_EQ(work->fields[0].type, FieldType::Integer);
    EXPECT_EQ(saved->fields[0].type, FieldType::AutoInc);
    for (size_t i = 1; i < work->fields.size(); ++i) {
        EXPECT_EQ(work->fields[i].type, saved->fields[i].type) << work->fields[i].name;
        EXPECT_EQ(work->fields[i].width, saved->fields[i].width) << work->fields[i].name;
        EXPECT_TRUE(saved->field(work->fields[i].name)) << work->fields[i].name;  // same names by the case rule
    }
    EXPECT_EQ(saved->fields[21].name, "PisiSPOpombo");
}

TEST(Schema, TablesBelongToTheirDatabases) {
    std::vector<std::string> working, shared;
    for (auto* t : tablesOf(DatabaseKind::Working)) working.push_back(t->name);
    for (auto* t : tablesOf(DatabaseKind::Shared)) shared.push_back(t->name);
    EXPECT_EQ(working, (std::vector<std::string>{"OBRACUN", "PlaciloZam", "PlaciloPog", "Izracun", "Pripisi", "Dopisi", "Config"}));
    EXPECT_EQ(shared, (std::vector<std::string>{"Partnerji", "Izracuni", "Placila", "ROBREST", "ZOBREST", "TOM", "Krediti", "Amnac", "Semafor"}));
    EXPECT_EQ(sharedIndexes().size(), 13u);
    EXPECT_EQ(sharedIndexes()[3].name, "Stevlika");
    const auto* krediti = findTable("krediti");
    ASSERT_TRUE(krediti);
    EXPECT_TRUE(krediti->field("CalcVrstaIzracuna")->computed);
    EXPECT_EQ(krediti->storedFields().size(), krediti->fields.size() - 1);
}
