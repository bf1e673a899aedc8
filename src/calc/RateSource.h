// The rate rows the engines need, read from the shared database or from published CSV files.
#pragma once

#include "engines/Types.h"
#include "store/Database.h"

#include <filesystem>
#include <vector>

namespace orv::calc {

struct RateSet {
    std::vector<engines::ZobrestRow> zobrest;
    std::vector<engines::TomRow> tom;
    std::vector<engines::RobrestRow> robrest;
};

// Rows in each table's browse order (by start day). A row without its start or end day
// cannot take part in a period and is skipped.
RateSet loadRates(store::Database& shared);

// <dir>/ZOBREST.csv, TOM.csv, ROBREST.csv in the format of the shipped tables.
RateSet loadRatesFromCsv(const std::filesystem::path& dir);

}  // namespace orv::calc
