// The rate rows the engines need, read from the shared database or from published CSV files.
#pragma once

#include "engines/Types.h"
#include "store/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv::calc {

struct RateSet {
    std::vector<engines::ZobrestRow> zobrest;
    std::vector<engines::TomRow> tom;
    std::vector<engines::RobrestRow> robrest;
};

// The three rate tables by name: ZOBREST, TOM, ROBREST.
const std::vector<std::string>& allRateTables();

// Rows in each table's browse order (by start day). A row without its start or end day
// cannot take part in a period and is skipped. Only the tables named are read (into a set
// that may already hold the others).
RateSet loadRates(store::Database& shared, const std::vector<std::string>& tables = allRateTables());
void loadRatesInto(RateSet& set, store::Database& shared, const std::vector<std::string>& tables);

// <dir>/ZOBREST.csv, TOM.csv, ROBREST.csv in the format of the shipped tables; a table named
// whose file is missing throws std::runtime_error.
RateSet loadRatesFromCsv(const std::filesystem::path& dir, const std::vector<std::string>& tables = allRateTables());
void loadRatesFromCsvInto(RateSet& set, const std::filesystem::path& dir, const std::vector<std::string>& tables);

}  // namespace orv::calc
