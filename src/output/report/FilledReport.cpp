#include "output/report/FilledReport.h"

#include "core/Amount.h"
#include "core/Text.h"

#include <cmath>

namespace orv::output {

void ReportParams::set(const std::string& name, std::string value) { values_[toUpperAscii(name)] = std::move(value); }

std::string ReportParams::get(const std::string& name) const {
    const auto it = values_.find(toUpperAscii(name));
    return it == values_.end() ? std::string() : it->second;
}

bool FilledReport::hasTotals() const {
    for (const auto& t : totals)
        if (!t.empty()) return true;
    return false;
}

std::string normalizedLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string substituteParams(const std::string& text, const ReportParams& params) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string::npos) break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        out.append(text, i, open - i);
        const std::string name = text.substr(open + 1, close - open - 1);
        if (equalsNoCase(name, "Stran") || equalsNoCase(name, "Strani")) out.append(text, open, close - open + 1);
        else out += params.get(name);
        i = close + 1;
    }
    out.append(text, i, std::string::npos);
    return normalizedLines(out);
}

std::string formatCell(const store::Value& v, CellFormat f) {
    if (v.isNull()) return {};
    switch (f) {
    case CellFormat::Date: {
        const auto d = v.asDate();
        return d ? d->toString() : v.asText();
    }
    case CellFormat::Days:
    case CellFormat::Integer: return std::to_string(std::llround(v.asFloat()));
    case CellFormat::Amount:
    case CellFormat::Rate: return formatAmount(v.asFloat(), 2);
    case CellFormat::Text: return normalizedLines(v.asText());
    }
    return {};
}

FilledReport fillReport(const ReportDef& def, const ReportParams& params, const RowSource& rows, const std::string& projectFile) {
    FilledReport r;
    r.def = def;
    r.company = substituteParams(def.company, params);
    r.addressee = substituteParams(def.addressee, params);
    r.title = substituteParams(def.title, params);
    r.subtitle = substituteParams(def.subtitle, params);
    r.date = substituteParams(def.date, params);
    r.upper = substituteParams(def.upper, params);
    r.owed = substituteParams(def.owed, params);
    r.lower = substituteParams(def.lower, params);
    r.footer = substituteParams(def.footer, params);
    r.runningHeader = substituteParams(def.runningHeader, params);

    std::vector<int> index;
    for (const auto& c : def.columns) {
        int found = -1;
        for (size_t i = 0; i < rows.fields.size(); ++i)
            if (equalsNoCase(rows.fields[i], c.field)) found = static_cast<int>(i);
        if (found < 0)
            throw ReportError("Datoteka poročil " + projectFile + ": poročilo " + def.name + " tiska polje " + c.field +
                              ", ki ga vir " + def.source + " nima.");
        index.push_back(found);
    }
    r.cells.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        std::vector<std::string> cells;
        cells.reserve(index.size());
        for (size_t c = 0; c < index.size(); ++c) {
            const auto i = static_cast<size_t>(index[c]);
            cells.push_back(i < row.size() ? formatCell(row[i], def.columns[c].format) : std::string());
        }
        r.cells.push_back(std::move(cells));
    }
    r.marked = rows.marked;
    r.marked.resize(rows.rows.size(), false);
    if (!def.shadeMarkedRows) r.marked.assign(r.marked.size(), false);

    r.totals.assign(def.columns.size(), std::string());
    for (const auto& t : def.totals) {
        bool placed = false;
        for (size_t c = 0; c < def.columns.size(); ++c)
            if (equalsNoCase(def.columns[c].field, t.field)) {
                r.totals[c] = substituteParams(t.text, params);
                placed = true;
                break;
            }
        if (!placed)
            throw ReportError("Datoteka poročil " + projectFile + ": vsota poročila " + def.name + " stoji pod stolpcem " + t.field +
                              ", ki ga poročilo nima.");
    }
    return r;
}

}  // namespace orv::output
