// The fixed file lists of the installation and CopyFileList, which copies or moves them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::app {

// The files a rate refresh downloads and copies into SharedDir, in this order.
// Our tables are one .dat file each, so the lists name no index or blob files.
std::vector<std::string> RateFiles();
// The shared tables that an older installation kept in the working directory.
std::vector<std::string> SharedTableFiles();

// For each name in list order whose file exists in sourceDir (any letter case on disk):
// copies it to targetDir, replacing a file of the same name (any letter case) there, and
// when move is set deletes the source after the copy succeeded (a source that cannot be
// deleted stays). A name without a source file is skipped. The copy is written to a
// temporary file beside the target and renamed into place, so a reader sees either the
// old or the new file, never a part of one. On the first failure errorText receives
// "Napaka : <sourceDir/name> : <the system's reason>", the source stays, the loop stops
// and the result is false. `done` (optional) receives the names that were copied.
bool CopyFileList(const std::filesystem::path& sourceDir, const std::filesystem::path& targetDir, bool move, std::string& errorText,
                  const std::vector<std::string>& names, std::vector<std::string>* done = nullptr);

}  // namespace orv::app
