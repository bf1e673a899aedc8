// The charts of a result of about 20 000 rows (default interest with revaluation from 1.1.1990
// to 31.12.2026 with 10 000 debt changes, offscreen): DrawCharts alone, and DrawCharts with the
// chart level shown until the line chart has painted.
#include "QtBenchMain.h"
#include "DefaultTabWindow.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "output/charts/ResultChartsWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

struct Window : bench::DefaultTabWindow {
    output::ResultCharts charts;
    Window() {
        charts = output::attachResultCharts(*front);
        front->zamudne()->rbZamudne()->button(1)->click();
        front->zamudne()->btIzracZam()->click();
        QApplication::processEvents();
    }
    void draw() {
        auto& z = *front->zamudne();
        front->drawCharts(QStringLiteral("Z"), z.zamRBMetoda()->checkedId(), z.zamZnesek()->value(), 1);
    }
};

void BM_DrawCharts20000Rows(benchmark::State& state) {
    Window w;
    for (auto _ : state) w.draw();
    state.counters["rows"] = w.front->zamudne()->grid()->model()->rowCount();
    state.counters["points"] = w.charts.zam->balanceSeries()->count();
}
BENCHMARK(BM_DrawCharts20000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawAndPaintCharts20000Rows(benchmark::State& state) {
    Window w;
    calc::ResultGridWidget* grid = w.front->zamudne()->grid();
    grid->levels()->setCurrentWidget(grid->chartLevel());
    QApplication::processEvents();
    for (auto _ : state) {
        w.draw();
        w.charts.zam->lineView()->repaint();  // the line chart paints its 2 × 20 000 points
        QApplication::processEvents();
    }
    state.counters["rows"] = grid->model()->rowCount();
}
BENCHMARK(BM_DrawAndPaintCharts20000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

OBRESTI_QT_BENCHMARK_MAIN()
