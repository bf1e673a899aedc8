#include "output/report/ReportRunner.h"

#include "output/report/ReportFiles.h"
#include "output/report/ReportPreviewDialog.h"
#include "output/report/ReportSetupDialog.h"
#include "output/report/ReportStatusDialog.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace orv::output {

namespace {

enum class Phase { Generating, Printing };

// Runs `work` on a worker thread while the status window tells the page it is at; the window
// keeps handling events meanwhile. A ReportError thrown by the work is thrown here.
void withStatus(QWidget* parent, Phase phase, const std::function<void(const std::function<void(int)>&)>& work) {
    ReportStatusDialog status(parent);
    std::atomic<int> page{1};
    std::atomic<int> printingPage{0};
    auto future = QtConcurrent::run([&]() -> std::string {
        try {
            work([&](int p) {
                if (phase == Phase::Printing) printingPage = p;
                else page = p;
            });
            return {};
        } catch (const std::exception& e) {
            return std::string(e.what()).empty() ? std::string("Napaka pri izpisu.") : std::string(e.what());
        }
    });
    QFutureWatcher<std::string> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<std::string>::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &status, [&] {
        if (phase == Phase::Printing) status.printing(std::max(1, printingPage.load()));
        else status.generating(page.load());
    });
    watcher.setFuture(future);
    if (!future.isFinished()) {
        status.show();
        tick.start(50);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    future.waitForFinished();
    const std::string error = future.result();
    if (!error.empty()) throw ReportError(error);
}

std::shared_ptr<const LaidOutReport> layOut(QWidget* parent, const FilledReport& filled) {
    auto laid = std::make_shared<LaidOutReport>();
    withStatus(parent, Phase::Generating, [&](const std::function<void(int)>& progress) { *laid = layOutReport(filled, progress); });
    return laid;
}

bool printInteractive(QWidget* parent, const LaidOutReport& laid, const ReportOptions& o, bool duplex) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, laid);
    printer.setCopyCount(o.copies);
    printer.setCollateCopies(o.collate);
    if (duplex) printer.setDuplex(QPrinter::DuplexAuto);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Natisni"));
    if (dialog.exec() != QDialog::Accepted) return false;
    withStatus(parent, Phase::Printing, [&](const std::function<void(int)>& progress) { printPages(laid, printer, progress); });
    return true;
}

}  // namespace

void preparePrinter(QPrinter& printer, const LaidOutReport& report) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

void printPages(const LaidOutReport& report, QPrinter& printer, const std::function<void(int)>& progress) {
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError("Tiskalnika ni mogoče uporabiti.");
    for (int p = 0; p < static_cast<int>(report.pages.size()); ++p) {
        if (p > 0 && !printer.newPage()) throw ReportError("Tiskanje je bilo prekinjeno.");
        if (progress) progress(p + 1);
        paintPage(painter, report, p, printer.resolution());
    }
    if (!painter.end()) throw ReportError("Tiskanje ni uspelo.");
}

bool ReportRunner::execute(ReportEngine& engine, QWidget* parent, ui::MessageService& messages) {
    bool duplex = false;
    if (engine.showSetup) {
        ReportSetupDialog setup(engine.options(), parent);
        if (setup.exec() != QDialog::Accepted) return false;
        engine.options() = setup.options();
        duplex = setup.duplex();
    }
    const ReportOptions o = engine.options();
    const FilledReport filled = engine.fill();
    engine.outputFileName.clear();
    switch (o.destination) {
    case ReportDestination::File: {
        const QString path = withFileTypeExtension(o.fileName, o.fileType);
        if (path.isEmpty()) throw ReportError("Ime datoteke za izpis ni podano.");
        withStatus(parent, Phase::Generating,
                   [&](const std::function<void(int)>& progress) { writeReport(filled, o.fileType, path, progress); });
        engine.outputFileName = path;
        return true;
    }
    case ReportDestination::Printer: return printInteractive(parent, *layOut(parent, filled), o, duplex);
    case ReportDestination::Preview: {
        const auto laid = layOut(parent, filled);
        ReportPreviewDialog preview(laid, parent);
        preview.print = [&] {
            try {
                printInteractive(&preview, *laid, o, duplex);
            } catch (const std::exception& e) {
                messages.showError(ui::utf8Text(e.what()));
            }
        };
        preview.exec();
        return true;
    }
    }
    return false;
}

}  // namespace orv::output
