#include "output/charts/ChartPrint.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace orv::output {

namespace {

// The wait cursor for the length of a print job, taken back however the job ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

QString printChart(QPrinter& printer, QWidget* chart) {
    WaitCursor wait;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        return QStringLiteral("Tiskanje grafa ni uspelo: tiskalnika ali datoteke \"%1\" ni mogoče odpreti.").arg(target);
    }
    const QRect page = painter.viewport();
    const int w = page.width(), h = page.height();
    const QRect target(QPoint(w / 10, h / 10), QPoint(w - w / 10, h - h / 10));
    if (auto* view = qobject_cast<QGraphicsView*>(chart)) {
        view->render(&painter, QRectF(target), view->viewport()->rect(), Qt::KeepAspectRatio);
    } else {
        chart->render(&painter, target.topLeft());
    }
    if (!painter.end()) return QStringLiteral("Tiskanje grafa ni uspelo.");
    return {};
}

QString printChartToPdf(const QString& path, QWidget* chart) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printChart(printer, chart);
}

QString printChartWithDialog(QWidget* chart, QWidget* dialogParent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, dialogParent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return printChart(printer, chart);
}

}  // namespace orv::output
