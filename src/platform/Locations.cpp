#include "platform/Locations.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace orv::platform {

namespace {

// An XDG base directory: the variable when it holds an absolute path (the standard says a
// relative one is to be ignored), otherwise $HOME + fallback.
fs::path xdgDir(const EnvironmentLookup& env, const char* variable, const char* fallback) {
    if (const auto v = env(variable); v && fs::path(*v).is_absolute()) return fs::path(*v);
    const auto home = env("HOME");
    return fs::path(home && !home->empty() ? *home : std::string("/")) / fallback;
}

// The first folder of a ':'-separated XDG list that holds obresti.ini.
std::optional<fs::path> systemSettingsDir(const EnvironmentLookup& env) {
    std::string dirs = env("XDG_CONFIG_DIRS").value_or("");
    if (dirs.empty()) dirs = "/etc/xdg";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path dir = fs::path(dirs.substr(start, end - start));
        std::error_code ec;
        if (dir.is_absolute() && fs::is_regular_file(dir / InstalledName / "obresti.ini", ec)) return dir / InstalledName;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

bool holdsInstallationData(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::exists(dir / "rates" / "ZOBREST.csv", ec);
}

EnvironmentLookup processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        if (const char* v = std::getenv(name)) return std::string(v);
        return std::nullopt;
    };
}

Locations locate(const fs::path& programDir, const fs::path& currentDir, const EnvironmentLookup& env, const fs::path& sourceData) {
    Locations l;
    l.programDir = programDir;
    const fs::path share = programDir.parent_path() / "share" / InstalledName;
    if (programDir.filename() == "bin" && holdsInstallationData(share)) {
        l.installed = true;
        l.dataDir = share;
        l.helpDir = share / "Help";
        l.userDir = xdgDir(env, "XDG_DATA_HOME", ".local/share") / InstalledName;
        l.workDir = l.userDir / "Database" / "Delovna";
        l.sharedBase = l.userDir / "Database";
        // The user's own settings first, then the machine's (an administrator's /etc/xdg/orvena-rudivud).
        const fs::path own = xdgDir(env, "XDG_CONFIG_HOME", ".config") / InstalledName;
        std::error_code ec;
        if (fs::is_regular_file(own / "obresti.ini", ec)) l.settingsDir = own;
        else l.settingsDir = systemSettingsDir(env).value_or(own);
        return l;
    }
    for (const fs::path& c : {programDir / "data", programDir.parent_path() / "data", programDir.parent_path().parent_path() / "data", sourceData})
        if (holdsInstallationData(c)) {
            l.dataDir = c;
            break;
        }
    l.helpDir = programDir / "Help";
    l.userDir = programDir;
    l.workDir = currentDir / "Database" / "Delovna";
    l.sharedBase = programDir / "Database";
    l.settingsDir = programDir;
    return l;
}

Locations locateThisProgram(const fs::path& programDir, const fs::path& currentDir) {
    std::error_code ec;
#ifdef OBRESTI_SOURCE_DATA
    const fs::path sourceData = OBRESTI_SOURCE_DATA;
#else
    const fs::path sourceData;
#endif
    const fs::path cwd = currentDir.empty() ? fs::current_path(ec) : currentDir;
    Locations l = locate(programDir, cwd, processEnvironment(), sourceData);
    if (l.installed) return l;
    // An installed program started through a link of its own (~/bin/obresti-cli, /bin on a
    // merged /usr) is still the installed one: its file decides, not the link's folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.parent_path() != programDir) {
        Locations real = locate(self.parent_path(), cwd, processEnvironment(), sourceData);
        if (real.installed) return real;
    }
    return l;
}

}  // namespace orv::platform
