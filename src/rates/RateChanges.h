// What a refresh would change: the rows of the downloaded rate tables against those of the
// shared database, by start day. A headless refresh prints it and installs nothing when
// nothing is new.
#pragma once

#include "store/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv::rates {

struct TableChanges {
    std::string table;  // ZOBREST, TOM or ROBREST
    // One text per row: its fields as stored, separated by "; " (a changed row: old → new).
    std::vector<std::string> added, removed, changed;
    bool empty() const { return added.empty() && removed.empty() && changed.empty(); }
};

// For each rate table file among `files` in downloadDir, compared with the table of `shared`.
// Only tables with a difference are returned.
std::vector<TableChanges> compareRateTables(store::Database& shared, const std::filesystem::path& downloadDir, const std::vector<std::string>& files);

}  // namespace orv::rates
