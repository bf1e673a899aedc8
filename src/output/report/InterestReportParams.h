// The text parameters of the printed specification of interest: the company block, the
// addressee, the upper text with the description of the calculation, the totals (in tolars
// also in euro) and the lower note, from the working header, the inputs of the tab the
// calculation was made on and the summary of the last calculation.
#pragma once

#include "engines/Types.h"
#include "output/report/FilledReport.h"
#include "records/ReportHeaderTexts.h"
#include "records/SavedCalculations.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::output {

// The inputs of the active interest tab as its controls show them.
struct PrintInputs {
    enum class Tab { Zam, Pog, Other } tab = Tab::Zam;
    records::TabInputs inputs;
    // texts of the controls: dates dd.mm.yyyy, PogObrMera, PogDelezR, CbDniVLetu, the chosen
    // item of PogRBReval
    std::string dateFromText, dateToText, rateText, shareText, daysInYearText, revalKindCaption;
    // the currency boxes of both tabs (ZamCbValuta, PogCbValuta)
    std::string zamCurrency = "SIT", pogCurrency = "SIT";
};

// The control texts as the tabs show them, for callers without a window (the command line).
PrintInputs printInputsFrom(const records::TabInputs& in, const std::string& zamCurrency, const std::string& pogCurrency);

// What the printed description says about the reach of the calculation: one warning a line for
// every stretch the rate tables do not cover, and the first day of the rows when they start
// later than the period asked for.
struct ReportCoverage {
    std::vector<std::string> warnings;
    std::optional<Date> runsFrom;
};

// The coverage of rows with the warnings: runsFrom is the first day of the rows.
ReportCoverage reportCoverage(std::vector<std::string> warnings, const std::vector<engines::ObracunRow>& rows);

struct InterestReportTexts {
    ReportParams params;
    std::string principalText;  // PrincipalText, for the letters
    bool amountsInEur = false;  // the summary's AmountsInEur after the description
};

// "%n": two decimals, thousands grouped, Slovenian separators whatever the machine's locale.
std::string percentN(double v);

// Every parameter of the interest reports. `globStDni` is the days
// footer as the grid drew it.
InterestReportTexts interestReportParams(const records::HeaderTexts& header, const PrintInputs& in, const engines::CalculationSummary& summary,
                                         const std::string& globStDni, const ReportCoverage& coverage = {});

// The names of every parameter interestReportParams sets, for passing them on to the engine.
const std::vector<std::string>& interestReportParamNames();

}  // namespace orv::output
