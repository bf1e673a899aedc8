// Start-up of the main window over a real installation: InitApplication (working tables
// verified, semaphore, shared indexes and shared tables verified by the first instance, every
// table opened) up to the first showing handled; shutdown runs with the clock stopped.
// Offscreen platform.
#include "app/MainWindowWidget.h"
#include "records/Installation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace fs = std::filesystem;
using namespace orv;
using namespace orv::app;
using namespace orv::ui;

namespace {

class SilentMessages final : public MessageService {
public:
    Answer show(const Message& m) override {
        ++count;
        return answersOf(m.buttons).back();
    }
    int count = 0;
};

struct Installation {
    Installation() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("obresti-bench-" + std::to_string(rd()));
        records::provisionInstallation(root / "station" / "Database" / "Delovna", root / "program" / "Database" / "Skupna", OBRESTI_DATA_DIR);
    }
    ~Installation() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

QApplication& app() {
    static int argc = 1;
    static char name[] = "app_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

void StartToFirstShownWindow(benchmark::State& state) {
    app();
    Installation inst;
    FixedClock clock(DateTime{Date::fromYmd(2025, 12, 31), 0});
    NoSettings settings;
    SilentMessages messages;
    for (auto _ : state) {
        auto form = std::make_unique<MainWindow>(clock, settings, messages, AppEnvironment{inst.root / "program", inst.root / "station", {}});
        bool shown = false;
        QObject::connect(form.get(), &MainWindow::formShown, [&] { shown = true; });
        form->InitApplication();
        form->show();
        while (!shown) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Shutdown is not start-up: the databases are closed, the window destroyed and the
        // deletions and window-system events this leaves behind are handled off the clock,
        // so none of it lands in this iteration or the next one's event loop.
        state.PauseTiming();
        form->FormDestroy();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (messages.count) state.SkipWithError("start-up reported a message");
}
BENCHMARK(StartToFirstShownWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void InitApplicationOnly(benchmark::State& state) {
    app();
    Installation inst;
    FixedClock clock(DateTime{Date::fromYmd(2025, 12, 31), 0});
    NoSettings settings;
    SilentMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<MainWindow>(clock, settings, messages, AppEnvironment{inst.root / "program", inst.root / "station", {}});
        state.ResumeTiming();
        form->InitApplication();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(InitApplicationOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
