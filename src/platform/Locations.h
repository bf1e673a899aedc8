// Locations: where the program's files are. A source build keeps everything beside the program
// (a link's folder, as run.sh lays it out in program/) and the working database under the
// current directory. An installed program (<prefix>/bin with <prefix>/share/orvena-rudivud) reads
// its data from the share folder and keeps what it writes in the user's data folder, so nothing
// is written under the prefix.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orv::platform {

// The folder name under <prefix>/share, $XDG_DATA_HOME and $XDG_CONFIG_HOME.
inline constexpr const char* InstalledName = "orvena-rudivud";

struct Locations {
    bool installed = false;
    std::filesystem::path programDir;   // the program file's folder
    std::filesystem::path dataDir;      // installation data (rates/, letters/, Izpisi/, Help/); empty when none was found
    std::filesystem::path helpDir;      // the manual
    std::filesystem::path userDir;      // what the program writes: the report project copy, Izpisi/Eposta, Database/
    std::filesystem::path workDir;      // the working database
    std::filesystem::path sharedBase;   // the shared database is sharedBase/Skupna unless MrezniDir names another base
    std::filesystem::path settingsDir;  // the folder of obresti.ini

    std::filesystem::path sharedDir() const { return sharedBase / "Skupna"; }
    std::filesystem::path settingsFile() const { return settingsDir / "obresti.ini"; }
};

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;
EnvironmentLookup processEnvironment();

// The locations of a program whose file is in programDir, started in currentDir. sourceData is
// the source tree's data folder a source build falls back on (empty for none).
Locations locate(const std::filesystem::path& programDir, const std::filesystem::path& currentDir, const EnvironmentLookup& env,
                 const std::filesystem::path& sourceData = {});

// The same with this process's environment and the source tree this program was built from;
// currentDir defaults to the process's current directory. A program file in an installed
// prefix is installed also when it was started through a link elsewhere.
Locations locateThisProgram(const std::filesystem::path& programDir, const std::filesystem::path& currentDir = {});

// Whether a folder holds installation data (its rate tables).
bool holdsInstallationData(const std::filesystem::path& dir);

}  // namespace orv::platform
