// Calculate on the real tab "Zamudne obresti" (offscreen): default interest with revaluation
// from 1.1.1990 to 31.12.2026 with 10 000 debt changes, from the click on "Izračunaj" until
// the grid has painted the result; and scrolling the resulting grid page by page.
#include "calc/CalcFrontWidget.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

using namespace orv;
namespace fs = std::filesystem;

namespace {

class SilentMessages final : public app::MessageService {
public:
    app::Answer show(const app::Message&) override { return app::Answer::Ok; }
};

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

struct Window {
    fs::path dir;
    std::unique_ptr<store::Database> shared, work;
    FixedClock clock{DateTime{d(2026, 12, 31), 0}};
    SilentMessages messages;
    int activeTab = 0;
    bool cleared = true, zamChanged = false, pogChanged = false;
    calc::CalcResults results;
    std::unique_ptr<calc::CalcFront> front;

    Window() {
        dir = fs::temp_directory_path() / ("obresti-calcgui-bench-" + std::to_string(std::random_device{}()));
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
        shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        // Invented rates for the years the shipped tables leave out (ZOM 1990-2006, R 1990-2.2001).
        std::vector<std::vector<store::Value>> zom, r, changes;
        for (int y = 1990; y <= 2006; ++y) {
            zom.push_back({d(y, 1, 1), d(y, 6, 30), 30.0 - (y - 1990)});
            zom.push_back({d(y, 7, 1), d(y, 12, 31), 29.5 - (y - 1990)});
        }
        for (Date m = d(1990, 1, 1); m < d(2001, 3, 1); m = m.addMonths(1)) r.push_back({m, m.addMonths(1).addDays(-1), 1.0 + (m.month() % 4) * 0.5});
        shared->insertRows("ZOBREST", {"ODDAT", "DODAT", "STOPNJA"}, zom);
        shared->insertRows("ROBREST", {"ODDAT", "DODAT", "STOPNJA"}, r);
        // 10 000 debt changes spread over the period, entered in date order
        std::mt19937 rng(7);
        const Date start = d(1990, 1, 2);
        const long span = start.daysTo(d(2026, 12, 30));
        for (int i = 0; i < 10000; ++i) {
            const Date day = start.addDays(span * i / 10000);
            const bool decrease = rng() % 2 == 0;
            changes.push_back({day, decrease ? 10.0 : 0.0, decrease ? 0.0 : 15.0, day > d(2006, 12, 31) ? "EUR" : "SIT", " "});
        }
        work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, changes);

        front = std::make_unique<calc::CalcFront>(calc::CalcServices{*work, *shared, messages, clock,
                                                                     calc::CalcState{activeTab, cleared, zamChanged, pogChanged, results}});
        auto& z = *front->zamudne();
        z.resize(1000, 720);
        z.show();
        z.zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
        z.zamCBPlac()->setChecked(true);  // relabels the 10 000 rows and adds a new one
        z.zamZnesek()->setText(QStringLiteral("1.000.000,00"));
        z.zamZnesek()->accept();
        z.zamDatumOd()->setValue(d(1990, 1, 1));
        z.zamDatumDo()->setValue(d(2026, 12, 31));
        z.rbZamudne()->button(1)->click();
        QApplication::processEvents();
    }
    ~Window() {
        front.reset();
        work.reset();
        shared.reset();
        fs::remove_all(dir);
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

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
