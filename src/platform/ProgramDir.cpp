#include "platform/ProgramDir.h"

#include "core/Text.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace orv::platform {

fs::path resolveProgramDir(const std::string& argv0, const std::string& path, const fs::path& currentDir) {
    std::error_code ec;
    if (argv0.find('/') != std::string::npos) {
        const fs::path p = fs::path(argv0).is_absolute() ? fs::path(argv0) : currentDir / argv0;
        return p.lexically_normal().parent_path();
    }
    if (!argv0.empty()) {
        for (const std::string& dir : split(path, ':')) {
            const fs::path base = dir.empty() ? currentDir : fs::path(dir);
            const fs::path candidate = (base.is_absolute() ? base : currentDir / base) / argv0;
            if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().parent_path();
        }
    }
    return {};
}

fs::path programDirOf(const char* argv0) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    const char* path = std::getenv("PATH");
    fs::path dir = resolveProgramDir(argv0 ? argv0 : "", path ? path : "", cwd);
    if (!dir.empty()) return dir;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? cwd : self.parent_path();
}

}  // namespace orv::platform
