// Files that lie beside the program rather than in a database: the report project (an office
// may edit its copy, so a file that is there is never replaced).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::records {

// The report project beside the program: ProgramDir/Izpisi/ObrestiRep.rav.
std::filesystem::path reportProjectPath(const std::filesystem::path& programDir);

// Copies what is missing from dataDir (Izpisi/ObrestiRep.rav) into programDir and creates the
// mail folder Izpisi/Eposta; returns the files written. Throws std::runtime_error in Slovenian.
std::vector<std::string> installProgramFiles(const std::filesystem::path& programDir, const std::filesystem::path& dataDir);

}  // namespace orv::records
