#include "platform/IniFile.h"

#include "core/Cp1250.h"
#include "core/Text.h"

#include <ini.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace orv::platform {
namespace {

// inih splits a line at its first '=' or ':' and reads lines of a limited length. A news title
// may hold ':' and a link may be long, so each line is handed over with its key's colons
// masked and, when too long for inih, its value parked aside and named by a short token; the
// handler puts both back.
constexpr char ColonMask = '\x1f';
constexpr char ParkedMark = '\x1e';

struct Feed {
    std::vector<std::string> lines;
    size_t next = 0;
    std::vector<std::string> parked;
    std::vector<IniFile::Section>* sections = nullptr;
};

std::string stripInlineComment(const std::string& value) {
    // as inih does: ';' preceded by white space starts a comment
    for (size_t i = 1; i < value.size(); ++i)
        if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) return trimmed(value.substr(0, i));
    return trimmed(value);
}

std::string prepareLine(std::string line, Feed& feed, size_t room) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == '[' || t[0] == ';' || t[0] == '#') return line.size() < room ? line : line.substr(0, room);
    const auto eq = line.find('=');
    if (eq != std::string::npos)
        for (size_t i = 0; i < eq; ++i)
            if (line[i] == ':') line[i] = ColonMask;
    if (line.size() < room || eq == std::string::npos) return line.size() < room ? line : line.substr(0, room);
    feed.parked.push_back(stripInlineComment(line.substr(eq + 1)));
    std::string shortLine = line.substr(0, eq + 1) + ParkedMark + std::to_string(feed.parked.size() - 1);
    return shortLine.size() < room ? shortLine : shortLine.substr(0, room);
}

char* readLine(char* str, int num, void* stream) {
    auto& feed = *static_cast<Feed*>(stream);
    if (feed.next >= feed.lines.size() || num < 2) return nullptr;
    const size_t room = static_cast<size_t>(num) - 2;  // the newline and the terminating zero
    const std::string line = prepareLine(feed.lines[feed.next++], feed, room);
    std::memcpy(str, line.data(), line.size());
    str[line.size()] = '\n';
    str[line.size() + 1] = '\0';
    return str;
}

int handle(void* user, const char* section, const char* name, const char* value) {
    auto& feed = *static_cast<Feed*>(user);
    auto& sections = *feed.sections;
    if (sections.empty() || sections.back().name != section) sections.push_back({section, {}});
    std::string key = name;
    for (auto& c : key)
        if (c == ColonMask) c = ':';
    std::string v = value;
    if (!v.empty() && v[0] == ParkedMark) {
        const size_t i = std::stoul(v.substr(1));
        if (i < feed.parked.size()) v = feed.parked[i];
    }
    sections.back().entries.push_back({key, v});
    return 1;
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    std::string utf8(text);
    if (utf8.rfind("\xEF\xBB\xBF", 0) == 0) utf8.erase(0, 3);
    if (!isValidUtf8(utf8)) utf8 = cp1250ToUtf8(utf8).text;
    IniFile ini;
    Feed feed;
    feed.sections = &ini.sections_;
    std::string line;
    std::istringstream in(utf8);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        feed.lines.push_back(line);
    }
    ini_parse_stream(readLine, &feed, handle, &feed);
    // A section without keys still counts (inih reports only keys): find the headers too.
    std::vector<Section> all;
    size_t next = 0;
    for (const auto& l : feed.lines) {
        const std::string t = trimmed(l);
        if (t.size() < 2 || t[0] != '[') continue;
        const auto close = t.find(']');
        if (close == std::string::npos) continue;
        const std::string name = trimmed(t.substr(1, close - 1));
        if (next < ini.sections_.size() && ini.sections_[next].name == name) all.push_back(std::move(ini.sections_[next++]));
        else all.push_back({name, {}});
    }
    ini.sections_ = std::move(all);
    return ini;
}

std::optional<IniFile> IniFile::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str());
}

const IniFile::Section* IniFile::section(std::string_view name) const {
    for (const auto& s : sections_)
        if (equalsNoCase(s.name, name)) return &s;
    return nullptr;
}

std::optional<std::string> IniFile::value(std::string_view sectionName, std::string_view key) const {
    for (const auto& s : sections_) {
        if (!equalsNoCase(s.name, sectionName)) continue;
        for (const auto& e : s.entries)
            if (equalsNoCase(e.key, key)) return e.value;
    }
    return std::nullopt;
}

}  // namespace orv::platform
