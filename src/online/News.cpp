#include "online/News.h"

#include "core/Text.h"
#include "platform/IniFile.h"

namespace orv::online {

std::uintmax_t FileSizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

std::vector<NewsGroup> readNews(const std::filesystem::path& file) {
    std::vector<NewsGroup> groups;
    const auto ini = platform::IniFile::read(file);
    if (!ini) return groups;
    for (const auto& s : ini->sections()) {
        NewsGroup g{s.name, {}};
        for (const auto& e : s.entries) g.items.push_back({e.key, e.value});
        groups.push_back(std::move(g));
    }
    return groups;
}

bool isOpenableNewsLink(const std::string& link) {
    const std::string t = trimmed(link);
    const auto colon = t.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = toUpperAscii(t.substr(0, colon));
    if (scheme == "MAILTO") return t.size() > colon + 1;
    return (scheme == "HTTP" || scheme == "HTTPS") && t.compare(colon, 3, "://") == 0 && t.size() > colon + 3;
}

std::string refusedLinkText(const std::string& link) {
    return "Povezave \"" + link + "\" program ne odpre: novice smejo voditi le na spletne strani (http, https) ali na e-pošto (mailto).";
}

}  // namespace orv::online
