// Checks downloaded rate table files before any of them may replace a shared table.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::rates {

struct TableFileProblem {
    std::string file;     // as named in the list, e.g. "Zobrest.dat"
    std::string table;    // ZOBREST, TOM or ROBREST
    std::string problem;  // what is wrong, in words
};

// The rate table files among names ("Robrest.dat", "TOM.dat", "Zobrest.dat"; any letter case)
// are each checked in directory: an SQLite file whose integrity check passes, holding its
// table with exactly the declared layout, whose start days (and in ZOBREST and ROBREST end
// days) are unique so the shared indexes can be built, and for TOM at least one row with an
// end day (start-up reads the last one). The shared indexes are created in the files that
// pass. Returns the problems; empty when every file is sound.
std::vector<TableFileProblem> verifyRateTableFiles(const std::filesystem::path& directory, const std::vector<std::string>& names);

// The table a rate file name belongs to ("zobrest.DAT" → "ZOBREST"); empty for other files.
std::string rateTableOfFile(const std::string& fileName);

}  // namespace orv::rates
