// Files that lie beside the program rather than in a database: the report project (an office
// may edit its copy, so a file that is there is never replaced).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::records {

// The user's report project: userDir/Izpisi/ObrestiRep.rav (userDir: beside a source build's
// program, the user's data folder when installed).
std::filesystem::path reportProjectPath(const std::filesystem::path& userDir);

// Copies what is missing from dataDir (Izpisi/ObrestiRep.rav) into userDir and creates the
// mail folder Izpisi/Eposta; returns the files written. Throws std::runtime_error in Slovenian.
std::vector<std::string> installProgramFiles(const std::filesystem::path& userDir, const std::filesystem::path& dataDir);

}  // namespace orv::records
