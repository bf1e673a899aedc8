// The report written to a file: PDF from the laid-out pages (fonts embedded, so a court sees
// the same page the office printed), RTF from the filled report (a word processor lays it out
// again, with the header row repeated and no row split across pages).
#pragma once

#include "output/report/FilledReport.h"
#include "output/report/ReportLayout.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace orv::output {

// Throws ReportError when the device cannot be written.
void writePdf(const LaidOutReport& report, QIODevice& out, const QString& title,
              const std::function<void(int page)>& progress = {});
void writeRtf(const FilledReport& report, QIODevice& out);

// Writes beside `path` and renames into place, so a failure never leaves a half-written file
// under the chosen name. Throws ReportError with a Slovenian message.
void writeReportFile(const QString& path, const std::function<void(QIODevice&)>& write);

}  // namespace orv::output
