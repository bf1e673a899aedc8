// calc --pdf FILE / --rtf FILE: the specification of interest the window prints, and plan --pdf FILE
// the repayment plan, written without a window.
#pragma once

#include "cli/Args.h"
#include "cli/CalcInput.h"
#include "cli/Commands.h"
#include "output/report/ReportEngine.h"

#include <string>
#include <vector>

namespace orv::cli {

// The report named by the engine, filled as the window fills it; the company block, the
// addressee and the notes come from the working header when --work names a database, else the
// specification has none. Throws std::runtime_error when the file cannot be written.
// A report of the project beside the program (the shipped one where there is none) with these
// parameters and rows, written to `path` without a window. Throws ReportError.
void writeProjectReport(const Context& ctx, const std::string& report, const output::ReportParams& params,
                        const std::vector<std::string>& names, const std::string& source, output::RowSource rows, const std::string& path,
                        output::ReportFileType type);

// The letter of the calculation's report name (Dopisi of --work, else the shipped one) filled in
// and written as the window prints it.
void writeLetter(const Context& ctx, const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome,
                 const std::vector<engines::ObracunRow>& rows, const std::string& path, output::ReportFileType type);

void writeSpecification(const Context& ctx, const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome,
                        const std::vector<engines::ObracunRow>& rows, const std::string& path, output::ReportFileType type);

}  // namespace orv::cli
