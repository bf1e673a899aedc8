// A calculation as calc's options describe it, shared by calc and batch (whose columns are
// those options): the request built and checked as the window checks its inputs, the rate
// tables it needs, and the run that refuses a result no grid could show.
#pragma once

#include "calc/CalcService.h"
#include "cli/Args.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orv::cli {

// The options of a calculation (calc's, less --shared, --rates, --format and those of output).
const std::set<std::string>& calcValuedOptions();
const std::set<std::string>& calcFlagOptions();

struct CalcInput {
    std::string kind;  // default, default-revalued, contractual, contractual-revalued
    calc::CalcRequest request;
    std::optional<std::filesystem::path> debtChanges;
};

// Throws Refused with the window's message for input it would refuse.
CalcInput calcInputFromArgs(const Args& args);

// The debt changes of the input's file (none without one); Refused for a file at fault.
std::vector<engines::DebtChange> readDebtChanges(const CalcInput& input);

// The engine on loaded rows. Throws Refused when it stopped with a message or when an amount
// would reach MaxAmount or infinity.
calc::CalcOutcome runChecked(const CalcInput& input, const calc::RateSet& rates, const std::vector<engines::DebtChange>& changes);

}  // namespace orv::cli
