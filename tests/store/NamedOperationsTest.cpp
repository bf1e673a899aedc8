// The operations the store offers by name so that code above it writes no engine's own SQL:
// reading in entry order, counting changes, replacing a set of tables, looking at a file.
#include "TempDir.h"
#include "store/Database.h"
#include "store/FileCopy.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

std::vector<std::string> column(const QueryResult& r, size_t c) {
    std::vector<std::string> out;
    for (const auto& row : r.rows) out.push_back(row.at(c).asText());
    return out;
}

}  // namespace

// Rows of one day keep the order they were entered in, in a table with an AutoInc field and in
// tables without one, also in a file written by an earlier version of the program (made here
// with plain SQL, rows inserted out of date order, one deleted and one added after it).
TEST(NamedOperations, EqualKeysReadBackInEntryOrderWhateverTheTable) {
    struct Case {
        const char* table;
        DatabaseKind kind;
        const char* createSql;  // as an earlier version wrote the file
        const char* dateField;
        const char* textField;
    };
    const Case cases[] = {
        {"PlaciloZam", DatabaseKind::Working,
         "CREATE TABLE \"PlaciloZam\" (\"Datum\" DATE, \"Znesek\" FLOAT, \"Dolg\" FLOAT, \"Valuta\" VARCHAR(3) CHECK(length(\"Valuta\") <= 3), "
         "\"Opomba\" VARCHAR(100) CHECK(length(\"Opomba\") <= 100)); CREATE INDEX \"Datum\" ON \"PlaciloZam\" (\"Datum\")",
         "Datum", "Opomba"},
        {"OBRACUN", DatabaseKind::Working, nullptr, "O_OD", "Opomba"},
        {"TOM", DatabaseKind::Shared, nullptr, "TOM_OD", "TOM_RAVEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        test::TempDir dir;
        if (c.createSql) rawExec(dir / (std::string(c.table) + ".dat"), c.createSql);
        auto db = Database::open(dir.path(), c.kind, true);
        const Date d1 = Date::fromYmd(2020, 1, 1), d2 = Date::fromYmd(2020, 2, 1);
        auto add = [&](Date d, const char* text) { db->insert(c.table, {{c.dateField, d}, {c.textField, text}}); };
        add(d2, "c");
        add(d1, "a");
        add(d2, "d");
        add(d1, "x");
        add(d1, "b");
        db->exec(std::string("DELETE FROM ") + c.table + " WHERE " + c.textField + " = 'x'");
        add(d2, "e");
        add(d1, "f");
        db.reset();
        db = Database::open(dir.path(), c.kind);

        EXPECT_EQ(column(db->orderedRows(c.table, {c.textField}, {{c.dateField}}), 0), (std::vector<std::string>{"a", "b", "f", "c", "d", "e"}));
        EXPECT_EQ(column(db->orderedRows(c.table, {c.textField}, {}), 0), (std::vector<std::string>{"c", "a", "d", "b", "e", "f"}));
        EXPECT_EQ(column(db->orderedRows(c.table, {c.textField}, {{c.dateField}, true}), 0),
                  (std::vector<std::string>{"e", "d", "c", "f", "b", "a"}));
        EXPECT_EQ(column(db->orderedRows(c.table, {c.textField}, {{c.dateField}, true, 1}), 0), (std::vector<std::string>{"e"}));
        // the data sets browse the same way
        const auto browsed = db->browseRows(c.table);
        const int textAt = db->def(c.table).fieldIndex(c.textField);
        std::vector<std::string> texts;
        for (const auto& r : browsed) texts.push_back(r.values.at(static_cast<size_t>(textAt)).asText());
        EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "f", "c", "d", "e"}));
        for (size_t i = 1; i < browsed.size(); ++i) EXPECT_NE(browsed[i].key, browsed[i - 1].key);
        EXPECT_EQ(db->rowCount(c.table), 6);
    }
}

TEST(NamedOperations, OrderedRowsRefuseAFieldTheTableDoesNotHave) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Shared, true);
    for (const auto& [fields, keys] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"Nobeno"}, {"ODDAT"}}, {{"ODDAT"}, {"Nobeno"}}, {{"ODDAT"}, {"ODDAT); DROP TABLE ZOBREST; --"}}}) {
        try {
            db->orderedRows("ZOBREST", fields, {keys});
            ADD_FAILURE() << "accepted " << fields.front() << " / " << keys.front();
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), ErrorCode::NoSuchField);
        }
    }
    EXPECT_TRUE(db->tableExists("ZOBREST"));
}

// What exec reports is the number of rows the statements changed, a query or a statement
// that changes nothing counting none; a null compares as a value of its own.
TEST(NamedOperations, ExecCountsTheRowsItChanged) {
    test::TempDir dir;
    auto db = Database::open(dir.path(), DatabaseKind::Working, true);
    for (const Value& v : {Value("EUR"), Value("SIT"), Value(), Value("EUR")}) db->insert("PlaciloZam", {{"Datum", Date::fromYmd(2007, 3, 1)}, {"Valuta", v}});
    const struct {
        const char* sql;
        std::int64_t changed;
    } cases[] = {
        {"UPDATE PlaciloZam SET Valuta = :c WHERE Valuta IS DISTINCT FROM :c", 2},  // the SIT row and the empty one
        {"UPDATE PlaciloZam SET Valuta = :c WHERE Valuta IS DISTINCT FROM :c", 0},
        {"SELECT count(*) FROM PlaciloZam", 0},
        {"UPDATE PlaciloZam SET Znesek = 1; SELECT 1; DELETE FROM PlaciloZam WHERE Valuta IS NOT DISTINCT FROM :c AND Znesek = 1", 8},
        {"DELETE FROM PlaciloZam", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(db->exec(c.sql, {{"c", Value("EUR")}}), c.changed) << c.sql;
}

// Replacing a set of tables: this connection sees the new rows at once, the tables not named
// keep theirs, the other files of the set are installed beside them; a set that cannot be
// installed leaves every table as it was and readable.
TEST(NamedOperations, ReplacingASetOfTablesIsSeenByTheConnectionThatDidIt) {
    test::TempDir shared, fetched, other;
    auto db = Database::open(shared.path(), DatabaseKind::Shared, true);
    db->insert("ROBREST", {{"ODDAT", Date::fromYmd(2001, 1, 1)}, {"STOPNJA", 1.0}});
    db->insert("Partnerji", {{"KNaziv", "Ostane"}});
    {
        auto src = Database::open(fetched.path(), DatabaseKind::Shared, true);
        for (int m = 1; m <= 3; ++m) src->insert("ROBREST", {{"ODDAT", Date::fromYmd(2002, m, 1)}, {"STOPNJA", 2.0 + m}});
        src->insert("TOM", {{"TOM_OD", Date::fromYmd(2002, 1, 1)}, {"TOM_DO", Date::fromYmd(2002, 1, 31)}});
    }
    std::ofstream(fetched / "Novice.txt") << "nove novice";
    std::string error;
    ASSERT_TRUE(db->replaceTables(fetched.path(), {"ROBREST.dat", "TOM.dat", "Novice.txt"}, error)) << error;
    EXPECT_EQ(db->rowCount("ROBREST"), 3);
    EXPECT_EQ(db->rowCount("TOM"), 1);
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Ostane'"), 1);
    EXPECT_TRUE(fs::exists(shared / "Novice.txt"));

    {
        Database::open(other.path(), DatabaseKind::Shared, true)->insert("ROBREST", {{"ODDAT", Date::fromYmd(1999, 1, 1)}});
        const InstallLock elsewhere(shared.path());  // another workstation is installing into the folder
        error.clear();
        EXPECT_FALSE(db->replaceTables(other.path(), {"ROBREST.dat"}, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(db->rowCount("ROBREST"), 3);
    db->insert("ROBREST", {{"ODDAT", Date::fromYmd(2003, 1, 1)}, {"STOPNJA", 9.0}});  // still open for writing
    EXPECT_EQ(db->rowCount("ROBREST"), 4);
}

TEST(NamedOperations, ATransactionCannotReplaceTablesUnderItself) {
    test::TempDir shared, fetched;
    auto db = Database::open(shared.path(), DatabaseKind::Shared, true);
    Database::open(fetched.path(), DatabaseKind::Shared, true)->insert("ROBREST", {{"ODDAT", Date::fromYmd(2002, 1, 1)}});
    std::string error;
    db->transaction([&] {
        db->insert("ROBREST", {{"ODDAT", Date::fromYmd(2001, 1, 1)}});
        EXPECT_FALSE(db->replaceTables(fetched.path(), {"ROBREST.dat"}, error));
    });
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(db->orderedRows("ROBREST", {"ODDAT"}, {}).rows.at(0).at(0).asDate(), Date::fromYmd(2001, 1, 1));
}

TEST(NamedOperations, ATableFileIsToldFromOtherFiles) {
    test::TempDir dir;
    Database::open(dir.path(), DatabaseKind::Shared, true);
    std::ofstream(dir / "besedilo.dat") << "To ni tabela, le besedilo, ki je dovolj dolgo za glavo datoteke baze podatkov.\n";
    fs::create_directories(dir / "mapa.dat");
    const struct {
        const char* file;
        bool isTable;
    } cases[] = {{"TOM.dat", true}, {"besedilo.dat", false}, {"mapa.dat", false}, {"ni-je.dat", false}};
    for (const auto& c : cases) EXPECT_EQ(!tableFileProblem(dir / c.file).has_value(), c.isTable) << c.file;
}
