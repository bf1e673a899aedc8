#include "TempDir.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

std::string schemaDump(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string out;
    sqlite3_exec(
        db, "SELECT type || ' ' || name || ' ' || COALESCE(sql,'') FROM sqlite_master ORDER BY name",
        [](void* o, int, char** v, char**) {
            *static_cast<std::string*>(o) += std::string(v[0]) + "\n";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

int expectCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const StoreError& e) {
        return e.code();
    }
    return 0;
}

}  // namespace

TEST(Database, CreatesOneFilePerTableSpelledAsDeclared) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    for (const char* name : {"Partnerji.dat", "Izracuni.dat", "Placila.dat", "ROBREST.dat", "ZOBREST.dat", "TOM.dat", "Krediti.dat", "Amnac.dat",
                             "Semafor.dat"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(db->tableNames().size(), 9u);
}

TEST(Database, FindsATableFileWhateverItsLetterCase) {
    test::TempDir dir;
    {
        auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
        db->insert("ZOBREST", {{"ODDAT", Date::fromYmd(2007, 1, 1)}, {"DODAT", Date::fromYmd(2007, 6, 30)}, {"STOPNJA", 11.58}});
    }
    fs::rename(dir / "ZOBREST.dat", dir / "Zobrest.dat");
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    EXPECT_FALSE(fs::exists(dir / "ZOBREST.dat"));  // no second file beside the renamed one
    EXPECT_EQ(db->scalarInt("select count(*) from zobrest"), 1);
    EXPECT_EQ(tableFileOf(*db, "zObReSt"), dir / "Zobrest.dat");
}

TEST(Database, DateFieldsDropTheTimeOfDayAndNamesIgnoreCase) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Working, true);
    db->insert("placilozam", {{"datum", DateTime{Date::fromYmd(2007, 3, 5), 13 * 3600 + 7}}, {"ZNESEK", 10.0}});
    db->insert("PlaciloZam", {{"Datum", "2007-03-06T23:59:59"}, {"Znesek", 11.5}});
    const auto r = db->query("SELECT DATUM, znesek FROM PLACILOZAM ORDER BY datum");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.at(0, "Datum").asDate(), Date::fromYmd(2007, 3, 5));
    EXPECT_EQ(r.at(1, "datum").asDate(), Date::fromYmd(2007, 3, 6));
    EXPECT_EQ(db->query("SELECT Datum FROM PlaciloZam").rows[0][0].asText(), "2007-03-05");  // stored as the day alone
}

TEST(Database, BadValuesAreRefusedWithTableAndFieldNamedAndNothingChanges) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    db->createSharedIndexes();
    db->insert("Partnerji", {{"KNaziv", "Podjetje d.o.o."}});
    struct Case {
        const char* table;
        std::vector<std::pair<std::string, Value>> values;
        int code;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"Partnerji", {{"KNaziv", "x"}, {"Davcna", "12345678901"}}, ErrorCode::TextTooLong, "Davcna"},  // 11 characters, width 10
        {"Partnerji", {{"KNaziv", "x"}, {"Tel", Value(1234)}}, ErrorCode::InvalidValue, "Tel"},
        {"Placila", {{"StIzracuna", 1}, {"Datum", "kmalu"}, {"Znesek", 1.0}, {"Dolg", 0.0}, {"Valuta", "EUR"}}, ErrorCode::InvalidValue, "Datum"},
        {"Placila", {{"StIzracuna", 1}, {"Datum", Date::fromYmd(2007, 1, 1)}, {"Dolg", 0.0}, {"Valuta", "EUR"}}, ErrorCode::RequiredField, "Znesek"},
        {"Placila", {{"StIzracuna", 1}, {"Datum", Date::fromYmd(2007, 1, 1)}, {"Znesek", Value()}, {"Dolg", 0.0}, {"Valuta", "EUR"}},
         ErrorCode::RequiredField, "Znesek"},
        {"Krediti", {{"Znesek", 1000.0}, {"Valid", true}, {"Doba", 2.5}}, ErrorCode::InvalidValue, "Doba"},
        {"Krediti", {{"Znesek", "tisoč"}, {"Valid", true}}, ErrorCode::InvalidValue, "Znesek"},
    };
    for (const auto& c : cases) {
        try {
            db->insert(c.table, c.values);
            ADD_FAILURE() << "accepted " << c.table << "." << c.field;
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            EXPECT_EQ(e.table(), c.table);
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
        }
    }
    // exactly at the width is fine; č counts as one character
    EXPECT_NO_THROW(db->insert("Partnerji", {{"KNaziv", "y"}, {"Davcna", "čččččččččč"}}));
    EXPECT_EQ(db->scalarInt("select count(*) from Partnerji"), 2);
    EXPECT_EQ(db->scalarInt("select count(*) from Placila"), 0);
    EXPECT_EQ(db->scalarInt("select count(*) from Krediti"), 0);
}

TEST(Database, DuplicateKeyNamesTheIndexAndTheTable) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    db->createSharedIndexes();
    db->insert("ZOBREST", {{"ODDAT", Date::fromYmd(2007, 1, 1)}, {"DODAT", Date::fromYmd(2007, 6, 30)}, {"STOPNJA", 11.58}});
    try {
        db->insert("ZOBREST", {{"ODDAT", Date::fromYmd(2007, 1, 1)}, {"DODAT", Date::fromYmd(2007, 7, 30)}, {"STOPNJA", 1.0}});
        FAIL() << "duplicate accepted";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
        EXPECT_EQ(e.index(), "OdDat");
        EXPECT_STREQ(e.what(), "Podvojena vrednost v enoličnem indeksu \"OdDat\" tabele \"ZOBREST\".");
    }
    EXPECT_EQ(db->scalarInt("select count(*) from ZOBREST"), 1);
}

TEST(Database, ATransactionOverTwoTablesIsAllOrNothing) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    db->insert("Krediti", {{"Znesek", 1000.0}, {"Valid", true}});
    db->insert("Amnac", {{"StKredita", 1}, {"StPlacila", 0}});
    EXPECT_THROW(db->transaction([&] {
        db->exec("DELETE FROM Amnac WHERE StKredita = :n", {{"n", 1}});
        db->exec("DELETE FROM Krediti WHERE Stevilka = :n", {{"N", 1}});
        db->insert("Amnac", {{"StKredita", 1}, {"DatValute", "ni datum"}});
    }),
                 StoreError);
    EXPECT_EQ(db->scalarInt("select count(*) from Amnac"), 1);
    EXPECT_EQ(db->scalarInt("select count(*) from Krediti"), 1);
    db->transaction([&] {
        db->exec("DELETE FROM Amnac WHERE StKredita = :n; DELETE FROM Krediti WHERE Stevilka = :n", {{"n", 1}});
    });
    EXPECT_EQ(db->scalarInt("select count(*) from Amnac") + db->scalarInt("select count(*) from Krediti"), 0);
}

TEST(Database, SharedIndexesAreCreatedOnceWithTheirNamesAndKinds) {
    test::TempDir dir;
    { auto db = Database::open(dir.path(), DatabaseKind::Shared, true); }
    CreateSharedIndexes(dir.path());
    std::string before;
    for (const char* t : {"Amnac", "Izracuni", "Krediti", "Partnerji", "Placila", "ROBREST", "TOM", "ZOBREST"}) before += schemaDump(dir / (std::string(t) + ".dat"));
    CreateSharedIndexes(dir.path());
    std::string after;
    for (const char* t : {"Amnac", "Izracuni", "Krediti", "Partnerji", "Placila", "ROBREST", "TOM", "ZOBREST"}) after += schemaDump(dir / (std::string(t) + ".dat"));
    EXPECT_EQ(before, after);
    const std::string zob = schemaDump(dir / "ZOBREST.dat");
    EXPECT_NE(zob.find("index OdDat CREATE UNIQUE INDEX \"OdDat\" ON \"ZOBREST\" (\"ODDAT\")"), std::string::npos) << zob;
    EXPECT_NE(zob.find("index DoDat CREATE UNIQUE INDEX"), std::string::npos) << zob;
    const std::string tom = schemaDump(dir / "TOM.dat");
    EXPECT_NE(tom.find("index DoDat CREATE INDEX \"DoDat\" ON \"TOM\" (\"TOM_DO\")"), std::string::npos) << tom;
    EXPECT_NE(schemaDump(dir / "Krediti.dat").find("index Stevlika CREATE UNIQUE INDEX"), std::string::npos);
    EXPECT_NE(schemaDump(dir / "Partnerji.dat").find("\"KNaziv\" COLLATE NOCASE"), std::string::npos);
    int count = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().extension() == ".dat") {
            const auto s = schemaDump(e.path());
            for (size_t p = s.find("index "); p != std::string::npos; p = s.find("index ", p + 1))
                if (s.compare(p, 6, "index ") == 0 && (p == 0 || s[p - 1] == '\n') && s.find("CREATE", p) < s.find('\n', p)) ++count;
        }
    EXPECT_EQ(count, 13);
}

TEST(Database, AutoIncCounterCanBeReset) {
    auto db = Database::openMemory();
    db->createTable("WEuroTable");
    test::TempDir dir;
    auto work = Database::open(dir.path(), DatabaseKind::Working, true);
    work->insert("Pripisi", {{"Opis", "a"}});
    work->insert("Pripisi", {{"Opis", "b"}});
    work->emptyTable("Pripisi");
    EXPECT_EQ(work->insert("Pripisi", {{"Opis", "c"}}), 3);
    work->emptyTable("Pripisi");
    work->resetAutoInc("Pripisi");
    EXPECT_EQ(work->insert("Pripisi", {{"Opis", "d"}}), 1);
}

TEST(Database, NamedParametersAndUnion) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    db->insert("ZOBREST", {{"ODDAT", Date::fromYmd(2007, 1, 1)}, {"DODAT", Date::fromYmd(2007, 6, 30)}, {"STOPNJA", 11.58}});
    db->insert("TOM", {{"TOM_OD", Date::fromYmd(2007, 2, 1)}, {"TOM_DO", Date::fromYmd(2007, 2, 28)}, {"TOM", 0.2}});
    const auto r = db->query(
        "SELECT ODDAT AS D, STOPNJA AS S FROM ZOBREST WHERE ODDAT >= :Od UNION SELECT TOM_OD, TOM FROM TOM WHERE TOM_OD >= :od ORDER BY 1",
        {{"OD", Date::fromYmd(2007, 1, 1)}});
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[1][0].asDate(), Date::fromYmd(2007, 2, 1));
    EXPECT_DOUBLE_EQ(r.rows[1][1].asFloat(), 0.2);
    EXPECT_EQ(expectCode([&] { db->query("SELECT nope FROM ZOBREST"); }), ErrorCode::General);
}
