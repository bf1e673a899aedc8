// Saved calculations on real table files: "Shrani" of a default-interest calculation with
// 10 000 debt changes (header and changes into the shared tables), loading it back on the real
// tab (the local list rebuilt, recomputed, the grid painted), and the page "Shranjeno" reading
// and showing 10 000 saved calculations.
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

#include "BenchDirs.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

using namespace orv;
namespace fs = std::filesystem;

namespace {

class SilentMessages final : public app::MessageService {
public:
    app::Answer show(const app::Message&) override { return app::Answer::Yes; }
};

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }


// 10 000 debt changes spread over 1990 - 2026, in date order.
std::vector<std::vector<store::Value>> manyChanges() {
    std::vector<std::vector<store::Value>> rows;
    std::mt19937 rng(7);
    const Date start = d(1990, 1, 2);
    const long span = start.daysTo(d(2026, 12, 30));
    for (int i = 0; i < 10000; ++i) {
        const Date day = start.addDays(span * i / 10000);
        const bool decrease = rng() % 2 == 0;
        rows.push_back({day, decrease ? 10.0 : 0.0, decrease ? 0.0 : 15.0, day > d(2006, 12, 31) ? "EUR" : "SIT", " "});
    }
    return rows;
}

// An installation with the default-interest tab on it, offscreen; the shipped rates with invented
// ZOM rows for the years they leave out.
struct Window {
    fs::path dir = bench::freshDir("saved");
    std::unique_ptr<store::Database> shared, work;
    FixedClock clock{DateTime{d(2026, 12, 31), 0}};
    SilentMessages messages;
    int activeTab = 0;
    bool cleared = true, zamChanged = false, pogChanged = false;
    calc::CalcResults results;
    std::unique_ptr<calc::CalcFront> front;

    Window() {
        records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
        shared = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        std::vector<std::vector<store::Value>> zom;
        for (int y = 1990; y <= 2006; ++y) {
            zom.push_back({d(y, 1, 1), d(y, 6, 30), 30.0 - (y - 1990)});
            zom.push_back({d(y, 7, 1), d(y, 12, 31), 29.5 - (y - 1990)});
        }
        shared->insertRows("ZOBREST", {"ODDAT", "DODAT", "STOPNJA"}, zom);
        work->insertRows("PlaciloZam", {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, manyChanges());
        front = std::make_unique<calc::CalcFront>(
            calc::CalcServices{*work, *shared, messages, clock, calc::CalcState{activeTab, cleared, zamChanged, pogChanged, results}});
        front->showCalcTab = [](int) {};
        auto& z = *front->zamudne();
        z.resize(1000, 720);
        z.show();
        z.zamCbValuta()->setCurrentText(QStringLiteral("SIT"));
        z.zamCBPlac()->setChecked(true);
        z.zamZnesek()->setText(QStringLiteral("1.000.000,00"));
        z.zamZnesek()->accept();
        z.zamDatumOd()->setValue(d(1990, 1, 1));
        z.zamDatumDo()->setValue(d(2026, 12, 31));
        z.btIzracZam()->click();
        QApplication::processEvents();
    }
    ~Window() {
        front.reset();
        work.reset();
        shared.reset();
        fs::remove_all(dir);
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

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
