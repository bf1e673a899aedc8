#include "cli/ResultFiles.h"

#include "calc/RequestTexts.h"
#include "output/export/GridExport.h"
#include "output/export/ResultTable.h"

#include <iostream>
#include <optional>

namespace orv::cli {

void writeResultFiles(const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome, const std::vector<engines::ObracunRow>& rows) {
    const auto xlsx = args.get(XlsxOption);
    const auto html = args.get(HtmlOption);
    if (!xlsx && !html) return;
    const output::GridTable table = output::resultTable(input.request, outcome.result.columns, rows);
    const QString title = QString::fromStdString(calc::calculationTitle(input.request));
    if (xlsx) {
        output::exportToFile(QString::fromStdString(*xlsx), output::ExportFormat::Xlsx, table, title);
        std::cerr << "Preglednica izračuna je zapisana v " << *xlsx << "\n";
    }
    if (html) {
        output::exportToFile(QString::fromStdString(*html), output::ExportFormat::Html, table, title);
        std::cerr << "Izračun v obliki HTML je zapisan v " << *html << "\n";
    }
}

}  // namespace orv::cli
