#include "cli/Output.h"

#include "cli/Args.h"
#include "core/Cp1250.h"
#include "core/Number.h"
#include "core/Text.h"

#include <cmath>
#include <cstdio>

namespace orv::cli {

std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    return formatNumber(v);  // the shortest text that reads back as the same double: 4172.93
}

std::string jsonNumber(std::optional<double> v) { return v ? jsonNumber(*v) : "null"; }

std::string jsonString(std::string_view s) {
    // Notes come from files and tables that may hold any bytes; JSON must be UTF-8 throughout.
    const std::string text = toValidUtf8(s);
    std::string r = "\"";
    for (char c : text) {
        switch (c) {
            case '"': r += "\\\""; break;
            case '\\': r += "\\\\"; break;
            case '\n': r += "\\n"; break;
            case '\r': r += "\\r"; break;
            case '\t': r += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    r += buf;
                } else {
                    r.push_back(c);
                }
        }
    }
    r.push_back('"');
    return r;
}

std::string jsonString(const std::optional<std::string>& s) { return s ? jsonString(std::string_view(*s)) : "null"; }

std::string jsonDate(std::optional<Date> d) {
    if (!d) return "null";
    std::string r(1, '"');
    r += d->toIso();
    r.push_back('"');
    return r;
}

std::string csvCell(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string r = "\"";
    for (char c : s) {
        if (c == '"') r.push_back('"');
        r.push_back(c);
    }
    r.push_back('"');
    return r;
}

std::string csvNumber(std::optional<double> v) { return v && std::isfinite(*v) ? jsonNumber(*v) : std::string(); }

void printTable(std::ostream& out, const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                const std::vector<bool>& rightAligned) {
    std::vector<size_t> width(header.size());
    for (size_t i = 0; i < header.size(); ++i) width[i] = utf8Length(header[i]);
    for (const auto& r : rows)
        for (size_t i = 0; i < r.size() && i < width.size(); ++i) width[i] = std::max(width[i], utf8Length(r[i]));
    auto line = [&](const std::vector<std::string>& cells) {
        std::string s;
        for (size_t i = 0; i < cells.size() && i < width.size(); ++i) {
            const size_t pad = width[i] - utf8Length(cells[i]);
            if (i) s += "  ";
            if (i < rightAligned.size() && rightAligned[i]) s += std::string(pad, ' ') + cells[i];
            else s += cells[i] + (i + 1 < cells.size() ? std::string(pad, ' ') : std::string());
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out << s << "\n";
    };
    line(header);
    size_t total = 0;
    for (size_t w : width) total += w + 2;
    out << std::string(total > 2 ? total - 2 : 0, '-') << "\n";
    for (const auto& r : rows) line(r);
}

Format parseFormat(const std::optional<std::string>& text) {
    if (!text || *text == "table") return Format::Table;
    if (*text == "csv") return Format::Csv;
    if (*text == "json") return Format::Json;
    throw UsageError("Neznana oblika izpisa: " + *text + " (table, csv ali json).");
}

std::string completeness(const std::vector<calc::CoverageGap>& gaps) {
    std::string out = std::string("\"complete\":") + (gaps.empty() ? "true" : "false") + ",\"incomplete\":[";
    for (size_t i = 0; i < gaps.size(); ++i)
        out += (i ? "," : "") + std::string("{\"table\":") + jsonString(gaps[i].table) + ",\"from\":" + jsonDate(gaps[i].from) +
               ",\"to\":" + jsonDate(gaps[i].to) + "}";
    return out + "]";
}

}  // namespace orv::cli
