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

// The same with the shared database already open (a folder's, or a server's: Database::openServer).
ProvisionReport provisionInstallation(const std::filesystem::path& workDir, store::Database& shared, const std::filesystem::path& dataDir);

// provisionInstallation, then the report project copy and the mail folder under userDir
// (installProgramFiles): what obresti-cli init does and an installed program's first start. The
// lines say what was done, as init prints them ("Delovna baza: …", "Napolnjeno: …", …).
std::vector<std::string> installAndDescribe(const std::filesystem::path& workDir, const std::filesystem::path& sharedDir,
                                            const std::filesystem::path& dataDir, const std::filesystem::path& userDir);

// The same onto a shared database already open (a server's); `sharedShown` names it in the lines.
std::vector<std::string> installAndDescribe(const std::filesystem::path& workDir, store::Database& shared, const std::string& sharedShown,
                                            const std::filesystem::path& dataDir, const std::filesystem::path& userDir);

// Whether a working database is in workDir (its settings table).
bool hasWorkingDatabase(const std::filesystem::path& workDir);

// The settings record of a new installation; the rates count as refreshed at `refreshed`.
void insertDefaultConfig(store::Database& work, const DateTime& refreshed);
// Whether the working database has its settings record.
bool hasConfig(store::Database& work);

}  // namespace orv::records
