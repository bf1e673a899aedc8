#include "output/charts/ChartPrint.h"

#include "output/report/ReportSetupDialog.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>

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
    if (auto* view = qobject_cast<QChartView*>(chart)) {
        // The chart is laid out afresh for the page's rectangle, at the size it would have on a
        // screen of 96 dpi, so it fills the rectangle with its texts in readable proportion.
        QChart* c = view->chart();
        const QSizeF shown = c->size();
        const qreal scale = std::max<qreal>(1.0, painter.device()->logicalDpiX() / 96.0);
        const QSizeF logical(target.width() / scale, target.height() / scale);
        c->resize(logical);
        if (c->layout()) c->layout()->activate();
        view->scene()->render(&painter, QRectF(target), QRectF(c->pos(), logical), Qt::IgnoreAspectRatio);
        c->resize(shown);
        if (c->layout()) c->layout()->activate();
    } else if (auto* graphics = qobject_cast<QGraphicsView*>(chart)) {
        graphics->render(&painter, QRectF(target), graphics->viewport()->rect(), Qt::KeepAspectRatio);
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

QString printChartWithSetup(QWidget* chart, QWidget* dialogParent) {
    ReportSetupDialog setup(ReportOptions{}, dialogParent);
    if (setup.exec() != QDialog::Accepted) return {};
    const ReportOptions o = setup.options();
    switch (o.destination) {
    case ReportDestination::File:
        if (o.fileType != ReportFileType::Pdf) return QStringLiteral("Graf je mogoče zapisati le v datoteko PDF.");
        return printChartToPdf(o.fileName, chart);
    case ReportDestination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setCopyCount(o.copies);
        printer.setCollateCopies(o.collate);
        if (setup.duplex()) printer.setDuplex(QPrinter::DuplexAuto);
        QPrintDialog dialog(&printer, dialogParent);
        if (dialog.exec() != QDialog::Accepted) return {};
        return printChart(printer, chart);
    }
    case ReportDestination::Preview: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintPreviewDialog preview(&printer, dialogParent);
        preview.setWindowTitle(QStringLiteral("Rudivud predogled"));
        QString error;
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) { error = printChart(*p, chart); });
        if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) widget->setZoomFactor(0.8);
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
        return error;
    }
    }
    return {};
}

}  // namespace orv::output
