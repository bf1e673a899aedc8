#include "rates/PxSeries.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace orv::rates {
namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed(); }

// The value's index: its code or text, or a text that begins with `name`.
std::optional<std::size_t> valueIndex(const PxVariable& v, std::string_view name) {
    try {
        return findValue(v, name);
    } catch (const PxFormatError&) {
    }
    const QString n = q(name);
    if (n.isEmpty()) return std::nullopt;
    for (std::size_t i = 0; i < v.valueTexts.size(); ++i)
        if (q(v.valueTexts[i]).startsWith(n, Qt::CaseInsensitive)) return i;
    return std::nullopt;
}

PxFormat formatOf(const std::string& name) {
    const QString n = q(name);
    if (n.compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0) return PxFormat::Csv;
    if (n.isEmpty() || n.compare(QStringLiteral("json-stat"), Qt::CaseInsensitive) == 0) return PxFormat::JsonStat;
    throw PxFormatError("Oblika podatkov »" + name + "« ni podprta (json-stat ali csv).");
}

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<YearMonth> parseMonthCode(std::string_view code) {
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    if (auto ym = parsePxMonth(code)) return ym;
    YearMonth ym;
    if (code.size() == 7 && (code[4] == '-' || code[4] == '/') && digits(code.substr(0, 4)) && digits(code.substr(5))) {
        ym.year = std::stoi(std::string(code.substr(0, 4)));
        ym.month = std::stoi(std::string(code.substr(5)));
    } else if (code.size() == 7 && code[2] == '.' && digits(code.substr(0, 2)) && digits(code.substr(3))) {
        ym.month = std::stoi(std::string(code.substr(0, 2)));
        ym.year = std::stoi(std::string(code.substr(3)));
    } else {
        return std::nullopt;
    }
    if (ym.month < 1 || ym.month > 12) return std::nullopt;
    return ym;
}

PxSeriesQuery planSeriesQuery(const PxTableMeta& meta, const PxWebSettings& settings, const std::string& timeVariable,
                              const std::string& itemVariable, const std::vector<PxWanted>& wanted) {
    auto names = [&] {
        std::string out;
        for (const auto& w : wanted) out += (out.empty() ? "»" : ", »") + settings.value(w.key, w.text) + "«";
        return out;
    };
    PxSeriesQuery plan;
    plan.format = formatOf(settings.format);
    const PxVariable* time = nullptr;
    for (const auto& v : meta.variables)
        if (v.time) time = &v;
    if (!time) time = &findVariable(meta, settings.variable(timeVariable));
    plan.timeCode = time->code;

    const PxVariable* items = nullptr;
    const std::string setVariable = settings.variable(itemVariable);
    if (setVariable != itemVariable) {
        items = &findVariable(meta, setVariable);
    } else {
        for (const auto& v : meta.variables) {
            if (&v == time || items) continue;
            for (const auto& w : wanted)
                if (valueIndex(v, settings.value(w.key, w.text))) items = &v;
        }
        if (!items) throw PxFormatError("Tabela nima nobene od vrednosti " + names() + ".");
    }
    plan.itemCode = items->code;
    std::vector<std::string> codes;
    for (const auto& w : wanted) {
        if (const auto i = valueIndex(*items, settings.value(w.key, w.text))) {
            plan.items[w.key] = items->values[*i];
            codes.push_back(items->values[*i]);
        } else {
            plan.absent.push_back(w.key);
        }
    }
    if (codes.empty()) throw PxFormatError("Spremenljivka »" + items->text + "« nima nobene od vrednosti " + names() + ".");
    std::vector<PxSelection> selections;
    for (const auto& v : meta.variables) {
        if (&v == items) selections.push_back({v.code, codes});
        else if (&v == time) selections.push_back({v.code, {"*"}, "all"});
        else if (!v.elimination) selections.push_back({v.code, {"*"}, "all"});
    }
    plan.query = pxQuery(selections, plan.format);
    return plan;
}

std::map<std::string, MonthlySeries> readSeries(std::string_view text, const PxTableMeta& meta, const PxSeriesQuery& plan) {
    const PxData data = plan.format == PxFormat::Csv ? parsePxCsv(text, meta) : parsePxJsonStat(text);
    const PxDimension& time = data.dimension(plan.timeCode);
    const PxDimension& items = data.dimension(plan.itemCode);
    std::size_t timeAt = 0, itemAt = 0;
    for (std::size_t i = 0; i < data.dimensions.size(); ++i) {
        if (&data.dimensions[i] == &time) timeAt = i;
        if (&data.dimensions[i] == &items) itemAt = i;
    }
    std::map<std::string, std::string> keyOf;  // value code → key
    for (const auto& [key, code] : plan.items) keyOf[code] = key;
    std::map<std::string, MonthlySeries> out;
    for (const auto& o : data.observations) {
        if (!o.value) continue;
        const std::string& itemCode = items.values.at(o.at.at(itemAt));
        const auto k = keyOf.find(itemCode);
        if (k == keyOf.end()) continue;
        const std::string& timeCode = time.values.at(o.at.at(timeAt));
        const auto ym = parseMonthCode(timeCode);
        if (!ym) throw PxFormatError("Čas »" + timeCode + "« ni mesec ali leto.");
        if (ym->month == 0) continue;
        if (!std::isfinite(*o.value)) throw PxFormatError("Vrednost za " + timeCode + " ni število.");
        auto& series = out[k->second];
        const int key = monthKey(ym->year, ym->month);
        const auto [it, fresh] = series.emplace(key, *o.value);
        if (!fresh && std::fabs(it->second - *o.value) > 1e-9)
            throw PxFormatError("Odgovor ima za " + timeCode + " dve različni vrednosti »" + items.labels.at(o.at.at(itemAt)) + "«.");
    }
    return out;
}

}  // namespace orv::rates
