// The tab "Amortizacijski načrti" in the real window (offscreen): a 480-instalment plan (40 years,
// monthly) computed, stored with its loan and shown expanded in the loan grid, from the click on
// "Izračunaj" until the grid has painted; and the same plan printed to a PDF file through the
// report project, as "Natisni" does.
#include "app/AmortizacijaPage.h"
#include "app/MainWindowWidget.h"
#include "records/Installation.h"
#include "records/ProgramFiles.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace orv;
using namespace orv::app;

namespace {

class SilentMessages final : public ui::MessageService {
public:
    ui::Answer show(const ui::Message& m) override {
        ++count;
        last = m.text.toStdString();
        return ui::answersOf(m.buttons).back();
    }
    int count = 0;
    std::string last;
};

struct Window {
    Window() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("obresti-loanbench-" + std::to_string(rd()));
        records::provisionInstallation(root / "station" / "Database" / "Delovna", root / "program" / "Database" / "Skupna", OBRESTI_DATA_DIR);
        records::installProgramFiles(root / "program", OBRESTI_DATA_DIR);
        form = std::make_unique<MainWindow>(clock, settings, messages, AppEnvironment{root / "program", root / "station", {}});
        form->InitApplication();
        form->resize(929, 740);
        form->show();
        QApplication::processEvents();
        form->pageIzracuni()->setCurrentIndex(2);
        messages.count = 0;  // start-up may warn about the age of the rates; the page must not speak
        page = form->amortizacijaPage();
        page->BtAmnacNovIzracClick();
        page->znesek()->setText(QStringLiteral("250.000,00"));
        page->znesek()->accept();
        page->obrMera()->setText(QStringLiteral("4,25"));
        page->obrMera()->accept();
        page->doba()->setValue(480);
        page->perioda()->button(0)->click();
        page->vrsta()->button(0)->click();
        page->zacDatum()->lineEdit()->setText(QStringLiteral("01.01.2026"));
        page->zacDatum()->accept();
        QApplication::processEvents();
    }
    ~Window() {
        form->FormDestroy();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    FixedClock clock{DateTime{Date::fromYmd(2026, 12, 18), 0}};
    NoSettings settings;
    SilentMessages messages;
    std::unique_ptr<MainWindow> form;
    AmortizacijaPage* page = nullptr;
};

QApplication& app() {
    static int argc = 1;
    static char name[] = "loanpage_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

void BM_Compute480InstalmentsStoreAndShowExpanded(benchmark::State& state) {
    app();
    Window w;
    for (auto _ : state) {
        // every round changes the loan, so the plan is really computed and replaced
        w.page->vrsta()->button(0)->click();
        if (!w.page->BtIzracAmnacClick()) {
            state.SkipWithError("the plan was not computed");
            return;
        }
        w.form->repaint();  // the grid with the expanded plan paints
        QApplication::processEvents();
    }
    if (w.messages.count) state.SkipWithError(("the page reported: " + w.messages.last).c_str());
}
BENCHMARK(BM_Compute480InstalmentsStoreAndShowExpanded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Print480InstalmentsToPdf(benchmark::State& state) {
    app();
    Window w;
    auto& engine = w.page->printCommand()->engine();
    engine.showSetup = false;
    engine.options().destination = output::ReportDestination::File;
    engine.options().fileName = QString::fromStdString((w.root / "nacrt.pdf").string());
    for (auto _ : state) {
        if (!w.page->BtIzpisAmnacClick()) {
            state.SkipWithError("nothing was printed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(w.root / "nacrt.pdf"));
    if (w.messages.count) state.SkipWithError(("the page reported: " + w.messages.last).c_str());
}
BENCHMARK(BM_Print480InstalmentsToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
