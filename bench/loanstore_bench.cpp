// A 40-year monthly annuity computed and stored with its loan in the shared database.
#include "loans/PlanStore.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

void BM_StoreAnnuityPlan480(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("obresti-loan-bench-" + std::to_string(std::random_device{}()));
    {
        auto db = Database::open(dir, DatabaseKind::Shared, true);
        db->createSharedIndexes();
        // a few other loans with their plans around it, as in a real register
        for (int i = 0; i < 20; ++i) {
            const auto other = db->insert("Krediti", {{"VrstaIzracuna", i % 2 == 0}, {"Doba", 120}, {"RObrMera", 5.0}, {"Perioda", 12},
                                                      {"ZacDatum", Date::fromYmd(2010, 1, 1)}, {"Znesek", 10000.0}, {"Valid", false}});
            loans::storePlan(*db, static_cast<int>(other));
        }
        const auto id = db->insert("Krediti", {{"VrstaIzracuna", true}, {"Doba", 480}, {"RObrMera", 4.5}, {"Perioda", 12},
                                               {"ZacDatum", Date::fromYmd(2026, 1, 31)}, {"Znesek", 250000.0}, {"Valid", false}});
        for (auto _ : state) {
            const auto outcome = loans::storePlan(*db, static_cast<int>(id));
            benchmark::DoNotOptimize(outcome.Plan.Obrok);
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreAnnuityPlan480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
