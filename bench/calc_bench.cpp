// A whole calculation as the Calculate command runs it: rates and 10 000 debt changes read
// from real table files, the engine, and OBRACUN replaced in one transaction.
#include "calc/CalcService.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

struct Installation {
    fs::path dir;
    std::unique_ptr<Database> shared, work;

    Installation() {
        dir = fs::temp_directory_path() / ("obresti-calc-bench-" + std::to_string(std::random_device{}()));
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
        shared = Database::open(dir / "Skupna", DatabaseKind::Shared);
        work = Database::open(dir / "Delovna", DatabaseKind::Working);
        // 10 000 debt changes spread over 1990-2026, entered in date order
        std::vector<std::vector<Value>> rows;
        std::mt19937 rng(7);
        const Date start = Date::fromYmd(1990, 1, 2);
        const long span = start.daysTo(Date::fromYmd(2026, 12, 30));
        for (int i = 0; i < 10000; ++i) {
            const Date day = start.addDays(span * i / 10000);
            const bool decrease = rng() % 2 == 0;
            rows.push_back({day, decrease ? 10.0 : 0.0, decrease ? 0.0 : 15.0, day > Date::fromYmd(2006, 12, 31) ? "EUR" : "SIT", " "});
        }
        work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, rows);
    }
    ~Installation() {
        shared.reset();
        work.reset();
        fs::remove_all(dir);
    }
};

void BM_DefaultRevaluedWith10000ChangesStored(benchmark::State& state) {
    Installation inst;
    calc::DefaultCalc c;
    c.revalued = true;
    c.request.DateFrom = Date::fromYmd(1990, 1, 1);
    c.request.DateTo = Date::fromYmd(2026, 12, 31);
    c.request.Amount = 1000000.0;
    c.request.Currency = "SIT";
    c.request.WithDebtChanges = true;
    c.request.Method = static_cast<int>(state.range(0));
    size_t rows = 0;
    for (auto _ : state) {
        const auto out = calc::calculateAndStore(*inst.shared, *inst.work, c);
        rows = out.result.rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DefaultRevaluedWith10000ChangesStored)->Arg(engines::Conformal)->Arg(engines::Linear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
