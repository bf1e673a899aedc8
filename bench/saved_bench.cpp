// Saved calculations on real table files: "Shrani" of a default-interest calculation with
// 10 000 debt changes (header and changes into the shared tables), loading it back on the real
// tab (the local list rebuilt, recomputed, the grid painted), and the page "Shranjeno" reading
// and showing 10 000 saved calculations.
#include "QtBenchMain.h"
#include "app/AppContext.h"
#include "app/SavedListModel.h"
#include "app/ShranjenoPage.h"
#include "calc/CalcFrontWidget.h"
#include "calc/ResultGridWidget.h"
#include "records/Installation.h"
#include "records/SavedCalculations.h"
#include "store/Database.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include "DefaultTabWindow.h"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace orv;
namespace fs = std::filesystem;

namespace {

using bench::d;
using bench::SilentMessages;

// Default interest without revaluation on the tab, calculated once.
struct Window : bench::DefaultTabWindow {
    Window() {
        front->showCalcTab = [](int) {};
        front->zamudne()->btIzracZam()->click();
        QApplication::processEvents();
    }
};

void BM_SaveWith10000DebtChanges(benchmark::State& state) {
    Window w;
    const auto in = w.front->zamudne()->tabInputs();
    for (auto _ : state) {
        const auto n = records::saveCalculation(*w.work, *w.shared, in, w.clock.today());
        if (!n) state.SkipWithError("nothing computed to save");
    }
    state.counters["changes"] = static_cast<double>(w.shared->scalarInt("SELECT count(*) FROM Placila") / static_cast<long long>(state.iterations()));
}
BENCHMARK(BM_SaveWith10000DebtChanges)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBackWith10000DebtChangesShown(benchmark::State& state) {
    Window w;
    const auto n = records::saveCalculation(*w.work, *w.shared, w.front->zamudne()->tabInputs(), w.clock.today());
    if (!n) {
        state.SkipWithError("nothing computed to save");
        return;
    }
    auto& z = *w.front->zamudne();
    for (auto _ : state) {
        w.front->LoadCalculation(*n);
        z.grid()->levels()->setCurrentIndex(0);
        z.repaint();  // the grid paints the recomputed result
        QApplication::processEvents();
    }
    state.counters["rows"] = z.grid()->model()->rowCount();
}
BENCHMARK(BM_LoadBackWith10000DebtChangesShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShranjenoWith10000SavedCalculations(benchmark::State& state) {
    const fs::path dir = bench::freshDir("saved");
    {
        auto shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared, true);
        shared->createSharedIndexes();
        // 10 000 calculations of 800 partners, with the titles and periods a real office has
        std::vector<std::vector<store::Value>> rows;
        for (int i = 0; i < 10000; ++i)
            rows.push_back({i % 800, "Partner številka " + std::to_string(i % 800), d(2024, 1, 1).addDays(i % 700),
                            " Zamudne obresti brez revalorizacije  - Spremembe dolga", d(2015, 1, 1).addDays(i % 3000), d(2024, 12, 31),
                            1000.0 + i, "EUR"});
        shared->insertRows("Izracuni", {"SifStranke", "Naziv", "Datum", "NazivIzracuna", "DatumOd", "DatumDo", "Znesek", "PogValuta"}, rows);
    }
    FixedClock clock{DateTime{d(2026, 12, 31), 0}};
    app::NoSettings settings;
    SilentMessages messages;
    app::AppContext ctx(clock, settings, messages, app::AppEnvironment{});
    ctx.db.shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
    auto page = std::make_unique<app::ShranjenoPage>(ctx);
    page->resize(917, 690);
    page->show();
    for (auto _ : state) {
        page->reload();
        page->repaint();
        QApplication::processEvents();
    }
    state.counters["calculations"] = static_cast<double>(page->listModel()->calculationRows().size());
    page.reset();
    ctx.db.shared.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_ShranjenoWith10000SavedCalculations)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

OBRESTI_QT_BENCHMARK_MAIN()
