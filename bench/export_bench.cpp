// A result of about 20 000 rows (default interest with revaluation from 1.1.1990 to 31.12.2026
// with 10 000 debt changes, offscreen) exported by "Izvoz v Excel" to an .xlsx file, from the
// menu command to the file in place; the HTML and text exports for comparison.
#include "QtBenchMain.h"
#include "DefaultTabWindow.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "output/export/ExportMenusWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

struct Window : bench::DefaultTabWindow {
    QWidget parent;
    std::unique_ptr<output::ExportMenus> menus;
    QString target;
    Window() {
        front->zamudne()->rbZamudne()->button(1)->click();
        front->zamudne()->btIzracZam()->click();
        menus = std::make_unique<output::ExportMenus>(*front, messages, &parent);
        menus->chooseFile = [this](const output::ExportDialogSetup& s) { return QString::fromStdString((dir / "izvoz.").string()) + s.extension; };
        menus->openFile = [](const QString&, bool) {};
    }
};

void BM_ExportResult(benchmark::State& state, void (output::ExportMenus::*command)()) {
    Window w;
    for (auto _ : state) ((*w.menus).*command)();
    state.counters["rows"] = w.front->zamudne()->grid()->model()->rowCount();
}
// What the exports share: the grid's shown table, read cell by cell from the model.
void BM_GridTable20000Rows(benchmark::State& state) {
    Window w;
    for (auto _ : state) benchmark::DoNotOptimize(w.menus->resultGridTable());
    state.counters["rows"] = w.front->zamudne()->grid()->model()->rowCount();
}
BENCHMARK(BM_GridTable20000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(BM_ExportResult, Xlsx20000Rows, &output::ExportMenus::IzvozvExcel1Click)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportResult, Html20000Rows, &output::ExportMenus::IzvozvHTML1Click)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportResult, Txt20000Rows, &output::ExportMenus::IzvozvTxt1Click)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

OBRESTI_QT_BENCHMARK_MAIN()
