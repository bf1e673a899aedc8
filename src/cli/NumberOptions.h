// Numbers given as options, read as people write them (one dot and three digits has two readings
// and is refused) and held to the limits the window's fields have.
#pragma once

#include "cli/Args.h"

#include <string>

namespace orv::cli {

double numberOption(const Args& args, const std::string& name, double fallback);
// An amount of money: 13 digits before the comma at most, whole cents; 0 when not given.
double amountOption(const Args& args, const std::string& name);
// An annual rate up to 1 000 %; 0 when not given.
double rateOption(const Args& args, const std::string& name);

}  // namespace orv::cli
