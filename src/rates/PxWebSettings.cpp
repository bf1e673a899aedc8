#include "rates/PxWebSettings.h"

#include "core/Text.h"

#include <algorithm>

namespace orv::rates {

namespace {
constexpr std::string_view VariablePrefix = "Spremenljivka.";
constexpr std::string_view ValuePrefix = "Vrednost.";

// Keys "<prefix><name>" of the section into `out`; the first of a name counts, as in value().
void readNamed(const platform::IniFile::Section& sec, std::string_view prefix, std::map<std::string, std::string>& out) {
    for (const auto& e : sec.entries) {
        if (e.key.size() <= prefix.size() || !equalsNoCase(std::string_view(e.key).substr(0, prefix.size()), prefix)) continue;
        const std::string name = trimmed(std::string_view(e.key).substr(prefix.size()));
        const std::string code = trimmed(e.value);
        if (!name.empty() && !code.empty() && !out.count(name)) out[name] = code;
    }
}
}

std::string PxWebSettings::tableUrl() const {
    if (apiBase.empty() || table.empty()) return {};
    return apiBase + table;
}

std::vector<std::string> PxWebSettings::tables() const {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= table.size()) {
        const size_t end = std::min(table.find(';', start), table.size());
        const std::string one = trimmed(std::string_view(table).substr(start, end - start));
        if (!one.empty()) out.push_back(one);
        start = end + 1;
    }
    return out;
}

std::string PxWebSettings::variable(const std::string& name) const {
    for (const auto& [key, code] : codes)
        if (equalsNoCase(key, name)) return code;
    return name;
}

std::string PxWebSettings::value(const std::string& name, const std::string& fallback) const {
    for (const auto& [key, code] : values)
        if (equalsNoCase(key, name)) return code;
    return fallback;
}

PxWebSettings defaultPxWebSettings(std::string_view section) {
    PxWebSettings s;
    s.section = std::string(section);
    if (equalsNoCase(section, SursSection)) {
        s.apiBase = DefaultSursApiBase;
        s.table = DefaultSursTable;
    } else if (equalsNoCase(section, BsiSection)) {
        s.apiBase = DefaultBsiApiBase;
        s.table = DefaultBsiTable;
    }
    return s;
}

PxWebSettings pxWebSettingsFrom(const platform::IniFile& ini, std::string_view section) {
    PxWebSettings s = defaultPxWebSettings(section);
    if (const auto v = ini.value(section, "ApiBase"); v && !trimmed(*v).empty()) s.apiBase = trimmed(*v);
    if (const auto v = ini.value(section, "Tabela"); v && !trimmed(*v).empty()) s.table = trimmed(*v);
    if (const auto v = ini.value(section, "Oblika"); v && !trimmed(*v).empty()) s.format = trimmed(*v);
    if (const auto* sec = ini.section(section)) {
        readNamed(*sec, VariablePrefix, s.codes);
        readNamed(*sec, ValuePrefix, s.values);
    }
    if (!s.apiBase.empty() && s.apiBase.back() != '/') s.apiBase += '/';
    return s;
}

PxWebSettings loadPxWebSettings(const std::filesystem::path& settingsDir, std::string_view section) {
    // Read with inih, as every file of this form: a comment after a value (" ; ...") does not belong to it.
    if (const auto ini = platform::IniFile::read(settingsDir / "obresti.ini")) return pxWebSettingsFrom(*ini, section);
    PxWebSettings s = defaultPxWebSettings(section);
    return s;
}

}  // namespace orv::rates
