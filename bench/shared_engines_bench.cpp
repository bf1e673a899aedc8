// The shared database on both engines side by side: a folder of table files and a PostgreSQL
// server (a private cluster on a Unix socket, started here; without the server programs the
// server half reports itself skipped). Opening, saving a calculation with 10 000 debt changes,
// and reading the list of 10 000 saved calculations as "Shranjeno" reads it.
#include "PgCluster.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"
#include "store/SharedCopy.h"

#include "BenchDirs.h"

#include <benchmark/benchmark.h>
#include <filesystem>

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
