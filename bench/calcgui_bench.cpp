// Calculate on the real tab "Zamudne obresti" (offscreen): default interest with revaluation
// from 1.1.1990 to 31.12.2026 with 10 000 debt changes, from the click on "Izračunaj" until
// the grid has painted the result; and scrolling the resulting grid page by page.
#include "QtBenchMain.h"
#include "calc/CalcFrontWidget.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "DefaultTabWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace orv;
namespace fs = std::filesystem;

namespace {

// Default interest with revaluation on the tab, ready to calculate.
struct Window : bench::DefaultTabWindow {
    Window() {
        front->zamudne()->rbZamudne()->button(1)->click();
        QApplication::processEvents();
    }
};

void BM_CalculateKind2With10000ChangesShown(benchmark::State& state) {
    Window w;
    auto& z = *w.front->zamudne();
    z.zamRBMetoda()->button(static_cast<int>(state.range(0)))->click();
    z.btIzracZam()->click();
    if (w.results.summary.TotalRevalInterest == 0.0) {
        state.SkipWithError("no revaluation computed: the rates do not reach the revaluation window");
        return;
    }
    for (auto _ : state) {
        z.btIzracZam()->click();
        z.grid()->levels()->setCurrentIndex(0);
        z.repaint();  // the grid paints the result
        QApplication::processEvents();
    }
    state.counters["rows"] = z.grid()->model()->rowCount();
}
BENCHMARK(BM_CalculateKind2With10000ChangesShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollTheResultGridByPages(benchmark::State& state) {
    Window w;
    auto& z = *w.front->zamudne();
    z.btIzracZam()->click();
    QTableView* view = z.grid()->view();
    QScrollBar* bar = view->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value += bar->pageStep();
        if (value > bar->maximum()) value = 0;
        bar->setValue(value);
        view->viewport()->repaint();
    }
    state.counters["rows"] = z.grid()->model()->rowCount();
}
BENCHMARK(BM_ScrollTheResultGridByPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

OBRESTI_QT_BENCHMARK_MAIN()
