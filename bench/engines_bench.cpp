// Engine runs with many debt changes over invented rate tables that cover 1990-2026 (no
// database involved). Each benchmark first checks that its calculation really revalues.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "InventedRates.h"
#include "engines/ContractualInterestRevalued.h"
#include "engines/DefaultInterestRevalued.h"

using namespace orv;
using namespace orv::engines;

namespace {

// Times two calculation functions called directly, with rate rows and debt changes passed in
// memory. Both benchmarks follow one path: take the shared rate tables, built on first use and
// kept for the whole process, generate changes for the request's period, run the calculation once
// as a probe, then time repeated runs on the same input. The probe stops a benchmark that finds
// nothing to revalue and also supplies the revalRows counter.
const bench::InventedRates& inventedTables() {
    static const bench::InventedRates r = bench::inventedRates();
    return r;
}

// n debt changes spread over [from, to], increases and decreases mixed, some with notes.
std::vector<DebtChange> debtChanges(Date from, Date to, int n) {
    std::vector<DebtChange> out;
    out.reserve(static_cast<std::size_t>(n));
    // A fixed seed gives the same changes on every run, which keeps timings comparable.
    std::uint32_t seed = 12345;
    // Both ends count, hence the + 1: 1.1.1990 to 31.12.2026 is 13 514 days, reached by offsets 0
    // to 13 513.
    const long span = to - from + 1;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The first step turns 12345 into
        // 87628868, which over 1990-2026 gives offset 4092 (16.3.2001), amount 424.00 and a
        // decrease. Dates therefore come out unsorted and may repeat.
        seed = seed * 1664525u + 1013904223u;
        const Date day = from.addDays(static_cast<long>(seed % static_cast<std::uint32_t>(span)));
        const double amount = 1.0 + static_cast<double>((seed >> 8) % 50000) / 100.0;
        const bool decrease = (seed >> 4) % 3 != 0;
        out.push_back({day, decrease ? amount : 0.0, decrease ? 0.0 : amount, "EUR",
                       i % 4 == 0 ? std::optional<std::string>("Plačilo računa") : std::nullopt});
    }
    return out;
}

void DefaultRevalued10000(benchmark::State& state) {
    const bench::InventedRates& r = inventedTables();
    DefaultRequest rq;
    rq.Method = static_cast<int>(state.range(0));
    rq.DateFrom = Date::fromYmd(1990, 1, 1);
    rq.DateTo = Date::fromYmd(2026, 12, 31);
    rq.Amount = 100000;
    rq.WithDebtChanges = true;
    const auto changes = debtChanges(rq.DateFrom, rq.DateTo, 10000);
    const EngineResult probe = CalculateDefaultInterestRevalued(rq, r.zobrest, r.tom, r.robrest, changes);
    if (!bench::revalues(probe)) {
        state.SkipWithError("no revaluation computed: the rates do not reach the revaluation window");
        // SkipWithError only marks the run as failed; it does not leave the function, so the
        // return is needed.
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        EngineResult res = CalculateDefaultInterestRevalued(rq, r.zobrest, r.tom, r.robrest, changes);
        rows = res.rows.size();
        // Without this the compiler could discard work whose result is not used beyond the row
        // count.
        benchmark::DoNotOptimize(res);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["revalRows"] = static_cast<double>(bench::revaluationRows(probe));
}
BENCHMARK(DefaultRevalued10000)->Arg(Conformal)->Arg(Linear)->ArgName("method")->Unit(benchmark::kMillisecond);

void ContractualRevalued1000(benchmark::State& state) {
    const bench::InventedRates& r = inventedTables();
    ContractualRevaluedRequest rq;
    rq.RevalKind = 2;
    rq.Method = static_cast<int>(state.range(0));
    // The period lies inside the 1990-2026 tables, so each of its months has both an R and a TOM
    // row.
    rq.DateFrom = Date::fromYmd(1992, 1, 1);
    rq.DateTo = Date::fromYmd(2006, 12, 31);
    rq.Amount = 1000000;
    rq.Rate = 6;
    rq.WithDebtChanges = true;
    const auto changes = debtChanges(rq.DateFrom, rq.DateTo, 1000);
    const EngineResult probe = CalculateContractualInterestRevalued(rq, r.tom, r.robrest, changes);
    if (!bench::revalues(probe)) {
        state.SkipWithError("no revaluation computed: the rates do not cover the period");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        EngineResult res = CalculateContractualInterestRevalued(rq, r.tom, r.robrest, changes);
        rows = res.rows.size();
        benchmark::DoNotOptimize(res);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["revalRows"] = static_cast<double>(bench::revaluationRows(probe));
}
BENCHMARK(ContractualRevalued1000)->Arg(Conformal)->Arg(Linear)->ArgName("method")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
