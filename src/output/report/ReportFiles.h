// The report written to a file: PDF from the laid-out pages (fonts embedded, so a court sees
// the same page the office printed), RTF with the columns as laid out (a word processor breaks
// the pages again, with the header row repeated and no row split across pages).
#pragma once

#include "output/report/FilledReport.h"
#include "output/report/ReportLayout.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace orv::output {

enum class ReportFileType { Pdf, Rtf };

// Throws ReportError when the device cannot be written.
void writePdf(const LaidOutReport& report, QIODevice& out, const QString& title,
              const std::function<void(int page)>& progress = {});
void writeRtf(const FilledReport& report, const LaidOutReport& laid, QIODevice& out);

// The report laid out and written to `path` as PDF or RTF (both from the same laid-out pages).
void writeReport(const FilledReport& report, ReportFileType type, const QString& path, const std::function<void(int page)>& progress = {});

// Writes beside `path` and renames into place, so a failure never leaves a half-written file
// under the chosen name. Throws ReportError with a Slovenian message.
void writeReportFile(const QString& path, const std::function<void(QIODevice&)>& write);

}  // namespace orv::output
