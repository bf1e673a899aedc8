// ProgramDir: the directory of the program file as it was started. A program started
// through a link (program/obresti -> build/bin/obresti) belongs to the directory of the
// link, where its Database/, Izpisi/ and Help/ are, not to the directory of the build.
// The window and obresti-cli both find their installation this way.
#pragma once

#include <filesystem>
#include <string>

namespace orv::platform {

// argv0 as the program received it; path is the search list for a bare name (PATH).
std::filesystem::path resolveProgramDir(const std::string& argv0, const std::string& path, const std::filesystem::path& currentDir);
// The same for this process (argv[0], $PATH, the current directory); /proc/self/exe as the last resort.
std::filesystem::path programDirOf(const char* argv0);

}  // namespace orv::platform
