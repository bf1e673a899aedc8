// The shared database on a real PostgreSQL server: a private cluster of this test process,
// second workstations as processes of their own (server_peer), and the same statements run
// on a folder of table files beside it.
#include "PgCluster.h"
#include "Process.h"
#include "TempDir.h"
#include "store/Backup.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"
#include "store/SharedCopy.h"
#include "store/SharedLocation.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

test::PgCluster& cluster() { return test::processCluster(); }

int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const StoreError& e) {
        return e.code();
    }
    return 0;
}

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        // Only a machine without the server programs skips; a cluster that does not start fails.
        if (!cluster().installed()) GTEST_SKIP() << cluster().reason();
        ASSERT_TRUE(cluster().available()) << cluster().reason();
        db = ServerDatabase::connect(cluster().address());
        db->exec("DROP SCHEMA IF EXISTS obresti CASCADE");
        db->createSchema();
    }
    std::unique_ptr<test::Process> peer(std::vector<std::string> args) {
        args.insert(args.begin(), {SERVER_PEER, cluster().address()});
        auto p = std::make_unique<test::Process>(args);
        const std::string said = p->readLine();
        EXPECT_EQ(said, "held") << args[2];
        return p;
    }
    // A lock of a session that ended is gone as soon as the server has seen the session end.
    static bool eventually(const std::function<bool()>& f) {
        for (int i = 0; i < 100; ++i) {
            if (f()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::unique_ptr<ServerDatabase> db;
};

}  // namespace

TEST_F(Server, TheSchemaIsTheDeclaredOneWithIdentityColumnsAsKeys) {
    std::vector<std::string> expected;
    for (const TableDef* d : tablesOf(DatabaseKind::Shared)) expected.push_back(d->name);
    EXPECT_EQ(db->tableNames(), expected);
    db->createSchema();  // a second time changes nothing

    std::set<std::string> identity;
    for (const auto& r : db->query("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = 'obresti' AND is_identity = 'YES'").rows)
        identity.insert(r[0].asText() + "." + r[1].asText());
    EXPECT_EQ(identity, (std::set<std::string>{"partnerji.sifra", "izracuni.stizracuna", "krediti.stevilka", "placila.vrstni_red", "robrest.vrstni_red",
                                               "zobrest.vrstni_red", "tom.vrstni_red", "amnac.vrstni_red", "semafor.vrstni_red"}));
    for (const TableDef* d : tablesOf(DatabaseKind::Shared)) {
        const auto columns = db->query("SELECT count(*) FROM information_schema.columns WHERE table_schema = 'obresti' AND table_name = :t",
                                       {{"t", std::string(db->quoted(d->name)).substr(1, d->name.size())}});
        EXPECT_EQ(columns.rows.at(0).at(0).asInt(), static_cast<std::int64_t>(d->storedFields().size() + (d->hasAutoInc() ? 0 : 1))) << d->name;
    }

    // the keys and checks of the declaration hold on the server
    db->insert("ROBREST", {{"ODDAT", Date::fromYmd(2001, 1, 1)}, {"STOPNJA", 1.0}});
    try {
        db->insert("ROBREST", {{"ODDAT", Date::fromYmd(2001, 1, 1)}, {"STOPNJA", 2.0}});
        ADD_FAILURE() << "a second row of one start day";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), ErrorCode::KeyViolation);
        EXPECT_EQ(e.index(), "OdDat");
    }
    EXPECT_EQ(codeOf([&] { db->insert("Placila", {{"StIzracuna", 1}, {"Znesek", 1.0}, {"Dolg", 1.0}, {"Valuta", "EUR"}}); }), ErrorCode::RequiredField);
    EXPECT_EQ(codeOf([&] { db->insert("Partnerji", {{"Davcna", "12345678901"}}); }), ErrorCode::TextTooLong);
    // AutoInc numbers follow the highest in use once the counter is reset
    EXPECT_EQ(db->insert("Partnerji", {{"KNaziv", "Prvi"}}), 1);
    db->insert("Partnerji", {{"Sifra", 40}, {"KNaziv", "Preneseni"}});
    db->resetAutoInc("Partnerji");
    EXPECT_EQ(db->insert("Partnerji", {{"KNaziv", "Naslednji"}}), 41);
}

// The statements of the program, in the subset both engines share, give the same rows and
// counts on a folder of table files and on the server.
TEST_F(Server, BothEnginesGiveTheSameFigures) {
    test::TempDir dir;
    auto folder = Database::open(dir.path(), DatabaseKind::Shared, true);
    auto fill = [](auto& d) {
        for (const auto& [from, to, rate] : std::vector<std::tuple<Date, Date, double>>{{Date::fromYmd(2010, 7, 1), Date::fromYmd(2010, 12, 31), 8.0},
                                                                                        {Date::fromYmd(2010, 1, 1), Date::fromYmd(2010, 6, 30), 8.5},
                                                                                        {Date::fromYmd(2011, 1, 1), Date::fromYmd(2011, 6, 30), 9.25}}) {
            d.insert("ZOBREST", {{"ODDAT", from}, {"DODAT", to}, {"STOPNJA", rate}});
            d.insert("TOM", {{"TOM_OD", from}, {"TOM_DO", to}, {"TOM", rate / 10}, {"TOM_RAVEN", "M"}});
        }
        for (const auto& [name, place] : std::vector<std::pair<const char*, Value>>{{"beta", Value("Kranj")}, {"Alfa", Value()}, {"alfa", Value("Kranj")}})
            d.insert("Partnerji", {{"KNaziv", name}, {"Kraj", place}});
        for (int loan : {2, 1, 2, 2}) d.insert("Amnac", {{"StKredita", loan}, {"Obrok", 10.5}});
    };
    fill(*folder);
    fill(*db);
    auto texts = [](const QueryResult& r) {
        std::vector<std::string> out;
        for (const auto& row : r.rows) {
            std::string line;
            for (const auto& v : row) line += (v.isNull() ? std::string("∅") : v.asText()) + "|";
            out.push_back(line);
        }
        return out;
    };
    const Params kranj{{"k", Value("Kranj")}, {"n", 2}, {"d", Value("Slovenija")}};
    const std::vector<std::string> queries{
        "SELECT ODDAT, DODAT, STOPNJA FROM ZOBREST ORDER BY ODDAT",
        "SELECT StKredita, COUNT(*) FROM Amnac GROUP BY StKredita ORDER BY StKredita",
        "SELECT count(*) FROM Partnerji WHERE Kraj IS NOT DISTINCT FROM :k",
        "SELECT count(*) FROM Partnerji WHERE Kraj IS DISTINCT FROM :k",
        "SELECT Sifra, KNaziv FROM Partnerji ORDER BY Sifra",
        "SELECT count(*) -- the partners' count; :n is no parameter here\nFROM Partnerji WHERE Kraj = :k AND KNaziv <> ':n'",
    };
    for (const auto& q : queries) EXPECT_EQ(texts(folder->query(q, kranj)), texts(db->query(q, kranj))) << q;
    const std::vector<std::pair<std::string, RowOrder>> orders{
        {"TOM", {{"TOM_OD"}, true, 1}}, {"ZOBREST", {{"ODDAT"}}}, {"Partnerji", {{"KNaziv"}}}, {"Amnac", {}}, {"Partnerji", {{"Kraj"}, true}}};
    for (const auto& [table, order] : orders)
        EXPECT_EQ(texts(folder->orderedRows(table, {}, order)), texts(db->orderedRows(table, {}, order))) << table;
    EXPECT_EQ(texts(db->orderedRows("Partnerji", {"KNaziv"}, {{"KNaziv"}})), (std::vector<std::string>{"Alfa|", "alfa|", "beta|"}));
    const std::vector<std::string> changes{
        "UPDATE Partnerji SET Drzava = :d WHERE Drzava IS DISTINCT FROM :d",
        "UPDATE Partnerji SET Drzava = :d WHERE Drzava IS DISTINCT FROM :d",
        "Delete From Amnac Where Amnac.StKredita = :n; SELECT 1",
    };
    for (const auto& c : changes) EXPECT_EQ(folder->exec(c, kranj), db->exec(c, kranj)) << c;
    EXPECT_EQ(db->rowCount("Amnac"), 1);
}

// The window runs in the user's locale, where a Slovenian desktop writes 1234,5: amounts go to
// the server and come back exactly, as parameters and as read values, whatever the locale.
TEST_F(Server, AmountsTravelExactlyInAnyLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "sl_SI.UTF-8")) GTEST_SKIP() << "no sl_SI.UTF-8 locale";
    struct Restore {
        std::string locale;
        ~Restore() { std::setlocale(LC_NUMERIC, locale.c_str()); }
    } restore{saved};
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale writes a comma";
    for (const double amount : {1234.5, 0.1 + 0.2, -1e-7, 123456789012.34, 5.0}) {
        const RowKey key = db->insert("Izracuni", {{"Naziv", "Test"}, {"Znesek", amount}});
        EXPECT_EQ(db->query("SELECT Znesek FROM Izracuni WHERE StIzracuna = :k", {{"k", key}}).rows.at(0).at(0).asFloat(), amount);
        EXPECT_EQ(db->query("SELECT count(*) FROM Izracuni WHERE Znesek = :z", {{"z", amount}}).rows.at(0).at(0).asInt(), 1);
    }
}

// Many rows at once, more than one statement carries: all of them, in order, or none.
TEST_F(Server, ManyRowsAreWrittenWholeOrNotAtAll) {
    test::TempDir dir;
    auto folder = Database::open(dir.path(), DatabaseKind::Shared, true);
    const std::vector<std::string> fields{"StIzracuna", "Datum", "Znesek", "Dolg", "Valuta", "Opomba"};
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 6500; ++i)
        rows.push_back({7, Date::fromYmd(2000, 1, 1).addDays(i % 400), 0.01 * i, 100.0 - i, i % 2 ? "EUR" : "SIT", i % 3 ? Value() : Value("Plačilo")});
    folder->insertRows("Placila", fields, rows);
    db->insertRows("Placila", fields, rows);
    const std::string q = "SELECT count(*), sum(Znesek), min(Datum), max(Dolg), count(Opomba) FROM Placila WHERE Valuta = 'EUR'";
    EXPECT_EQ(db->query(q).rows.at(0).at(0).asInt(), 3250);
    for (size_t c = 0; c < 5; ++c) EXPECT_EQ(folder->query(q).rows.at(0).at(c).asText(), db->query(q).rows.at(0).at(c).asText()) << c;
    const auto last = db->orderedRows("Placila", {"Znesek"}, {{}, true, 1});
    EXPECT_DOUBLE_EQ(last.rows.at(0).at(0).asFloat(), 64.99);  // entry order kept across the statements

    rows.back()[4] = Value("EVRO");  // too long for the field: refused before any row is sent
    EXPECT_EQ(codeOf([&] { db->insertRows("Placila", fields, rows); }), ErrorCode::TextTooLong);
    rows.back()[4] = Value("EUR");
    rows.back()[0] = Value();  // a required field left empty
    EXPECT_EQ(codeOf([&] { db->insertRows("Placila", fields, rows); }), ErrorCode::RequiredField);
    EXPECT_EQ(db->rowCount("Placila"), 6500);

    // refused by the server in the second statement: the first one's rows go too
    std::vector<std::vector<Value>> rates;
    for (int i = 0; i < 7000; ++i) rates.push_back({Date::fromYmd(1990, 1, 1).addDays(i), Value(), 1.0, "Z", Value(), false});
    rates[6800][0] = rates[10][0];
    EXPECT_EQ(codeOf([&] { db->insertRows("ROBREST", {"ODDAT", "DODAT", "STOPNJA", "TIPOBR", "LSTOPNJA", "Zaprt"}, rates); }), ErrorCode::KeyViolation);
    EXPECT_EQ(db->rowCount("ROBREST"), 0);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(Server, SemaphoresAreHeldByOneSessionAndGoWithIt) {
    auto other = peer({"semaphore", "3"});
    EXPECT_FALSE(db->lockSemaphore(3));
    EXPECT_TRUE(db->lockSemaphore(4));
    {
        test::Process third({SERVER_PEER, cluster().address(), "semaphore", "4"});
        EXPECT_EQ(third.readLine(), "busy");
    }
    other->kill();  // a workstation that dies gives its semaphores up
    EXPECT_TRUE(eventually([&] { return db->lockSemaphore(3); }));
    db->unlockSemaphore(4);
    test::Process fourth({SERVER_PEER, cluster().address(), "semaphore", "4"});
    EXPECT_EQ(fourth.readLine(), "held");
}

// A record another workstation edits is tried session().lockRetryCount times, then 10258; the
// transaction it was tried in keeps what it did before. A row changed or deleted since it was
// read is 8708.
TEST_F(Server, RecordLocksRetryThenRefuseAndAChangedRecordIsTold) {
    const RowKey held = db->insert("Partnerji", {{"KNaziv", "Ureja drug"}});
    auto other = peer({"edit", "Partnerji", std::to_string(held)});
    bool found = false;
    const auto row = db->readRow("Partnerji", held, found);
    ASSERT_TRUE(found);
    db->session().lockRetryCount = 4;
    db->session().lockWaitMs = 60;
    db->begin();
    const RowKey mine = db->insert("Partnerji", {{"KNaziv", "V isti transakciji"}});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(codeOf([&] { db->lockRecord("Partnerji", held, row); }), ErrorCode::RecordLocked);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(waited, 3 * 60);
    EXPECT_LT(waited, 3000);
    db->commit();
    EXPECT_TRUE((db->readRow("Partnerji", mine, found), found));
    other->kill();

    auto changer = ServerDatabase::connect(cluster().address());
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        int code;
    } cases[] = {
        {"unchanged", [] {}, 0},
        {"changed", [&] { changer->update("Partnerji", held, {{"Kraj", "Celje"}}); }, ErrorCode::RecordChanged},
        {"deleted", [&] { changer->remove("Partnerji", held); }, ErrorCode::RecordChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asRead = db->readRow("Partnerji", held, found);
        c.meanwhile();
        db->begin();
        int code = ErrorCode::RecordLocked;
        EXPECT_TRUE(eventually([&] {  // the killed editor's lock goes when the server has seen it go
            code = codeOf([&] { db->lockRecord("Partnerji", held, asRead); });
            return code != ErrorCode::RecordLocked;
        }));
        EXPECT_EQ(code, c.code);
        db->rollback();
    }
}

TEST_F(Server, ATableToItselfIsRefusedWhileAnotherSessionUsesIt) {
    {
        auto other = peer({"open", "Partnerji"});
        EXPECT_EQ(codeOf([&] { db->needTableToItself("Partnerji"); }), ErrorCode::AccessDenied);
        db->needTableToItself("Placila");  // another table is free
        other->kill();
        EXPECT_TRUE(eventually([&] { return codeOf([&] { db->needTableToItself("Partnerji"); }) == 0; }));
        test::Process late({SERVER_PEER, cluster().address(), "open", "Partnerji"});
        EXPECT_EQ(late.readLine().rfind("error 11013", 0), 0u);
    }
    db->releaseTableToItself("Partnerji");
    auto reader = peer({"read", "Krediti"});
    db->begin();
    EXPECT_EQ(codeOf([&] { db->lockTableNow("Krediti"); }), ErrorCode::AccessDenied);
    EXPECT_FALSE(db->inTransaction());
    reader->kill();
    EXPECT_TRUE(eventually([&] {
        db->begin();
        if (codeOf([&] { db->lockTableNow("Krediti"); }) != 0) return false;
        db->commit();
        return true;
    }));
}

// A server that goes away in the middle of a save: the save is told as not saved and nothing of
// it is there when the server is back; a statement on its own then runs on a new session
// without the caller reconnecting, but a session that held locks is not renewed silently.
TEST_F(Server, AServerStoppedMidSaveLeavesNothingHalfSavedAndIsTold) {
    db->insert("Izracuni", {{"Naziv", "Shranjen prej"}});
    auto debtChange = [](RowKey n) {
        return std::vector<std::pair<std::string, Value>>{
            {"StIzracuna", n}, {"Datum", Date::fromYmd(2020, 1, 1)}, {"Znesek", 1.0}, {"Dolg", 1.0}, {"Valuta", "EUR"}};
    };
    auto messageOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), ErrorCode::General);
            return std::string(e.what());
        }
        ADD_FAILURE() << "no error";
        return std::string();
    };
    const struct {
        const char* name;
        std::function<void(ServerDatabase&)> afterStop;
        const char* said;
    } cases[] = {
        {"next statement", [&](ServerDatabase& d) { d.insert("Placila", debtChange(1)); }, "nič od začetega shranjevanja ni bilo shranjeno"},
        {"commit", [](ServerDatabase& d) { d.commit(); }, "ob potrditvi shranjevanja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->begin();
        const RowKey n = db->insert("Izracuni", {{"Naziv", "Napol shranjen"}});
        for (int i = 0; i < 50; ++i) db->insert("Placila", debtChange(n));
        cluster().stop();
        const std::string what = messageOf([&] { c.afterStop(*db); });
        EXPECT_NE(what.find(c.said), std::string::npos) << what;
        EXPECT_FALSE(db->inTransaction());
        ASSERT_TRUE(cluster().start());
        EXPECT_EQ(db->rowCount("Izracuni"), 1);  // on a new session, tried once more
        EXPECT_EQ(db->rowCount("Placila"), 0);
    }

    ASSERT_TRUE(db->lockSemaphore(5));
    cluster().stop();
    ASSERT_TRUE(cluster().start());
    const std::string what = messageOf([&] { db->rowCount("Izracuni"); });
    EXPECT_NE(what.find("zaklepi te postaje so sproščeni"), std::string::npos) << what;
    EXPECT_EQ(db->rowCount("Izracuni"), 1);
    EXPECT_TRUE(db->lockSemaphore(5));  // taken anew on the new session
}

// Data sets on the server lock as they do on a folder: a record another workstation edits is
// refused with 10258 after the retries, a record changed since it was shown with 8708, a table
// open here is open for another workstation's exclusive access and the other way round; what a
// data set writes over a locked record is there for everyone when it is posted.
TEST_F(Server, DataSetsLockRecordsAndTablesAsOnAFolder) {
    auto shared = Database::openServer(cluster().address());
    shared->session().lockRetryCount = 3;
    shared->session().lockWaitMs = 50;
    const RowKey first = shared->insert("Partnerji", {{"KNaziv", "Prvi"}});
    const RowKey second = shared->insert("Partnerji", {{"KNaziv", "Drugi"}});
    DataSet ds(*shared, "Partnerji");
    ds.open();
    bool found = false;
    {
        auto other = peer({"edit", "Partnerji", std::to_string(first)});
        ASSERT_TRUE(ds.locate("Sifra", Value(static_cast<long long>(first))));
        EXPECT_EQ(codeOf([&] { ds.edit(); }), ErrorCode::RecordLocked);
        EXPECT_EQ(ds.state(), DataSetState::Browse);
        ASSERT_TRUE(ds.locate("Sifra", Value(static_cast<long long>(second))));
        ASSERT_TRUE(ds.edit());
        ds.setField("Kraj", "Kranj");
        ASSERT_TRUE(ds.post());
        EXPECT_EQ(db->readRow("Partnerji", second, found).at(5).asText(), "Kranj");  // another session sees it
    }
    // the editor gone, the record can be edited; cancelling lets it go for the next one
    ASSERT_TRUE(ds.locate("Sifra", Value(static_cast<long long>(first))));
    EXPECT_TRUE(eventually([&] { return codeOf([&] { ds.edit(); }) == 0; }));
    ds.cancel();
    peer({"edit", "Partnerji", std::to_string(first)});

    db->update("Partnerji", first, {{"Kraj", "Celje"}});  // changed by another workstation since it was shown
    ASSERT_TRUE(ds.locate("Sifra", Value(static_cast<long long>(first))));
    EXPECT_EQ(codeOf([&] { ds.edit(); }), ErrorCode::RecordChanged);
    ds.refresh();
    ASSERT_TRUE(ds.locate("Sifra", Value(static_cast<long long>(first))));
    EXPECT_EQ(ds.field("Kraj").asText(), "Celje");
    ASSERT_TRUE(ds.locate("Sifra", Value(static_cast<long long>(second))));
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(db->rowCount("Partnerji"), 1);

    {
        test::Process exclusive({SERVER_PEER, cluster().address(), "exclusive", "Partnerji"});
        EXPECT_EQ(exclusive.readLine().rfind("error 11013", 0), 0u);  // this data set has it open
    }
    ds.close();
    auto exclusive = peer({"exclusive", "Partnerji"});
    DataSet again(*shared, "Partnerji");
    EXPECT_EQ(codeOf([&] { again.open(); }), ErrorCode::AccessDenied);
}

// Replacing a set of tables (the rate refresh's install) on a server: one transaction over the
// tables named, the rows in their entry order; refused anywhere, every table stays as it was.
TEST_F(Server, ReplacingASetOfTablesIsOneTransaction) {
    auto shared = Database::openServer(cluster().address());
    shared->insert("ROBREST", {{"ODDAT", Date::fromYmd(2001, 1, 1)}, {"STOPNJA", 1.0}});
    shared->insert("Partnerji", {{"KNaziv", "Ostane"}});
    auto starts = [&](const char* table, const char* field) {
        std::vector<std::string> out;
        for (const auto& r : shared->orderedRows(table, {field}, {}).rows) out.push_back(r.at(0).asText());
        return out;
    };
    test::TempDir good, bad;
    {
        auto src = Database::open(good.path(), DatabaseKind::Shared, true);
        for (int m : {3, 1, 2}) src->insert("ROBREST", {{"ODDAT", Date::fromYmd(2002, m, 1)}, {"STOPNJA", 2.0 + m}});
        src->insert("TOM", {{"TOM_OD", Date::fromYmd(2002, 1, 1)}, {"TOM_DO", Date::fromYmd(2002, 1, 31)}});
        auto wrong = Database::open(bad.path(), DatabaseKind::Shared, true);
        wrong->insert("ROBREST", {{"ODDAT", Date::fromYmd(2009, 1, 1)}});
        for (int i = 0; i < 2; ++i) wrong->insert("TOM", {{"TOM_OD", Date::fromYmd(2009, 1, 1)}});  // one start twice: the server refuses it
    }
    std::string error;
    ASSERT_TRUE(shared->replaceTables(good.path(), {"ROBREST.dat", "TOM.dat", "Novice.txt"}, error)) << error;
    EXPECT_EQ(starts("ROBREST", "ODDAT"), (std::vector<std::string>{"2002-03-01", "2002-01-01", "2002-02-01"}));
    EXPECT_EQ(shared->rowCount("TOM"), 1);
    EXPECT_EQ(shared->rowCount("Partnerji"), 1);

    EXPECT_FALSE(shared->replaceTables(bad.path(), {"ROBREST.dat", "TOM.dat"}, error));
    EXPECT_NE(error.find("OdDat"), std::string::npos) << error;
    EXPECT_EQ(starts("ROBREST", "ODDAT"), (std::vector<std::string>{"2002-03-01", "2002-01-01", "2002-02-01"}));
    EXPECT_EQ(starts("TOM", "TOM_OD"), (std::vector<std::string>{"2002-01-01"}));

    auto reader = peer({"read", "TOM"});  // another workstation reads the rates right now
    error.clear();
    EXPECT_FALSE(shared->replaceTables(good.path(), {"ROBREST.dat", "TOM.dat"}, error));
    EXPECT_NE(error.find("odprta drugje"), std::string::npos) << error;
    EXPECT_FALSE(shared->inTransaction());
    reader->kill();
    EXPECT_TRUE(eventually([&] { return shared->replaceTables(good.path(), {"ROBREST.dat", "TOM.dat"}, error); })) << error;
}

// An office moved from its folder to the server and back: every table, every row in its entry
// order with its numbers, the counters continuing after the highest; the folder untouched.
TEST_F(Server, ASharedDatabaseMovesToTheServerAndBackWhole) {
    test::TempDir office, back;
    {
        auto f = Database::open(office.path(), DatabaseKind::Shared, true);
        f->createSharedIndexes();
        for (int s : {3, 7, 12}) f->insert("Partnerji", {{"Sifra", s}, {"KNaziv", "Partner " + std::to_string(s)}, {"Kraj", s == 7 ? Value() : Value("Kranj")}});
        const auto n = f->insert("Izracuni", {{"Naziv", "Partner 3"}, {"ZgOpomba", "Dve\nvrstici"}, {"Placila", true}, {"Znesek", 1234.56}});
        f->remove("Izracuni", f->insert("Izracuni", {{"Naziv", "izbrisan"}}));  // the counter stood above the last number in use
        for (int m : {9, 2, 5, 2}) f->insert("Placila", {{"StIzracuna", n}, {"Datum", Date::fromYmd(2020, m, 1)}, {"Znesek", m * 1.1}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
        for (int y : {2001, 2000}) f->insert("ZOBREST", {{"ODDAT", Date::fromYmd(y, 1, 1)}, {"DODAT", Date::fromYmd(y, 12, 31)}, {"STOPNJA", 8.0 + y % 2}});
        const auto k = f->insert("Krediti", {{"Znesek", 5000.0}, {"Valid", true}, {"VrstaIzracuna", false}, {"ZacDatum", Date::fromYmd(2021, 1, 31)}});
        for (int i = 1; i <= 3; ++i) f->insert("Amnac", {{"StKredita", k}, {"StPlacila", i}, {"Obrok", 100.25}});
        f->insert("Semafor", {{"Semafor", 1}});
    }
    auto fileBytes = [&] {
        std::string all;
        for (const TableDef* d : tablesOf(DatabaseKind::Shared)) {
            std::ifstream in(office / (d->name + ".dat"), std::ios::binary);
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    };
    const std::string before = fileBytes();
    auto rowsOf = [](Database& db) {
        std::vector<QueryResult> out;
        for (const TableDef* d : tablesOf(DatabaseKind::Shared)) out.push_back(db.orderedRows(d->name, {}, {}));
        return out;
    };

    auto folder = Database::open(office.path(), DatabaseKind::Shared);
    auto server = Database::openServer(cluster().address(), "preneseno");
    const auto report = copySharedDatabase(*folder, *server);
    ASSERT_EQ(report.tables.size(), tablesOf(DatabaseKind::Shared).size());
    EXPECT_EQ(report.tables[2], (std::pair<std::string, std::int64_t>{"Placila", 4}));
    const auto original = rowsOf(*folder);
    const auto onServer = rowsOf(*server);
    for (size_t t = 0; t < original.size(); ++t) EXPECT_EQ(onServer[t].rows, original[t].rows) << tablesOf(DatabaseKind::Shared)[t]->name;
    EXPECT_EQ(server->insert("Partnerji", {{"KNaziv", "Nov"}}), 13);
    server->remove("Partnerji", 13);
    folder.reset();
    EXPECT_EQ(fileBytes(), before);  // the folder is only read

    // and back into a folder of its own
    auto returned = Database::open(back.path(), DatabaseKind::Shared, true);
    copySharedDatabase(*server, *returned);
    const auto roundTrip = rowsOf(*returned);
    for (size_t t = 0; t < original.size(); ++t) EXPECT_EQ(roundTrip[t].rows, original[t].rows) << tablesOf(DatabaseKind::Shared)[t]->name;
    EXPECT_EQ(returned->insert("Izracuni", {{"Naziv", "Nov"}}), 3);  // after the deleted number, as in the office's folder
}

TEST_F(Server, AMoveIsRefusedWholeAndLeavesTheTargetAsItWas) {
    test::TempDir office;
    auto folder = Database::open(office.path(), DatabaseKind::Shared, true);
    folder->insert("Partnerji", {{"KNaziv", "Prvi"}});
    for (int i = 0; i < 2; ++i) folder->insert("ROBREST", {{"ODDAT", Date::fromYmd(2005, 1, 1)}});  // no index here to refuse it; the server's does

    auto target = Database::openServer(cluster().address(), "cilj");
    EXPECT_EQ(codeOf([&] { copySharedDatabase(*folder, *target); }), ErrorCode::KeyViolation);
    for (const TableDef* d : tablesOf(DatabaseKind::Shared)) EXPECT_EQ(target->rowCount(d->name), 0) << d->name;

    folder->exec("DELETE FROM ROBREST");
    {
        DataSet open(*folder, "Partnerji");  // a workstation has a table open: the source is not held still
        open.open();
        EXPECT_EQ(codeOf([&] { copySharedDatabase(*folder, *target); }), ErrorCode::AccessDenied);
    }
    target->insert("Semafor", {{"Semafor", 1}});  // a target with rows is not mixed into
    EXPECT_EQ(codeOf([&] { copySharedDatabase(*folder, *target); }), ErrorCode::General);
    EXPECT_EQ(target->rowCount("Partnerji"), 0);
}

// Verifying a table on a server compares it with its declaration; each change below is found
// and named, and a table as declared passes.
TEST_F(Server, VerifyFindsWhatDiffersFromTheDeclaration) {
    auto shared = Database::openServer(cluster().address());
    for (const TableDef* d : tablesOf(DatabaseKind::Shared)) EXPECT_TRUE(shared->verify(d->name).ok) << d->name << ": " << shared->verify(d->name).problem;
    const struct {
        const char* table;
        const char* change;
        const char* said;
    } cases[] = {
        {"Partnerji", "ALTER TABLE obresti.partnerji ALTER COLUMN kraj TYPE varchar(50)", "kraj"},
        {"Placila", "ALTER TABLE obresti.placila ALTER COLUMN valuta DROP NOT NULL", "valuta"},
        {"TOM", "ALTER TABLE obresti.tom DROP COLUMN zaprt", "stolpcev"},
        {"ZOBREST", "DROP INDEX obresti.zobrest_oddat", "OdDat"},
        {"Krediti", "ALTER TABLE obresti.krediti ALTER COLUMN obrok TYPE numeric", "obrok"},
        {"Amnac", "DROP TABLE obresti.amnac", "ni na strežniku"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        db->exec(c.change);
        const VerifyReport r = shared->verify(c.table);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.problem.find(c.said), std::string::npos) << r.problem;
    }
    EXPECT_TRUE(shared->verify("ROBREST").ok);
    EXPECT_EQ(codeOf([&] { shared->repair("TOM"); }), ErrorCode::General);  // a server looks after its own files
}

// The archive keeps one form whatever the engine: each shared table as a table file. A backup
// of a folder restores onto the server and one of the server into a folder; the restore onto
// the server keeps a safety copy first and waits for every workstation to close the tables.
TEST_F(Server, BackupsRestoreBetweenAFolderAndAServer) {
    test::TempDir office, staging, copies, elsewhere;
    auto folder = Database::open(office.path(), DatabaseKind::Shared, true);
    folder->createSharedIndexes();
    for (int s : {4, 9}) folder->insert("Partnerji", {{"Sifra", s}, {"KNaziv", "Partner " + std::to_string(s)}});
    const auto n = folder->insert("Izracuni", {{"Naziv", "Partner 4"}, {"Znesek", 99.5}});
    folder->remove("Izracuni", folder->insert("Izracuni", {{"Naziv", "izbrisan"}}));
    for (int m : {6, 1, 3}) folder->insert("Placila", {{"StIzracuna", n}, {"Datum", Date::fromYmd(2021, m, 1)}, {"Znesek", 1.0 * m}, {"Dolg", 0.0}, {"Valuta", "EUR"}});
    auto rowsOf = [](Database& db) {
        std::vector<std::vector<std::vector<Value>>> out;
        for (const TableDef* d : tablesOf(DatabaseKind::Shared)) out.push_back(db.orderedRows(d->name, {}, {}).rows);
        return out;
    };
    const DateTime now{Date::fromYmd(2025, 5, 1), 3600};
    const fs::path fromFolder = copies / backupFileName(DatabaseKind::Shared, now);
    backupDatabase(*folder, fromFolder, fromFolder.filename().string(), now);

    auto server = Database::openServer(cluster().address());
    server->insert("Partnerji", {{"KNaziv", "Bo zamenjan"}});
    {
        auto other = peer({"open", "Partnerji"});  // a workstation has the partners open
        auto prepared = PreparedRestore::prepare(fromFolder, staging.path(), DatabaseKind::Shared);
        try {
            prepared->commitInto(*server, copies / "varnost", now);
            ADD_FAILURE() << "restored under an open table";
        } catch (const BackupError& e) {
            EXPECT_NE(std::string(e.what()).find("Partnerji"), std::string::npos) << e.what();
        }
        EXPECT_EQ(server->rowCount("Partnerji"), 1);
    }
    fs::path safety;
    EXPECT_TRUE(eventually([&] {
        try {
            safety = PreparedRestore::prepare(fromFolder, staging.path(), DatabaseKind::Shared)->commitInto(*server, copies / "varnost", now);
            return true;
        } catch (const BackupError&) {
            return false;  // until the server has seen the workstation go
        }
    }));
    EXPECT_EQ(rowsOf(*server), rowsOf(*folder));
    EXPECT_EQ(server->insert("Izracuni", {{"Naziv", "Nov"}}), 3);  // the archive's counter, past the deleted number
    server->remove("Izracuni", 3);
    // the safety copy is the server as it was, restorable into a folder
    auto prior = Database::open(elsewhere / "prej", DatabaseKind::Shared, true);
    PreparedRestore::prepare(safety, elsewhere / "prej", DatabaseKind::Shared)->commit(copies / "varnost2", now);
    prior = Database::open(elsewhere / "prej", DatabaseKind::Shared);
    EXPECT_EQ(prior->scalarInt("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Bo zamenjan'"), 1);

    // and the server's own backup restores into a folder as the folder's would
    const DateTime later{Date::fromYmd(2025, 5, 2), 7200};
    const fs::path fromServer = copies / backupFileName(DatabaseKind::Shared, later);
    const auto manifest = backupDatabase(*server, fromServer, fromServer.filename().string(), later);
    EXPECT_EQ(manifest.tables.size(), tablesOf(DatabaseKind::Shared).size());
    auto restored = Database::open(elsewhere / "nova", DatabaseKind::Shared, true);
    restored.reset();
    PreparedRestore::prepare(fromServer, elsewhere / "nova", DatabaseKind::Shared)->commit(copies / "varnost3", later);
    restored = Database::open(elsewhere / "nova", DatabaseKind::Shared);
    EXPECT_EQ(rowsOf(*restored), rowsOf(*folder));
    EXPECT_EQ(restored->insert("Izracuni", {{"Naziv", "Nov"}}), 4);  // 3 was given on the server meanwhile
}

TEST(ServerConnection, AServerThatCannotBeReachedIsToldWithoutThePassword) {
    test::TempDir nothing;
    for (const std::string& address : {"postgresql://ana:skrivno@/obresti?host=" + nothing.path().string() + "&connect_timeout=2",
                                       "host=" + nothing.path().string() + " user=ana password=skrivno dbname=obresti connect_timeout=2"}) {
        try {
            ServerDatabase::connect(address);
            ADD_FAILURE() << "connected to nothing";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), ErrorCode::General);
            const std::string what = e.what();
            EXPECT_NE(what.find("ni povezave"), std::string::npos) << what;
            EXPECT_EQ(what.find("skrivno"), std::string::npos) << what;
        }
    }
}
