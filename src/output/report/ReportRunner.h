// Runs the selected report of an engine the way the window prints: the setup dialog
// "Možnosti" (unless the engine is told to skip it), the pages made off the user-interface
// thread under the status window, then the preview, the printer or the file.
#pragma once

#include "ui/MessageService.h"
#include "output/report/ReportEngine.h"
#include "output/report/ReportLayout.h"

#include <QWidget>

class QPrinter;

namespace orv::output {

// Draws every page on a printer (or a PDF printer) set up by the caller.
void printPages(const LaidOutReport& report, QPrinter& printer, const std::function<void(int page)>& progress = {});

// Sets the printer's page to the report's (A4 in its orientation, the whole sheet ours).
void preparePrinter(QPrinter& printer, const LaidOutReport& report);

class ReportRunner {
public:
    // False when the user cancelled the setup or the print dialog. Throws ReportError; a
    // failure while printing from the preview is reported through `messages` there.
    static bool execute(ReportEngine& engine, QWidget* parent, ui::MessageService& messages);
};

}  // namespace orv::output
