// "Natisni" of the tab "Amortizacijski načrti" (BtIzpisAmnacClick): the plan of the current loan
// computed again and stored, then printed through the report "IzpisAmnac" of the report project
// beside the program — to the preview, a printer, or a PDF or RTF file.
#pragma once

#include "app/AppContext.h"
#include "output/report/ReportEngine.h"

#include <QWidget>

namespace orv::loans {
class LoanEditor;
}

namespace orv::app {

class PrintPlanCommand {
public:
    PrintPlanCommand(AppContext& ctx, loans::LoanEditor& editor, QWidget* window);

    // False when nothing was printed (no plan, refused, cancelled).
    bool BtIzpisAmnacClick();

    // The engine the prints go through; tests set its destination and skip its setup dialog.
    output::ReportEngine& engine() { return engine_; }

private:
    AppContext& ctx_;
    loans::LoanEditor& editor_;
    QWidget* window_;
    output::ReportEngine engine_;
};

}  // namespace orv::app
