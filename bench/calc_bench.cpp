// A whole calculation as the Calculate command runs it: rates and 10 000 debt changes read
// from real table files, the engine, and OBRACUN replaced in one transaction. The shared rate
// tables hold invented rates for 1990-2026, so the revalued calculation has R to revalue by.
#include "InventedRates.h"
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

// Replaces the installation's rate tables with the invented ones: the shipped rows start in
// 2007 and carry no R, so over them the calculation would find nothing to revalue.
void useInventedRates(Database& shared) {
    const bench::InventedRates invented = bench::inventedRates();
    std::vector<std::vector<Value>> zom, tom, r;
    for (const auto& z : invented.zobrest) zom.push_back({z.ODDAT, z.DODAT, z.STOPNJA});
    for (const auto& t : invented.tom) tom.push_back({t.TOM_OD, t.TOM_DO, t.TOM, Value(t.LSTOPNJA)});
    for (const auto& x : invented.robrest) r.push_back({x.ODDAT, x.DODAT, x.STOPNJA});
    shared.transaction([&] {
        for (const char* table : {"ZOBREST", "TOM", "ROBREST"}) shared.emptyTable(table);
        shared.insertRows("ZOBREST", {"ODDAT", "DODAT", "STOPNJA"}, zom);
        shared.insertRows("TOM", {"TOM_OD", "TOM_DO", "TOM", "LSTOPNJA"}, tom);
        shared.insertRows("ROBREST", {"ODDAT", "DODAT", "STOPNJA"}, r);
    });
}

struct Installation {
    fs::path dir;
    std::unique_ptr<Database> shared, work;

    Installation() {
        dir = fs::temp_directory_path() / ("obresti-calc-bench-" + std::to_string(std::random_device{}()));
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
        shared = Database::open(dir / "Skupna", DatabaseKind::Shared);
        work = Database::open(dir / "Delovna", DatabaseKind::Working);
        useInventedRates(*shared);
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
    const auto probe = calc::calculateAndStore(*inst.shared, *inst.work, c);
    if (!probe.gaps.empty()) {
        state.SkipWithError("the rate tables do not cover the whole period");
        return;
    }
    if (!bench::revalues(probe.result)) {
        state.SkipWithError("no revaluation computed: the rates do not reach the revaluation window");
        return;
    }
    size_t rows = 0;
    for (auto _ : state) {
        const auto out = calc::calculateAndStore(*inst.shared, *inst.work, c);
        rows = out.result.rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["revalRows"] = static_cast<double>(bench::revaluationRows(probe.result));
}
BENCHMARK(BM_DefaultRevaluedWith10000ChangesStored)->Arg(engines::Conformal)->Arg(engines::Linear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
