// The three rate table files in our table format ("Robrest.dat", "TOM.dat", "Zobrest.dat"),
// written from a shared database or from rate CSV files, ready to be served to the refresh.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::store {
class Database;
}

namespace orv::rates {

struct ExportedTable {
    std::string file;  // as the refresh names it
    std::string table;
    size_t rows = 0;
};

// From the rate tables of a shared database, in a folder or on a server alike: the rows are read
// in the tables' own order and written anew, so that both give the same files.
std::vector<ExportedTable> exportRateTablesFromShared(store::Database& shared, const std::filesystem::path& outDir);

// From <csvDir>/ZOBREST.csv, TOM.csv, ROBREST.csv.
std::vector<ExportedTable> exportRateTablesFromCsv(const std::filesystem::path& csvDir, const std::filesystem::path& outDir);

}  // namespace orv::rates
