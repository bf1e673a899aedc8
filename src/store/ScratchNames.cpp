/*
 * Tags temporary items with the process that owns them and later removes those whose owner has
 * ended. ownerTag() joins host, process id and a counter, ownerGone() takes such a tag apart, and
 * removeAbandoned() applies it to what follows a marker in each file name. The tag format and the
 * patterns that read it must change together.
 */
#include "store/ScratchNames.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

std::string hostName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "racunalnik";
    std::string h(buf);
    // Only what a file name on every share can carry.
    for (char& c : h)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return h;
}

bool processRuns(long pid) {
    // In kill() a non-positive pid does not mean one process, so it is not probed. Signal 0 sends
    // nothing, and errors other than ESRCH count as running.
    if (pid <= 0) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

std::string ownerTag() {
    static std::atomic<unsigned> counter{0};
    return hostName() + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool ownerGone(std::string_view tag) {
    static const std::regex withHost(R"(^(.+)-([0-9]{1,9})-([0-9]{1,9})(\.[A-Za-z0-9]{6})?$)");
    static const std::regex withoutHost(R"(^([0-9]{1,9})-([0-9]{1,9})(\.[A-Za-z0-9]{6})?$)");
    const std::string s(tag);
    std::smatch m;
    if (std::regex_match(s, m, withoutHost)) return !processRuns(std::stol(m[1].str()));
    if (!std::regex_match(s, m, withHost)) return false;
    // A process id from another host cannot be checked here, so its owner counts as present.
    if (m[1].str() != hostName()) return false;
    return !processRuns(std::stol(m[2].str()));
}

std::vector<std::string> removeAbandoned(const fs::path& dir, const std::vector<std::string>& markers) {
    std::vector<std::string> removed;
    std::error_code ec;
    std::vector<fs::path> gone;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const auto& marker : markers) {
            const auto at = marker.empty() ? 0 : name.find(marker);
            if (at == std::string::npos) continue;
            if (ownerGone(std::string_view(name).substr(at + marker.size()))) gone.push_back(it->path());
            break;
        }
    }
    // Removal waits until the listing is done, so the directory does not change under the
    // iterator.
    for (const auto& p : gone) {
        std::error_code rec;
        fs::remove_all(p, rec);
        if (!rec) removed.push_back(p.filename().string());
    }
    return removed;
}

}  // namespace orv::store
