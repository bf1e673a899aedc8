// What a new installation holds: both databases with every table and index, the published
// rate tables, the settings record, the letters and a few reusable notes.
#pragma once

#include "core/Date.h"
#include "store/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv::records {

struct ProvisionReport {
    std::vector<std::string> filled;  // what was written, e.g. "ZOBREST: 40 vrstic"
};

// Creates what is missing and fills only empty tables, so running it again changes nothing
// that a user has entered. dataDir holds rates/*.csv, rates/OSVEZENO, letters/, Pripisi.csv.
ProvisionReport provisionInstallation(const std::filesystem::path& workDir, const std::filesystem::path& sharedDir,
                                      const std::filesystem::path& dataDir);

// The settings record of a new installation; the rates count as refreshed at `refreshed`.
void insertDefaultConfig(store::Database& work, const DateTime& refreshed);
// Whether the working database has its settings record.
bool hasConfig(store::Database& work);

// Finds the installation data: next to the program (data/), or in the source tree it was built from.
std::filesystem::path findDataDir(const std::filesystem::path& programDir);

}  // namespace orv::records
