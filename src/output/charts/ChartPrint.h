// A chart on a page of its own: landscape, drawn into the page less a tenth of its width and
// height on every side. One place, so that printing can later go through the report setup
// (preview, printer, PDF) without the chart tabs changing.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace orv::output {

// Prints `chart` (a chart view) on `printer`, which is set to landscape first. Returns the
// error text when the printer cannot be started, empty on success.
QString printChart(QPrinter& printer, QWidget* chart);

// The same into a PDF file.
QString printChartToPdf(const QString& path, QWidget* chart);

// The print button's road: the print dialog (printer, or a PDF file through its "print to
// file"), then printChart. Returns the error text, empty when printed or cancelled.
QString printChartWithDialog(QWidget* chart, QWidget* dialogParent);

// The print button's road through the report setup "Možnosti": the preview ("Rudivud
// predogled"), the printer (its dialog, with the copies chosen) or a PDF file. Returns the
// error text, empty when printed or cancelled.
QString printChartWithSetup(QWidget* chart, QWidget* dialogParent);

}  // namespace orv::output
