// calc --xlsx FILE and --html FILE: the result written as the window's export writes it, so a
// spreadsheet or a page of a calculation needs no window.
#pragma once

#include "cli/Args.h"
#include "cli/CalcInput.h"

#include <string>
#include <vector>

namespace orv::cli {

// The names of the options that write a file of the result.
inline constexpr const char* XlsxOption = "xlsx";
inline constexpr const char* HtmlOption = "html";

// Writes the file of each option given and says so on the error output. Throws
// output::ExportError ("Datoteke … ni mogoče zapisati: …") when a file cannot be written; a
// file of that name stays as it was.
void writeResultFiles(const Args& args, const CalcInput& input, const calc::CalcOutcome& outcome, const std::vector<engines::ObracunRow>& rows);

}  // namespace orv::cli
