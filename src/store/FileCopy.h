// Copying named files between directories so that no reader ever sees half a file: each
// target is written to a temporary file in the target directory, flushed, and renamed over
// the old one. A process that still has the old file open keeps reading the old contents.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::store {

// Replaces target with a copy of source (temporary file beside target + rename).
// Throws std::runtime_error with the system's text.
void replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// For each name in list order whose file exists in sourceDir (any letter case on disk): copies
// it over targetDir/<name> (an existing target of another letter case keeps its name on disk);
// with move, the source is then deleted (a source that cannot be deleted stays). A missing
// source is skipped, and so is a source that is the target itself (one directory reached two
// ways: deleting the "source" would delete the only copy). On the first failure error gets
// "Napaka : " + sourceDir/name + " : " + the system's text, the source stays, the loop stops
// and the result is false; the files before it are already replaced. `done` (optional)
// receives the names that were copied.
bool CopyFileList(const std::filesystem::path& sourceDir, const std::filesystem::path& targetDir, bool move, std::string& error,
                  const std::vector<std::string>& names, std::vector<std::string>* done = nullptr);

// Like CopyFileList without move, but all or nothing as far as the file system allows: every
// file is first copied to a temporary file beside its target; only when all copies are
// written are they renamed into place, each table file while holding the database lock of the
// file it replaces (so no writer is half-way through it). A failure before the renames
// leaves every target untouched.
bool installFiles(const std::filesystem::path& sourceDir, const std::filesystem::path& targetDir, std::string& error,
                  const std::vector<std::string>& names);

// Where a file of that name lives in dir whatever its letter case; dir/name when none.
std::filesystem::path targetFor(const std::filesystem::path& dir, const std::string& name);

}  // namespace orv::store
