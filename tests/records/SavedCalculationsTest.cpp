#include "PgCluster.h"
#include "Process.h"
#include "TempDir.h"
#include "records/SavedCalculations.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace orv;
using namespace orv::records;
using store::Value;

namespace {

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }
const Date Today = d(2025, 3, 15);

// ---- what a save stores for the controls of a tab ----

struct StoredCase {
    const char* why;
    TabInputs in;
    std::string pogValuta;
    int dniVLetu, delezR;
    bool zomTom, zadnjiDan;
};

TabInputs pog(bool revalued, Date from, const char* box, const char* days = "Dejansko", double share = 100.0) {
    TabInputs in;
    in.tab = CalcTab::Pog;
    in.revalued = revalued;
    in.dateFrom = from;
    in.dateTo = d(2010, 12, 31);
    in.currency = box;
    in.daysInYear = days;
    in.shareR = share;
    return in;
}

TabInputs zam(const char* box, bool zomTom, bool lastDay) {
    TabInputs in;
    in.currency = box;
    in.zomTom = zomTom;
    in.zomTomLastDay = lastDay;
    in.daysInYear = "360";  // not the tab's: ignored
    in.shareR = 50;
    return in;
}

class Stored : public ::testing::TestWithParam<StoredCase> {};

TEST_P(Stored, FieldsFollowTheTabAndItsRules) {
    const StoredCase& c = GetParam();
    const CalculationFields f = fieldsToSave(c.in, Today);
    EXPECT_EQ(f.pogValuta, c.pogValuta) << c.why;
    EXPECT_EQ(f.dniVLetu, c.dniVLetu) << c.why;
    EXPECT_EQ(f.delezR, c.delezR) << c.why;
    EXPECT_EQ(f.zomTom, c.zomTom) << c.why;
    EXPECT_EQ(f.zadnjiDan, c.zadnjiDan) << c.why;
    EXPECT_EQ(f.datum, Today);
    EXPECT_TRUE(f.prviDan);
    EXPECT_FALSE(f.zaokrozi);
}

INSTANTIATE_TEST_SUITE_P(
    SaveRules, Stored,
    ::testing::Values(
        StoredCase{"revaluation up to the changeover day is in tolars", pog(true, d(2006, 12, 31), "USD"), "SIT", 0, 100, false, false},
        StoredCase{"revaluation from the day after it is in euros", pog(true, d(2007, 1, 1), "SIT"), "EUR", 0, 100, false, false},
        StoredCase{"without revaluation the box's currency", pog(false, d(2006, 12, 31), "USD", "360", 40), "USD", 360, 100, false, false},
        StoredCase{"a share's fraction is cut off", pog(true, d(2000, 1, 1), "SIT", "365", 99.7), "SIT", 365, 99, false, false},
        StoredCase{"default interest keeps its box and the ZOM-TOM options", zam("SIT", true, true), "SIT", 0, 0, true, true},
        StoredCase{"default interest in euros", zam("EUR", false, false), "EUR", 0, 0, false, false}));

// ---- the tables ----

class SavedTables : public ::testing::Test {
protected:
    void SetUp() override {
        work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working, true);
        shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared, true);
        shared->createSharedIndexes();
    }
    void result(int kind) { work->insert("OBRACUN", {{"O_OD", d(2010, 1, 1)}, {"O_SIFRA", kind}}); }
    void change(const char* table, Date day, double decrease, double increase, Value currency = "EUR", const char* note = " ") {
        work->insert(table, {{"Datum", day}, {"Znesek", decrease}, {"Dolg", increase}, {"Valuta", currency}, {"Opomba", note}});
    }
    long long sharedCount(const std::string& sql) { return shared->scalarInt(sql); }
    TabInputs zamInputs(bool withChanges) {
        TabInputs in;
        in.dateFrom = d(2010, 1, 1);
        in.dateTo = d(2012, 12, 31);
        in.amount = 1000.0;
        in.withDebtChanges = withChanges;
        in.currency = "EUR";
        in.title = " Zamudne obresti brez revalorizacije ";
        in.method = 1;
        return in;
    }

    test::TempDir dir;
    std::unique_ptr<store::Database> work, shared;
};

// The same saves, loads and deletes on a shared database in a folder and on a server (a private
// cluster of this test process; a machine without the server programs skips that half).
enum class Engine { Folder, Server };

class SavedOnBothEngines : public SavedTables, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        SavedTables::SetUp();
        if (GetParam() == Engine::Folder) return;
        test::PgCluster& cluster = test::processCluster();
        if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
        ASSERT_TRUE(cluster.available()) << cluster.reason();
        static int schemas = 0;
        shared = store::Database::openServer(cluster.address(), "proba" + std::to_string(++schemas));  // a schema of its own per test
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, SavedOnBothEngines, ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& p) { return std::string(p.param == Engine::Folder ? "Folder" : "Server"); });

TEST_P(SavedOnBothEngines, TwoSavesGetConsecutiveNumbersAndTheirOwnChanges) {
    result(2);
    change("PlaciloZam", d(2011, 5, 1), 100.0, 0.0);
    change("PlaciloZam", d(2010, 3, 1), 0.0, 50.0, "EUR", "prej");
    const auto first = saveCalculation(*work, *shared, zamInputs(true), Today);
    const auto second = saveCalculation(*work, *shared, zamInputs(true), Today);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*second, *first + 1);
    for (auto n : {*first, *second}) {
        const auto rows = readSavedDebtChanges(*shared, n);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].date, d(2010, 3, 1));
        EXPECT_EQ(rows[0].increase, 50.0);
        EXPECT_EQ(rows[0].note, "prej");
        EXPECT_EQ(rows[1].decrease, 100.0);
    }
    const auto header = shared->query("SELECT Datum, VrstaIzracuna, Placila, Metoda, Znesek FROM Izracuni WHERE StIzracuna = :N", {{"N", *second}});
    EXPECT_EQ(header.at(0, "Datum").asDate(), Today);
    EXPECT_EQ(header.at(0, "VrstaIzracuna").asInt(), 2);
    EXPECT_TRUE(header.at(0, "Placila").asBool());
    EXPECT_EQ(header.at(0, "Metoda").asInt(), 1);
    EXPECT_EQ(header.at(0, "Znesek").asFloat(), 1000.0);
}

TEST_P(SavedOnBothEngines, ChangesAreLeftOutWhenTheyTakeNoPart) {
    result(1);
    change("PlaciloZam", d(2011, 5, 1), 100.0, 0.0);
    const auto n = saveCalculation(*work, *shared, zamInputs(false), Today);
    ASSERT_TRUE(n);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 0);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 1);
}

TEST_P(SavedOnBothEngines, ADayCountThatCannotBeReadIsRefusedNotTakenAsActualDays) {
    result(3);
    TabInputs in = zamInputs(false);
    in.tab = CalcTab::Pog;
    in.rate = 5.0;
    in.daysInYear = "364";
    EXPECT_THROW(saveCalculation(*work, *shared, in, Today), std::invalid_argument);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 0);
    // a stored count no year has is not loaded as the actual days either
    in.daysInYear = "360";
    const auto n = saveCalculation(*work, *shared, in, Today);
    ASSERT_TRUE(n);
    EXPECT_EQ(loadCalculation(*work, *shared, *n).inputs.daysInYear, "360");
    shared->exec("UPDATE Izracuni SET DniVLetu = 400");
    EXPECT_THROW(loadCalculation(*work, *shared, *n), std::invalid_argument);
}

TEST_P(SavedOnBothEngines, AnEmptyResultSavesNothing) {
    change("PlaciloZam", d(2011, 5, 1), 100.0, 0.0);
    EXPECT_FALSE(saveCalculation(*work, *shared, zamInputs(true), Today));
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 0);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 0);
}

TEST_P(SavedOnBothEngines, AChangeTheSharedTableRefusesLeavesNoHalfSavedCalculation) {
    result(1);
    change("PlaciloZam", d(2010, 2, 1), 10.0, 0.0);
    change("PlaciloZam", d(2011, 5, 1), 100.0, 0.0, Value());  // Placila needs a currency
    EXPECT_THROW(saveCalculation(*work, *shared, zamInputs(true), Today), store::StoreError);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 0);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 0);
}

TEST_P(SavedOnBothEngines, LoadingTakesThePartnersCurrentAddressAndKeepsTheCompanyChoice) {
    const auto partner = shared->insert("Partnerji", {{"KNaziv", "Kovač d.o.o."}, {"Ulica", "Stara 1"}, {"Kraj", "Kranj"}});
    work->insert("Izracun", {{"SifStranke", partner}, {"Naziv", "Kovač d.o.o."}, {"Ulica", "Stara 1"}, {"PisiFirmo", true}});
    result(1);
    const auto n = saveCalculation(*work, *shared, zamInputs(false), Today);
    ASSERT_TRUE(n);
    shared->exec("UPDATE Partnerji SET Ulica = 'Nova 7', Kraj = 'Celje' WHERE Sifra = :S", {{"S", partner}});
    work->exec("UPDATE Izracun SET PisiFirmo = 0, SifStranke = NULL, Naziv = 'drug', Ulica = 'drugje', Znesek = 5");

    const LoadedCalculation loaded = loadCalculation(*work, *shared, *n);
    EXPECT_EQ(loaded.inputs, zamInputs(false));
    const auto h = work->query("SELECT StIzracuna, SifStranke, Naziv, Ulica, Kraj, PisiFirmo, Znesek FROM Izracun");
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(h.at(0, "StIzracuna").asInt(), *n);
    EXPECT_EQ(h.at(0, "SifStranke").asInt(), partner);
    EXPECT_EQ(h.at(0, "Ulica").asText(), "Nova 7");
    EXPECT_EQ(h.at(0, "Kraj").asText(), "Celje");
    EXPECT_FALSE(h.at(0, "PisiFirmo").asBool());
    EXPECT_EQ(h.at(0, "Znesek").asFloat(), 1000.0);
}

TEST_P(SavedOnBothEngines, APartnerNoLongerThereLeavesTheSavedTexts) {
    work->insert("Izracun", {{"SifStranke", 99}, {"Naziv", "Izbrisani"}, {"Ulica", "Zadnja 3"}});
    result(1);
    const auto n = saveCalculation(*work, *shared, zamInputs(false), Today);
    work->exec("UPDATE Izracun SET Naziv = 'drug', Ulica = 'drugje'");
    loadCalculation(*work, *shared, *n);
    const auto h = work->query("SELECT Naziv, Ulica FROM Izracun");
    EXPECT_EQ(h.at(0, "Naziv").asText(), "Izbrisani");
    EXPECT_EQ(h.at(0, "Ulica").asText(), "Zadnja 3");
}

TEST_P(SavedOnBothEngines, LoadingReplacesTheLocalListOnlyWhenTheChangesTakePart) {
    result(3);
    change("PlaciloPog", d(2010, 4, 1), 7.0, 0.0);
    TabInputs in = pog(false, d(2010, 1, 1), "EUR");
    in.withDebtChanges = true;
    const auto with = saveCalculation(*work, *shared, in, Today);
    in.withDebtChanges = false;
    const auto without = saveCalculation(*work, *shared, in, Today);
    work->exec("Delete From PlaciloPog");
    change("PlaciloPog", d(2010, 9, 9), 1.0, 2.0);
    change("PlaciloPog", d(2010, 10, 10), 3.0, 4.0);

    loadCalculation(*work, *shared, *without);
    EXPECT_EQ(work->scalarInt("SELECT count(*) FROM PlaciloPog"), 2);

    loadCalculation(*work, *shared, *with);
    const auto rows = work->query("SELECT Datum, Znesek FROM PlaciloPog");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.at(0, "Datum").asDate(), d(2010, 4, 1));
    EXPECT_EQ(rows.at(0, "Znesek").asFloat(), 7.0);
    EXPECT_EQ(work->scalarInt("SELECT count(*) FROM PlaciloZam"), 0);
}

struct ShownCase {
    const char* why;
    int kind;
    Value dniVLetu, delezR, pogValuta;
    std::string days;
    double share;
    std::string currency;
};

class Shown : public SavedTables, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(Shown, AStoredValueIsShownAsTheTabOffersIt) {
    const ShownCase& c = GetParam();
    const auto n = shared->insert("Izracuni", {{"VrstaIzracuna", c.kind}, {"DniVLetu", c.dniVLetu}, {"DelezR", c.delezR}, {"PogValuta", c.pogValuta}});
    const LoadedCalculation l = loadCalculation(*work, *shared, n);
    EXPECT_EQ(l.inputs.tab, c.kind >= 3 ? CalcTab::Pog : CalcTab::Zam) << c.why;
    EXPECT_EQ(l.inputs.revalued, c.kind % 2 == 0) << c.why;
    EXPECT_EQ(l.inputs.daysInYear, c.days) << c.why;
    EXPECT_EQ(l.inputs.shareR, c.share) << c.why;
    EXPECT_EQ(l.inputs.currency, c.currency) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    LoadRules, Shown,
    ::testing::Values(ShownCase{"360 days selects its item", 3, 360, 100, "USD", "360", 100.0, "USD"},
                      ShownCase{"0 days is the actual count", 3, 0, 100, "EUR", "Dejansko", 100.0, "EUR"},
                      ShownCase{"an empty day count too", 4, Value(), 80, "SIT", "Dejansko", 80.0, "SIT"},
                      ShownCase{"kind 3 shows a stored 0 share as 100", 3, 365, 0, "EUR", "365", 100.0, "EUR"},
                      ShownCase{"kind 4 keeps a 0 share", 4, 365, 0, "EUR", "365", 0.0, "EUR"},
                      ShownCase{"an empty currency is tolars", 1, Value(), Value(), Value(), "Dejansko", 100.0, "SIT"}));

TEST_P(SavedOnBothEngines, DeletingTakesTheChangesOfThatCalculationOnly) {
    result(1);
    change("PlaciloZam", d(2011, 5, 1), 100.0, 0.0);
    change("PlaciloZam", d(2011, 6, 1), 100.0, 0.0);
    const auto a = saveCalculation(*work, *shared, zamInputs(true), Today);
    const auto b = saveCalculation(*work, *shared, zamInputs(true), Today);
    deleteSavedCalculation(*shared, *a);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Izracuni"), 1);
    EXPECT_EQ(sharedCount("SELECT count(*) FROM Placila"), 2);
    EXPECT_EQ(readSavedDebtChanges(*shared, *b).size(), 2u);
    try {
        deleteSavedCalculation(*shared, *a);
        FAIL() << "a calculation deleted twice";
    } catch (const store::StoreError& e) {
        EXPECT_EQ(e.code(), store::ErrorCode::RecordChanged);
    }
}

TEST_P(SavedOnBothEngines, TheListIsByPartnerNameWhateverTheLetterCase) {
    shared->insert("Izracuni", {{"Naziv", "beta"}});
    shared->insert("Izracuni", {{"Naziv", "Alfa"}});
    shared->insert("Izracuni", {{"Naziv", "Beta"}});
    shared->insert("Izracuni", {{"Naziv", "alfa"}});
    std::vector<std::string> names;
    for (const auto& e : readSavedList(*shared)) names.push_back(e.partnerName + std::to_string(e.number));
    EXPECT_EQ(names, (std::vector<std::string>{"Alfa2", "alfa4", "beta1", "Beta3"}));
}

TEST_P(SavedOnBothEngines, NewCalculationBlanksThePartnerOfTheHeaderOnly) {
    work->insert("Izracun", {{"SifStranke", 4}, {"Naziv", "X"}, {"Racun", "SI56"}, {"Firma", "Naše podjetje"}, {"Znesek", 12.0}});
    blankHeaderPartner(*work);
    const auto h = work->query("SELECT SifStranke, Naziv, Racun, Firma, Znesek FROM Izracun");
    EXPECT_EQ(h.at(0, "SifStranke").asInt(), 0);
    EXPECT_EQ(h.at(0, "Naziv").asText(), " ");
    EXPECT_EQ(h.at(0, "Racun").asText(), " ");
    EXPECT_EQ(h.at(0, "Firma").asText(), "Naše podjetje");
    EXPECT_EQ(h.at(0, "Znesek").asFloat(), 12.0);
}

// Two workstations on one shared directory, saving at the same moment.
TEST(TwoWorkstations, SavingAtOnceGivesDifferentNumbersAndWholeCalculations) {
    test::TempDir dir;
    {
        auto shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared, true);
        shared->createSharedIndexes();
    }
    const int count = 20, changes = 300;
    const std::string go = (dir / "go").string();
    test::Process a({SAVE_PEER, (dir / "A").string(), (dir / "Skupna").string(), go, std::to_string(count), std::to_string(changes)});
    test::Process b({SAVE_PEER, (dir / "B").string(), (dir / "Skupna").string(), go, std::to_string(count), std::to_string(changes)});
    ASSERT_EQ(a.readLine(), "ready");
    ASSERT_EQ(b.readLine(), "ready");
    std::ofstream(go).put('1');
    std::set<long long> numbers;
    for (test::Process* p : {&a, &b}) {
        for (int i = 0; i < count; ++i) {
            const std::string line = p->readLine(30000);
            ASSERT_EQ(line.rfind("saved ", 0), 0u) << line;
            numbers.insert(std::stoll(line.substr(6)));
        }
        EXPECT_EQ(p->readLine(30000), "done");
        EXPECT_EQ(p->wait(), 0);
    }
    EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * count));
    auto shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
    EXPECT_EQ(shared->scalarInt("SELECT count(*) FROM Izracuni"), 2 * count);
    for (long long n : numbers)
        EXPECT_EQ(shared->scalarInt("SELECT count(*) FROM Placila WHERE StIzracuna = :N", {{"N", n}}), changes) << n;
}

}  // namespace
