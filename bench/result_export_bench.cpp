// A result of about 20 000 rows (default interest with revaluation in tolars from 1.1.1990 to
// 31.12.2026 with 10 000 debt changes, over invented rates) written with its context, as
// `calc --xlsx` and the window's "Izvoz v Excel" write it: the table built from the rows
// (title block, currency groups, totals) and the spreadsheet written to a file in place. The
// engine runs once, before the timing. The HTML page of the same table for comparison.
#include "BenchDirs.h"
#include "InventedRates.h"
#include "calc/CalcService.h"
#include "calc/RequestTexts.h"
#include "engines/Rows.h"
#include "output/export/GridExport.h"
#include "output/export/ResultTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace orv;
namespace fs = std::filesystem;

namespace {

struct Result {
    calc::CalcRequest request;
    calc::CalcOutcome outcome;
    std::vector<engines::ObracunRow> rows;
    fs::path dir = bench::freshDir("result-export");

    Result() {
        calc::DefaultCalc c;
        c.revalued = true;
        c.request.DateFrom = Date::fromYmd(1990, 1, 1);
        c.request.DateTo = Date::fromYmd(2026, 12, 31);
        c.request.Amount = 1000000.0;
        c.request.Currency = "SIT";
        c.request.WithDebtChanges = true;
        request = c;
        const bench::InventedRates invented = bench::inventedRates();
        calc::RateSet rates{invented.zobrest, invented.tom, invented.robrest};
        // 10 000 debt changes spread over the period, decreases and increases in turn
        std::vector<engines::DebtChange> changes;
        const Date start = Date::fromYmd(1990, 1, 2);
        const long span = start.daysTo(Date::fromYmd(2026, 12, 30));
        for (int i = 0; i < 10000; ++i) {
            const Date day = start.addDays(span * i / 10000);
            const bool decrease = i % 2 == 0;
            changes.push_back({day, decrease ? 10.0 : 0.0, decrease ? 0.0 : 15.0, day > Date::fromYmd(2006, 12, 31) ? "EUR" : "SIT", std::nullopt});
        }
        outcome = calc::runCalculation(request, rates, changes);
        rows = engines::inBrowseOrder(outcome.result.rows);
    }
    ~Result() { fs::remove_all(dir); }
};

void BM_ResultExport(benchmark::State& state, output::ExportFormat format, const char* name) {
    const Result r;
    if (r.rows.size() < 20000) {
        state.SkipWithError("the calculation gave fewer than 20 000 rows");
        return;
    }
    const QString path = QString::fromStdString((r.dir / name).string());
    const QString title = QString::fromStdString(calc::calculationTitle(r.request));
    for (auto _ : state) output::exportToFile(path, format, output::resultTable(r.request, r.outcome.result.columns, r.rows), title);
    state.counters["rows"] = static_cast<double>(r.rows.size());
    state.counters["bytes"] = static_cast<double>(fs::file_size(r.dir / name));
}

BENCHMARK_CAPTURE(BM_ResultExport, Xlsx20000Rows, output::ExportFormat::Xlsx, "izracun.xlsx")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ResultExport, Html20000Rows, output::ExportFormat::Html, "izracun.html")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
