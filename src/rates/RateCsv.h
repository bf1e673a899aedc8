// Rate tables as published CSV files (`;`-separated, ISO dates, decimal point, a header of
// field names), read into rows of the tables ZOBREST, TOM and ROBREST.
#pragma once

#include "store/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv::rates {

struct RateCsv {
    std::string table;                 // ZOBREST, TOM or ROBREST
    std::vector<std::string> fields;   // as the header names them (the table's field names)
    std::vector<std::vector<store::Value>> rows;
};

// Throws std::runtime_error with the file and line for a malformed file.
RateCsv readRateCsv(const std::filesystem::path& file, const std::string& table);

// Reads <dir>/<TABLE>.csv (any letter case) for each of ZOBREST, TOM, ROBREST.
std::vector<RateCsv> readRateDirectory(const std::filesystem::path& dir);

// Replaces the rows of the table with those of the file, in one transaction.
void importRates(store::Database& shared, const RateCsv& csv);

// Writes a table's rows as such a CSV file (the same format, rows in browse order).
void exportRateCsv(store::Database& shared, const std::string& table, const std::filesystem::path& file);

}  // namespace orv::rates
