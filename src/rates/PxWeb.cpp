#include "rates/PxWeb.h"

#include "core/Delimited.h"
#include "core/Number.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <algorithm>
#include <map>

namespace orv::rates {
namespace {

std::string quoted(std::string_view name) { return "»" + std::string(name) + "«"; }

// Names of variables and values carry Slovenian letters: Qt folds their case, ASCII would not.
bool sameName(std::string_view a, std::string_view b) {
    const QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())).trimmed();
    const QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())).trimmed();
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

void checkSize(std::string_view text) {
    if (text.size() > PxMaxAnswerBytes)
        throw PxFormatError("Odgovor strežnika PxWeb je prevelik (dovoljeno je največ " + std::to_string(PxMaxAnswerBytes / (1024 * 1024)) +
                            " MB); to ni tabela obrestnih mer.");
}

[[noreturn]] void tooManyCells() {
    throw PxFormatError("Odgovor strežnika PxWeb ima preveč podatkov (dovoljeno je največ " + std::to_string(PxMaxCells) +
                        " celic); izbor v poizvedbi je preširok.");
}

QJsonObject jsonObject(std::string_view json) {
    checkSize(json);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw PxFormatError("Odgovor strežnika PxWeb ni veljaven JSON: " + error.errorString().toStdString() + " (znak " +
                            std::to_string(error.offset) + ").");
    if (!doc.isObject()) throw PxFormatError("Odgovor strežnika PxWeb ni objekt JSON.");
    return doc.object();
}

std::string str(const QJsonValue& v) { return v.toString().toStdString(); }

std::vector<std::string> strings(const QJsonValue& v, const std::string& what) {
    if (!v.isArray()) throw PxFormatError(what + " ni seznam.");
    std::vector<std::string> out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString()) throw PxFormatError(what + " ima element, ki ni besedilo.");
        out.push_back(str(e));
    }
    return out;
}

template <class Named>
std::optional<std::size_t> byName(const std::vector<Named>& items, std::string_view name) {
    // Codes first: a text that happens to equal another variable's code must not win.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameName(items[i].code, name)) return i;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameName(items[i].text, name)) return i;
    return std::nullopt;
}

std::optional<std::size_t> valueByName(const std::vector<std::string>& codes, const std::vector<std::string>& texts,
                                       std::string_view name) {
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (sameName(codes[i], name)) return i;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (sameName(texts[i], name)) return i;
    return std::nullopt;
}

}  // namespace

PxTableMeta parsePxMetadata(std::string_view json) {
    const QJsonObject root = jsonObject(json);
    PxTableMeta meta;
    meta.title = str(root.value("title"));
    const QJsonValue vars = root.value("variables");
    if (!vars.isArray() || vars.toArray().isEmpty())
        throw PxFormatError("Metapodatki tabele PxWeb nimajo seznama spremenljivk (variables).");
    std::size_t total = 0;
    int n = 0;
    for (const QJsonValue& v : vars.toArray()) {
        ++n;
        if (!v.isObject()) throw PxFormatError("Spremenljivka " + std::to_string(n) + " v metapodatkih ni objekt JSON.");
        const QJsonObject o = v.toObject();
        PxVariable var;
        var.code = str(o.value("code"));
        if (var.code.empty()) throw PxFormatError("Spremenljivka " + std::to_string(n) + " v metapodatkih nima kode (code).");
        var.text = o.contains("text") ? str(o.value("text")) : var.code;
        const std::string what = "Seznam vrednosti spremenljivke " + quoted(var.code);
        var.values = strings(o.value("values"), what + " (values)");
        var.valueTexts = o.contains("valueTexts") ? strings(o.value("valueTexts"), what + " (valueTexts)") : var.values;
        if (var.values.size() != var.valueTexts.size())
            throw PxFormatError("Spremenljivka " + quoted(var.code) + " ima " + std::to_string(var.values.size()) + " kod vrednosti in " +
                                std::to_string(var.valueTexts.size()) + " besedil (values, valueTexts).");
        var.time = o.value("time").toBool(false);
        var.elimination = o.value("elimination").toBool(false);
        total += var.values.size();
        if (total > PxMaxCells) tooManyCells();
        meta.variables.push_back(std::move(var));
    }
    return meta;
}

const PxVariable& findVariable(const PxTableMeta& meta, std::string_view name) {
    if (const auto i = byName(meta.variables, name)) return meta.variables[*i];
    throw PxFormatError("V tabeli ni spremenljivke " + quoted(name) + ".");
}

std::size_t findValue(const PxVariable& variable, std::string_view name) {
    if (const auto i = valueByName(variable.values, variable.valueTexts, name)) return *i;
    throw PxFormatError("Spremenljivka " + quoted(variable.text) + " nima vrednosti " + quoted(name) + ".");
}

std::string pxQuery(const std::vector<PxSelection>& selections, PxFormat format) {
    QJsonArray query;
    for (const PxSelection& s : selections) {
        QJsonArray values;
        for (const std::string& v : s.values) values.append(QString::fromStdString(v));
        query.append(QJsonObject{{"code", QString::fromStdString(s.code)},
                                 {"selection", QJsonObject{{"filter", QString::fromStdString(s.filter)}, {"values", values}}}});
    }
    const char* name = format == PxFormat::Csv ? "csv" : format == PxFormat::JsonStat ? "json-stat" : "json";
    const QJsonObject body{{"query", query}, {"response", QJsonObject{{"format", name}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

const PxDimension& PxData::dimension(std::string_view variable) const {
    if (const auto i = byName(dimensions, variable)) return dimensions[*i];
    throw PxFormatError("V odgovoru ni spremenljivke " + quoted(variable) + ".");
}

const std::string& PxData::code(const PxObservation& o, std::string_view variable) const {
    const auto i = byName(dimensions, variable);
    if (!i) throw PxFormatError("V odgovoru ni spremenljivke " + quoted(variable) + ".");
    return dimensions[*i].values[o.at[*i]];
}

const std::string& PxData::label(const PxObservation& o, std::string_view variable) const {
    const auto i = byName(dimensions, variable);
    if (!i) throw PxFormatError("V odgovoru ni spremenljivke " + quoted(variable) + ".");
    return dimensions[*i].labels[o.at[*i]];
}

const PxObservation* PxData::find(const std::vector<std::pair<std::string, std::string>>& where) const {
    std::vector<std::pair<std::size_t, std::uint32_t>> wanted;
    for (const auto& [variable, value] : where) {
        const auto d = byName(dimensions, variable);
        if (!d) throw PxFormatError("V odgovoru ni spremenljivke " + quoted(variable) + ".");
        const auto v = valueByName(dimensions[*d].values, dimensions[*d].labels, value);
        if (!v) return nullptr;
        wanted.emplace_back(*d, static_cast<std::uint32_t>(*v));
    }
    for (const PxObservation& o : observations)
        if (std::all_of(wanted.begin(), wanted.end(), [&](const auto& w) { return o.at[w.first] == w.second; })) return &o;
    return nullptr;
}

PxData parsePxJsonStat(std::string_view json) {
    const QJsonObject root = jsonObject(json);
    const QJsonValue dsValue = root.value("dataset");
    if (!dsValue.isObject()) throw PxFormatError("Odgovor JSON-stat nima podatkovnega niza (dataset).");
    const QJsonObject ds = dsValue.toObject();
    if (!ds.value("dimension").isObject()) throw PxFormatError("Odgovor JSON-stat nima razsežnosti (dimension).");
    const QJsonObject dim = ds.value("dimension").toObject();
    const std::vector<std::string> ids = strings(dim.value("id"), "Seznam razsežnosti odgovora JSON-stat (id)");
    if (!dim.value("size").isArray()) throw PxFormatError("Odgovor JSON-stat nima velikosti razsežnosti (size).");
    const QJsonArray sizeArray = dim.value("size").toArray();
    if (ids.empty() || static_cast<std::size_t>(sizeArray.size()) != ids.size())
        throw PxFormatError("Odgovor JSON-stat ima " + std::to_string(ids.size()) + " razsežnosti in " + std::to_string(sizeArray.size()) +
                            " velikosti (id, size).");
    // The product of the sizes is checked before anything of that size is made.
    std::vector<std::size_t> sizes;
    std::size_t cells = 1;
    for (const QJsonValue& s : sizeArray) {
        const double d = s.toDouble(-1);
        if (!s.isDouble() || d < 0 || d != static_cast<double>(static_cast<long long>(d)))
            throw PxFormatError("Odgovor JSON-stat ima neveljavno velikost razsežnosti (size).");
        if (d > static_cast<double>(PxMaxCells)) tooManyCells();
        const auto n = static_cast<std::size_t>(d);
        if (n != 0 && cells > PxMaxCells / n) tooManyCells();
        cells *= n;
    }

    PxData data;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const QString id = QString::fromStdString(ids[k]);
        if (!dim.value(id).isObject()) throw PxFormatError("Odgovor JSON-stat nima razsežnosti " + quoted(ids[k]) + ".");
        const QJsonObject d = dim.value(id).toObject();
        const QJsonObject cat = d.value("category").toObject();
        const QJsonObject labels = cat.value("label").toObject();
        PxDimension out;
        out.code = ids[k];
        out.text = d.contains("label") ? str(d.value("label")) : ids[k];
        const std::string what = "Razsežnost " + quoted(ids[k]) + " odgovora JSON-stat";
        std::vector<std::optional<std::string>> codes(static_cast<std::size_t>(sizeArray[static_cast<qsizetype>(k)].toDouble()));
        const QJsonValue index = cat.value("index");
        if (index.isObject()) {
            const QJsonObject io = index.toObject();
            for (auto it = io.begin(); it != io.end(); ++it) {
                const double p = it.value().toDouble(-1);
                if (p < 0 || p >= static_cast<double>(codes.size()) || p != static_cast<double>(static_cast<long long>(p)) ||
                    codes[static_cast<std::size_t>(p)])
                    throw PxFormatError(what + " ima neveljavno mesto vrednosti " + quoted(it.key().toStdString()) + ".");
                codes[static_cast<std::size_t>(p)] = it.key().toStdString();
            }
        } else if (index.isArray()) {
            const auto list = strings(index, what + " (index)");
            if (list.size() != codes.size())
                throw PxFormatError(what + " ima " + std::to_string(list.size()) + " vrednosti namesto " + std::to_string(codes.size()) + ".");
            for (std::size_t i = 0; i < list.size(); ++i) codes[i] = list[i];
        } else if (codes.size() == 1 && labels.size() == 1) {
            codes[0] = labels.begin().key().toStdString();  // JSON-stat lets a single value go without an index
        } else {
            throw PxFormatError(what + " nima seznama vrednosti (category.index).");
        }
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (!codes[i]) throw PxFormatError(what + " nima vrednosti na mestu " + std::to_string(i) + ".");
            out.values.push_back(*codes[i]);
            const QJsonValue l = labels.value(QString::fromStdString(*codes[i]));
            out.labels.push_back(l.isString() ? str(l) : *codes[i]);
        }
        data.dimensions.push_back(std::move(out));
        sizes.push_back(codes.size());
    }

    std::vector<std::optional<double>> values(cells);
    const QJsonValue v = ds.value("value");
    const auto number = [&](const QJsonValue& e, std::size_t i) -> std::optional<double> {
        if (e.isNull()) return std::nullopt;
        if (!e.isDouble()) throw PxFormatError("Vrednost " + std::to_string(i) + " odgovora JSON-stat ni število.");
        return e.toDouble();
    };
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        if (static_cast<std::size_t>(a.size()) != cells)
            throw PxFormatError("Odgovor JSON-stat ima " + std::to_string(a.size()) + " vrednosti namesto " + std::to_string(cells) + ".");
        for (std::size_t i = 0; i < cells; ++i) values[i] = number(a[static_cast<qsizetype>(i)], i);
    } else if (v.isObject()) {
        // The sparse form: the places of the values that are there, as keys.
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const auto p = parseNumber(it.key().toStdString());
            if (!p || *p < 0 || *p >= static_cast<double>(cells) || *p != static_cast<double>(static_cast<long long>(*p)))
                throw PxFormatError("Odgovor JSON-stat ima vrednost na neveljavnem mestu " + quoted(it.key().toStdString()) + ".");
            values[static_cast<std::size_t>(*p)] = number(it.value(), static_cast<std::size_t>(*p));
        }
    } else {
        throw PxFormatError("Odgovor JSON-stat nima vrednosti (value).");
    }

    data.observations.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        PxObservation o;
        o.at.resize(sizes.size());
        std::size_t rest = i;
        for (std::size_t k = sizes.size(); k-- > 0;) {  // the last dimension runs fastest
            o.at[k] = static_cast<std::uint32_t>(rest % sizes[k]);
            rest /= sizes[k];
        }
        o.value = values[i];
        data.observations.push_back(std::move(o));
    }
    return data;
}

namespace {

bool missingMark(std::string_view t) { return t.empty() || t == ".." || t == "..." || t == "-" || t == "."; }

char csvSeparator(std::string_view text) {
    std::size_t commas = 0, semicolons = 0;
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"') inQuotes = !inQuotes;
        else if (!inQuotes && (c == '\n' || c == '\r')) break;
        else if (!inQuotes && c == ',') ++commas;
        else if (!inQuotes && c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// The value of `variable` a value column's header names: the whole header, or its first or last
// words (PxWeb writes "Obrestna mera 2024M01" for content and time together). The longest wins.
std::optional<std::size_t> valueInHeader(const PxVariable& variable, const std::string& header) {
    std::optional<std::size_t> best;
    std::size_t bestLength = 0;
    auto consider = [&](std::size_t i, const std::string& t) {
        if (t.empty() || t.size() <= bestLength) return;
        const bool whole = sameName(header, t);
        const bool first = header.size() > t.size() && header[t.size()] == ' ' && sameName(header.substr(0, t.size()), t);
        const bool last = header.size() > t.size() && header[header.size() - t.size() - 1] == ' ' &&
                          sameName(header.substr(header.size() - t.size()), t);
        if (whole || first || last) {
            best = i;
            bestLength = t.size();
        }
    };
    for (std::size_t i = 0; i < variable.values.size(); ++i) {
        consider(i, variable.values[i]);
        consider(i, variable.valueTexts[i]);
    }
    return best;
}

PxDimension dimensionOf(const PxVariable& v) { return {v.code, v.text, v.values, v.valueTexts}; }

}  // namespace

PxData parsePxCsv(std::string_view text, const PxTableMeta& meta) {
    checkSize(text);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const char separator = csvSeparator(text);
    DelimitedReader reader(text, DelimitedOptions{separator});
    DelimitedRecord rec;
    PxData data;
    try {
        if (!reader.next(rec) || rec.blank()) throw PxFormatError("Odgovor CSV strežnika PxWeb je prazen.");
        std::vector<std::string> header;
        for (const std::string& h : rec.fields) header.push_back(trimmed(h));

        // Leading columns that are variables of the table; the first that is none starts the values.
        std::vector<std::size_t> columnVariables;  // index into meta.variables
        std::size_t firstValue = 0;
        for (; firstValue < header.size(); ++firstValue) {
            const auto v = byName(meta.variables, header[firstValue]);
            if (!v || std::find(columnVariables.begin(), columnVariables.end(), *v) != columnVariables.end()) break;
            columnVariables.push_back(*v);
        }
        if (firstValue == header.size()) throw PxFormatError("Odgovor CSV nima stolpca s podatki (glava: samo spremenljivke).");
        const std::size_t valueColumns = header.size() - firstValue;

        // What the value columns' headers name of the other variables.
        std::vector<std::size_t> headerVariables;
        std::vector<std::vector<std::uint32_t>> columnAt(valueColumns);
        for (std::size_t v = 0; v < meta.variables.size(); ++v) {
            if (std::find(columnVariables.begin(), columnVariables.end(), v) != columnVariables.end()) continue;
            std::vector<std::optional<std::size_t>> found;
            for (std::size_t c = 0; c < valueColumns; ++c) found.push_back(valueInHeader(meta.variables[v], header[firstValue + c]));
            const auto named = std::count_if(found.begin(), found.end(), [](const auto& f) { return f.has_value(); });
            if (named == 0) continue;  // not told apart by the columns (a single content, say)
            if (static_cast<std::size_t>(named) != valueColumns) {
                const auto c = static_cast<std::size_t>(std::find(found.begin(), found.end(), std::nullopt) - found.begin());
                throw PxFormatError("Stolpec " + quoted(header[firstValue + c]) + " odgovora CSV ne pove vrednosti spremenljivke " +
                                    quoted(meta.variables[v].text) + ".");
            }
            headerVariables.push_back(v);
            for (std::size_t c = 0; c < valueColumns; ++c) columnAt[c].push_back(static_cast<std::uint32_t>(*found[c]));
        }
        // Sorted, not compared pair by pair: a header of many columns must not take forever.
        std::map<std::vector<std::uint32_t>, std::size_t> seen;
        for (std::size_t c = 0; c < valueColumns; ++c) {
            const auto [it, added] = seen.emplace(columnAt[c], c);
            if (!added)
                throw PxFormatError("Stolpca " + quoted(header[firstValue + it->second]) + " in " + quoted(header[firstValue + c]) +
                                    " odgovora CSV imata iste vrednosti spremenljivk.");
        }

        for (std::size_t v : columnVariables) data.dimensions.push_back(dimensionOf(meta.variables[v]));
        for (std::size_t v : headerVariables) data.dimensions.push_back(dimensionOf(meta.variables[v]));

        std::size_t cells = 0;
        while (reader.next(rec)) {
            if (rec.blank()) continue;
            const std::string where = "Odgovor CSV, vrstica " + std::to_string(rec.line) + ": ";
            if (rec.fields.size() != header.size())
                throw PxFormatError(where + std::to_string(rec.fields.size()) + " polj namesto " + std::to_string(header.size()) + ".");
            cells += valueColumns;
            if (cells > PxMaxCells) tooManyCells();
            std::vector<std::uint32_t> at;
            for (std::size_t c = 0; c < columnVariables.size(); ++c) {
                const PxVariable& var = meta.variables[columnVariables[c]];
                const std::string cell = trimmed(rec.fields[c]);
                const auto i = valueByName(var.values, var.valueTexts, cell);
                if (!i) throw PxFormatError(where + "spremenljivka " + quoted(var.text) + " nima vrednosti " + quoted(cell) + ".");
                at.push_back(static_cast<std::uint32_t>(*i));
            }
            for (std::size_t c = 0; c < valueColumns; ++c) {
                const std::string cell = trimmed(rec.fields[firstValue + c]);
                PxObservation o;
                o.at = at;
                o.at.insert(o.at.end(), columnAt[c].begin(), columnAt[c].end());
                if (!missingMark(cell)) {
                    std::string number = cell;
                    // With ';' between cells the publisher writes the Slovenian decimal comma.
                    if (separator == ';') std::replace(number.begin(), number.end(), ',', '.');
                    o.value = parseNumber(number);
                    if (!o.value)
                        throw PxFormatError(where + "v stolpcu " + quoted(header[firstValue + c]) + " ni število: " + quoted(cell) + ".");
                }
                data.observations.push_back(std::move(o));
            }
        }
    } catch (const DelimitedError& e) {
        throw PxFormatError("Odgovor CSV, vrstica " + std::to_string(e.line) + ": " + e.reason + ".");
    }
    if (data.observations.empty()) throw PxFormatError("Odgovor CSV strežnika PxWeb nima nobene vrstice s podatki.");
    return data;
}

std::optional<YearMonth> parsePxMonth(std::string_view code) {
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (code.size() < 4 || !digits(code.substr(0, 4))) return std::nullopt;
    YearMonth ym;
    ym.year = std::stoi(std::string(code.substr(0, 4)));
    if (code.size() == 4) return ym;
    if (code.size() != 7 || code[4] != 'M' || !digits(code.substr(5))) return std::nullopt;
    ym.month = std::stoi(std::string(code.substr(5)));
    if (ym.month < 1 || ym.month > 12) return std::nullopt;
    return ym;
}

}  // namespace orv::rates
