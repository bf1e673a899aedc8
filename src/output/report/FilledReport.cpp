#include "output/report/FilledReport.h"

#include "core/Amount.h"
#include "core/Text.h"

#include <cmath>
#include <optional>
#include <regex>

namespace orv::output {

namespace {

int columnOf(const ReportDef& def, const std::string& field) {
    for (size_t c = 0; c < def.columns.size(); ++c)
        if (equalsNoCase(def.columns[c].field, field)) return static_cast<int>(c);
    return -1;
}

std::string withGroup(const std::string& text, const std::string& value) {
    std::string out = text;
    const std::string token = "{Skupina}";
    for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + value.size())) out.replace(at, token.size(), value);
    return out;
}

// Consecutive rows with the same value of the group field form a group; the footer adds up in
// whole cents (days in whole days), so a subtotal is the sum of the figures printed above it.
std::vector<FilledGroup> fillGroups(const ReportDef& def, const ReportParams& params, const RowSource& rows, const std::vector<int>& index,
                                    int groupIndex) {
    std::vector<FilledGroup> groups;
    const size_t n = rows.rows.size();
    auto valueOf = [&](size_t row) {
        const auto& v = rows.rows[row];
        return groupIndex >= 0 && static_cast<size_t>(groupIndex) < v.size() ? v[static_cast<size_t>(groupIndex)].asText() : std::string();
    };
    for (size_t i = 0; i < n; ++i) {
        const std::string v = valueOf(i);
        if (groups.empty() || groups.back().value != v) groups.push_back({v, {}, i, i, {}});
        groups.back().end = i + 1;
    }
    if (groups.size() < 2) {
        FilledGroup all;
        all.end = n;
        return {all};
    }
    const size_t cols = def.columns.size();
    for (auto& g : groups) {
        g.header.assign(cols, std::string());
        if (const int c = columnOf(def, def.groupCaption.field); c >= 0)
            g.header[static_cast<size_t>(c)] = substituteParams(withGroup(def.groupCaption.text, g.value), params);
        // the amount columns change currency with the group, so each says which
        for (size_t c = 0; c < cols; ++c)
            if (def.columns[c].format == CellFormat::Amount) g.header[c] = g.value;
        g.footer.assign(cols, std::string());
        for (const auto& t : def.groupTotals) {
            const int c = columnOf(def, t.field);
            if (c < 0) continue;  // a column this report does not print (the totals come from the project's defaults)
            const auto col = static_cast<size_t>(c);
            const auto field = static_cast<size_t>(index[col]);
            const CellFormat f = def.columns[col].format;
            if (t.what == GroupTotal::What::Text) {
                g.footer[col] = substituteParams(withGroup(t.text, g.value), params);
            } else if (t.what == GroupTotal::What::Last) {
                g.footer[col] = field < rows.rows[g.end - 1].size() ? formatCell(rows.rows[g.end - 1][field], f) : std::string();
            } else {
                const double unit = f == CellFormat::Days || f == CellFormat::Integer ? 1.0 : 100.0;
                long long sum = 0;
                for (size_t i = g.begin; i < g.end; ++i)
                    if (field < rows.rows[i].size()) sum += std::llround(rows.rows[i][field].asFloat() * unit);
                g.footer[col] = formatCell(store::Value(static_cast<double>(sum) / unit), f);
            }
        }
    }
    return groups;
}

std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl = s.find('\n'); nl != std::string::npos; nl = s.find('\n', start)) {
        out.push_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    out.push_back(s.substr(start));
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

// "1.234,56 EUR" → {"1.234,56", "EUR", ""}; "(8,34 EUR)" → {"(8,34", "EUR", ")"}; no unit: empty.
struct NumberWithUnit {
    std::string digits, unit, close;
};
std::optional<NumberWithUnit> splitUnit(const std::string& s) {
    static const std::regex form(R"(^(.*\d) ([A-Za-z]{2,4})(\)?)$)");
    std::smatch m;
    if (!std::regex_match(s, m, form)) return std::nullopt;
    return NumberWithUnit{m[1], m[2], m[3]};
}

// A totals line whose figures share one currency states it once, beside its label ("Skupaj EUR"),
// so the digits of the totals stand under the digits of the rows.
void unitsToLabel(std::vector<std::string>& totals, const std::vector<ReportColumn>& columns) {
    int label = -1;
    for (size_t c = 0; c < totals.size(); ++c)
        if (!totals[c].empty() && (columns[c].format == CellFormat::Text || columns[c].format == CellFormat::Date)) {
            label = static_cast<int>(c);
            break;
        }
    if (label < 0) return;
    std::vector<std::vector<std::string>> lines(totals.size());
    size_t depth = 0;
    for (size_t c = 0; c < totals.size(); ++c) {
        lines[c] = linesOf(totals[c]);
        depth = std::max(depth, lines[c].size());
    }
    auto& labelLines = lines[static_cast<size_t>(label)];
    for (size_t k = 0; k < depth; ++k) {
        std::string unit, close;
        bool one = true, any = false;
        for (size_t c = 0; c < totals.size(); ++c) {
            if (static_cast<int>(c) == label || k >= lines[c].size() || totals[c].empty()) continue;
            const auto u = splitUnit(lines[c][k]);
            if (!u) continue;
            if (any && (u->unit != unit || u->close != close)) one = false;
            unit = u->unit;
            close = u->close;
            any = true;
        }
        if (!any || !one) continue;
        for (size_t c = 0; c < totals.size(); ++c) {
            if (static_cast<int>(c) == label || k >= lines[c].size()) continue;
            if (const auto u = splitUnit(lines[c][k])) lines[c][k] = u->digits + u->close;
        }
        if (labelLines.size() <= k) labelLines.resize(k + 1);
        std::string& l = labelLines[k];
        l = close.empty() ? (l.empty() ? unit : l + " " + unit) : (l.empty() ? "(" + unit + ")" : l + " (" + unit + ")");
    }
    for (size_t c = 0; c < totals.size(); ++c)
        if (!totals[c].empty() || static_cast<int>(c) == label) totals[c] = joined(lines[c]);
}

}  // namespace

void ReportParams::set(const std::string& name, std::string value) { values_[toUpperAscii(name)] = std::move(value); }

std::string ReportParams::get(const std::string& name) const {
    const auto it = values_.find(toUpperAscii(name));
    return it == values_.end() ? std::string() : it->second;
}

void ReportParams::setDocument(const std::string& name, std::shared_ptr<const QTextDocument> document) {
    // The pages may be laid out on a worker thread, which reads the document: the objects the
    // document makes lazily (its layout) are made now, in the thread that owns it.
    if (document) document->documentLayout();
    documents_[toUpperAscii(name)] = std::move(document);
}

std::shared_ptr<const QTextDocument> ReportParams::document(const std::string& name) const {
    const auto it = documents_.find(toUpperAscii(name));
    return it == documents_.end() ? nullptr : it->second;
}

std::shared_ptr<const QTextDocument> plainDocument(const std::string& text, const ReportDef& def) {
    if (text.empty()) return nullptr;
    auto doc = std::make_shared<QTextDocument>();
    QFont font(QString::fromStdString(def.font));
    font.setPointSizeF(def.textPt);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setPlainText(QString::fromStdString(text));
    doc->documentLayout();  // made in this thread, not by whichever thread lays it out
    return doc;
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
    case CellFormat::Days: return formatAmount(static_cast<double>(std::llround(v.asFloat())), 0);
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
    r.coverage = substituteParams(def.coverage, params);
    r.owed = substituteParams(def.owed, params);
    r.lower = substituteParams(def.lower, params);
    // "{Name}" alone: the parameter's rich text when it has one
    auto documentOf = [&](const std::string& key, const std::string& plain) {
        const std::string t = trimmed(key);
        if (t.size() > 2 && t.front() == '{' && t.back() == '}' && t.find('{', 1) == std::string::npos)
            if (auto d = params.document(t.substr(1, t.size() - 2))) return d;
        return plainDocument(plain, def);
    };
    r.upperDocument = documentOf(def.upper, r.upper);
    r.payment = params.payment();
    r.lowerDocument = documentOf(def.lower, r.lower);
    r.footer = substituteParams(def.footer, params);
    r.runningHeader = substituteParams(def.runningHeader, params);

    auto fieldIndex = [&](const std::string& field) {
        for (size_t i = 0; i < rows.fields.size(); ++i)
            if (equalsNoCase(rows.fields[i], field)) return static_cast<int>(i);
        throw ReportError("Datoteka poročil " + projectFile + ": poročilo " + def.name + " tiska polje " + field + ", ki ga vir " +
                          def.source + " nima.");
    };
    std::vector<int> index;
    for (const auto& c : def.columns) index.push_back(fieldIndex(c.field));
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

    r.groups = fillGroups(def, params, rows, index, def.groupField.empty() ? -1 : fieldIndex(def.groupField));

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
    unitsToLabel(r.totals, def.columns);
    return r;
}

}  // namespace orv::output
