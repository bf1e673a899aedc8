// The shared database on both engines side by side: a folder of table files and a PostgreSQL
// server (a private cluster on a Unix socket, started here; without the server programs the
// server half reports itself skipped). Opening, saving a calculation with 10 000 debt changes,
// and reading the list of 10 000 saved calculations as "Shranjeno" reads it; the same save
// through the saved-calculation service ("Shrani": header and changes from the working
// database), and a batch of 10 000 claims on rates read from the shared database the way
// obresti-cli batch reads them (each table once per batch, when a claim first needs it).
#include "InventedRates.h"
#include "PgCluster.h"
#include "calc/CalcService.h"
#include "calc/RateSource.h"
#include "records/SavedCalculations.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"
#include "store/SharedCopy.h"

#include "BenchDirs.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <set>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

test::PgCluster& cluster() {
    static test::PgCluster c;
    return c;
}

const std::vector<std::string> kDebtFields{"StIzracuna", "Datum", "Znesek", "Dolg", "Valuta", "Opomba"};

std::vector<std::vector<Value>> debtChanges(std::int64_t number, int n) {
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < n; ++i) rows.push_back({number, Date::fromYmd(2000, 1, 1).addDays(i), -10.0, 100000.0 - 10.0 * i, "EUR", "Plačilo"});
    return rows;
}

const char* const kSavedList = "SELECT StIzracuna, SifStranke, Naziv, NazivIzracuna, Datum, DatumOd, DatumDo, Znesek, PogValuta FROM Izracuni";

template <typename Db>
void fillSaved(Db& db, int n) {
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({i % 50, Date::fromYmd(2024, 1, 1), "Stranka " + std::to_string(i), "Zamudne obresti", Date::fromYmd(2020, 1, 1),
                        Date::fromYmd(2024, 1, 1), 1000.0 + i, "EUR"});
    db.insertRows("Izracuni", {"SifStranke", "Datum", "Naziv", "NazivIzracuna", "DatumOd", "DatumDo", "Znesek", "PogValuta"}, rows);
}

std::unique_ptr<ServerDatabase> freshServer(benchmark::State& state) {
    if (!cluster().installed()) {
        state.SkipWithError(cluster().reason().c_str());
        return nullptr;
    }
    if (!cluster().available()) {
        state.SkipWithError(cluster().reason().c_str());
        return nullptr;
    }
    auto db = ServerDatabase::connect(cluster().address());
    db->exec("DROP SCHEMA IF EXISTS obresti CASCADE");
    db->createSchema();
    return db;
}

void BM_OpenShared_Folder(benchmark::State& state) {
    const fs::path dir = bench::freshDir("open");
    Database::open(dir, DatabaseKind::Shared, true);
    for (auto _ : state) benchmark::DoNotOptimize(Database::open(dir, DatabaseKind::Shared));
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenShared_Folder)->Unit(benchmark::kMillisecond);

void BM_OpenShared_Server(benchmark::State& state) {
    if (!freshServer(state)) return;
    for (auto _ : state) {
        auto db = ServerDatabase::connect(cluster().address());
        benchmark::DoNotOptimize(db->tableExists("Izracuni"));
    }
}
BENCHMARK(BM_OpenShared_Server)->Unit(benchmark::kMillisecond);

template <typename Db>
void saveWith10000(Db& db) {
    db.transaction([&] {
        const std::int64_t n = db.insert("Izracuni", {{"Naziv", "Stranka"}, {"Znesek", 100000.0}});
        db.insertRows("Placila", kDebtFields, debtChanges(n, 10000));
    });
}

void BM_SaveCalculationWith10000DebtChanges_Folder(benchmark::State& state) {
    const fs::path dir = bench::freshDir("save");
    auto db = Database::open(dir, DatabaseKind::Shared, true);
    for (auto _ : state) saveWith10000(*db);
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveCalculationWith10000DebtChanges_Folder)->Unit(benchmark::kMillisecond);

void BM_SaveCalculationWith10000DebtChanges_Server(benchmark::State& state) {
    auto db = freshServer(state);
    if (!db) return;
    for (auto _ : state) saveWith10000(*db);
}
BENCHMARK(BM_SaveCalculationWith10000DebtChanges_Server)->Unit(benchmark::kMillisecond);

void BM_List10000SavedCalculations_Folder(benchmark::State& state) {
    const fs::path dir = bench::freshDir("list");
    auto db = Database::open(dir, DatabaseKind::Shared, true);
    fillSaved(*db, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(db->query(kSavedList).rows.size());
    fs::remove_all(dir);
}
BENCHMARK(BM_List10000SavedCalculations_Folder)->Unit(benchmark::kMillisecond);

void BM_List10000SavedCalculations_Server(benchmark::State& state) {
    auto db = freshServer(state);
    if (!db) return;
    fillSaved(*db, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(db->query(kSavedList).rows.size());
}
BENCHMARK(BM_List10000SavedCalculations_Server)->Unit(benchmark::kMillisecond);

// ---- "Shrani" through the saved-calculation service ----

// A working database with a computed result and 10 000 debt changes on the default-interest tab.
std::unique_ptr<Database> workWith10000(const fs::path& dir) {
    auto work = Database::open(dir, DatabaseKind::Working, true);
    work->insert("OBRACUN", {{"O_OD", Date::fromYmd(2000, 1, 1)}, {"O_SIFRA", 1}});
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 10000; ++i) rows.push_back({Date::fromYmd(2000, 1, 1).addDays(i), 10.0, 0.0, "EUR", "Plačilo"});
    work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, rows);
    return work;
}

records::TabInputs zamInputs() {
    records::TabInputs in;
    in.dateFrom = Date::fromYmd(2000, 1, 1);
    in.dateTo = Date::fromYmd(2026, 12, 31);
    in.amount = 100000.0;
    in.withDebtChanges = true;
    in.currency = "EUR";
    in.title = " Zamudne obresti brez revalorizacije ";
    in.method = 1;
    return in;
}

void serviceSaves(benchmark::State& state, Database& work, Database& shared) {
    const records::TabInputs in = zamInputs();
    for (auto _ : state) {
        const auto n = records::saveCalculation(work, shared, in, Date::fromYmd(2027, 1, 3));
        if (!n) {
            state.SkipWithError("nothing computed to save");
            return;
        }
    }
    // every save wrote its 10 000 changes
    if (shared.scalarInt("SELECT count(*) FROM Placila") != 10000 * static_cast<long long>(state.iterations()))
        state.SkipWithError("the saved changes are not all there");
}

void BM_ShraniWith10000DebtChanges_Folder(benchmark::State& state) {
    const fs::path dir = bench::freshDir("shrani");
    auto work = workWith10000(dir / "Delovna");
    auto shared = Database::open(dir / "Skupna", DatabaseKind::Shared, true);
    shared->createSharedIndexes();
    serviceSaves(state, *work, *shared);
    fs::remove_all(dir);
}
BENCHMARK(BM_ShraniWith10000DebtChanges_Folder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShraniWith10000DebtChanges_Server(benchmark::State& state) {
    if (!freshServer(state)) return;
    const fs::path dir = bench::freshDir("shrani-server");
    auto work = workWith10000(dir / "Delovna");
    auto shared = Database::openServer(cluster().address(), "shrani");
    shared->exec("DELETE FROM Placila");
    shared->exec("DELETE FROM Izracuni");
    serviceSaves(state, *work, *shared);
    fs::remove_all(dir);
}
BENCHMARK(BM_ShraniWith10000DebtChanges_Server)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- batch of 10 000 claims on the shared database's rates ----

void writeRates(Database& shared) {
    const bench::InventedRates r = bench::inventedRates();
    shared.transaction([&] {
        for (const char* t : {"ZOBREST", "TOM", "ROBREST"}) shared.exec(std::string("DELETE FROM ") + t);
        std::vector<std::vector<Value>> rows;
        for (const auto& z : r.zobrest) rows.push_back({z.ODDAT, z.DODAT, z.STOPNJA});
        shared.insertRows("ZOBREST", {"ODDAT", "DODAT", "STOPNJA"}, rows);
        rows.clear();
        for (const auto& t : r.tom) rows.push_back({t.TOM_OD, t.TOM_DO, t.TOM, *t.LSTOPNJA});
        shared.insertRows("TOM", {"TOM_OD", "TOM_DO", "TOM", "LSTOPNJA"}, rows);
        rows.clear();
        for (const auto& b : r.robrest) rows.push_back({b.ODDAT, b.DODAT, b.STOPNJA});
        shared.insertRows("ROBREST", {"ODDAT", "DODAT", "STOPNJA"}, rows);
    });
}

// 10 000 claims of default interest, every fourth one revalued, each over a period and
// amount of its own.
std::vector<calc::CalcRequest> claims() {
    std::vector<calc::CalcRequest> out;
    for (int i = 0; i < 10000; ++i) {
        calc::DefaultCalc c;
        c.request.DateFrom = Date::fromYmd(1992 + i % 20, 1 + i % 12, 1 + i % 28);
        c.request.DateTo = c.request.DateFrom.addDays(365 + 17 * (i % 200));
        c.request.Amount = 1000.0 + 13.0 * i;
        c.request.Currency = "EUR";
        c.revalued = i % 4 == 0;
        out.push_back(c);
    }
    return out;
}

// As the batch command: each rate table read from the shared database when the first claim
// needs it, once per batch; then the engine on each claim.
void runBatch(benchmark::State& state, Database& shared) {
    const std::vector<calc::CalcRequest> requests = claims();
    for (auto _ : state) {
        calc::RateSet rates;
        std::set<std::string> loaded;
        double total = 0.0;
        size_t refused = 0;
        for (const auto& request : requests) {
            std::vector<std::string> missing;
            for (const auto& t : calc::rateTablesNeeded(request))
                if (loaded.insert(t).second) missing.push_back(t);
            if (!missing.empty()) calc::loadRatesInto(rates, shared, missing);
            const calc::CalcOutcome outcome = calc::runCalculation(request, rates, {});
            if (outcome.result.message) ++refused;
            else total += outcome.result.summary.Owed.total;
        }
        if (refused) {
            state.SkipWithError((std::to_string(refused) + " claims refused").c_str());
            return;
        }
        if (!(total > 0.0)) {
            state.SkipWithError("the claims came to nothing");
            return;
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_Batch10000ClaimsOnSharedRates_Folder(benchmark::State& state) {
    const fs::path dir = bench::freshDir("batch");
    auto shared = Database::open(dir, DatabaseKind::Shared, true);
    writeRates(*shared);
    runBatch(state, *shared);
    fs::remove_all(dir);
}
BENCHMARK(BM_Batch10000ClaimsOnSharedRates_Folder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Batch10000ClaimsOnSharedRates_Server(benchmark::State& state) {
    if (!freshServer(state)) return;
    auto shared = Database::openServer(cluster().address(), "batch");
    writeRates(*shared);
    runBatch(state, *shared);
}
BENCHMARK(BM_Batch10000ClaimsOnSharedRates_Server)->Unit(benchmark::kMillisecond)->UseRealTime();

// An office of 10 000 saved calculations with 10 debt changes each moved to the server and back.
void BM_Move10000SavedCalculations_FolderToServerAndBack(benchmark::State& state) {
    if (!freshServer(state)) return;
    const fs::path dir = bench::freshDir("move");
    {
        auto office = Database::open(dir / "pisarna", DatabaseKind::Shared, true);
        fillSaved(*office, 10000);
        std::vector<std::vector<Value>> changes;
        for (int n = 1; n <= 10000; ++n)
            for (auto& row : debtChanges(n, 10)) changes.push_back(std::move(row));
        office->insertRows("Placila", kDebtFields, changes);
    }
    int round = 0;
    for (auto _ : state) {
        auto office = Database::open(dir / "pisarna", DatabaseKind::Shared);
        const std::string schema = "selitev" + std::to_string(++round);
        auto server = Database::openServer(cluster().address(), schema);
        copySharedDatabase(*office, *server);
        auto back = Database::open(dir / schema, DatabaseKind::Shared, true);
        copySharedDatabase(*server, *back);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Move10000SavedCalculations_FolderToServerAndBack)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
