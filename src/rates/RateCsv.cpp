#include "rates/RateCsv.h"

#include "core/Delimited.h"
#include "core/InputFile.h"
#include "core/Number.h"
#include "core/Text.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orv::rates {

RateCsv readRateCsv(const fs::path& file, const std::string& table) {
    const store::TableDef* def = store::findTable(table);
    if (!def) throw std::runtime_error("Neznana tabela obrestnih mer: " + table);
    std::string text;
    try {
        text = userTextToUtf8(readInputFile(file));
    } catch (const InputFileError& e) {
        throw std::runtime_error(e.what());
    } catch (const DelimitedError& e) {
        throw std::runtime_error(file.string() + ", vrstica " + std::to_string(e.line) + ": " + e.reason);
    }
    RateCsv csv;
    csv.table = def->name;
    std::vector<const store::FieldDef*> fdefs;
    DelimitedReader reader(text);
    DelimitedRecord record;
    while (true) {
        try {
            if (!reader.next(record)) break;
        } catch (const DelimitedError& e) {
            throw std::runtime_error(file.string() + ", vrstica " + std::to_string(e.line) + ": " + e.reason);
        }
        const int lineNo = record.line;
        if (record.blank()) continue;
        const auto& cells = record.fields;
        if (fdefs.empty()) {
            for (const auto& c : cells) {
                const store::FieldDef* f = def->field(trimmed(c));
                if (!f) throw std::runtime_error(file.string() + ", vrstica " + std::to_string(lineNo) + ": tabela " + def->name + " nima polja \"" + trimmed(c) + "\"");
                fdefs.push_back(f);
                csv.fields.push_back(f->name);
            }
            continue;
        }
        if (cells.size() != fdefs.size())
            throw std::runtime_error(file.string() + ", vrstica " + std::to_string(lineNo) + ": število polj je " + std::to_string(cells.size()) + ", tabela jih ima " +
                                     std::to_string(fdefs.size()));
        std::vector<store::Value> row;
        for (size_t i = 0; i < cells.size(); ++i) {
            const std::string cell = trimmed(cells[i]);
            const auto type = fdefs[i]->type;
            if (cell.empty()) {
                row.emplace_back();
            } else if (type == store::FieldType::Date) {
                auto d = Date::parse(cell);
                if (!d) throw std::runtime_error(file.string() + ", vrstica " + std::to_string(lineNo) + ": neveljaven datum \"" + cell + "\"");
                row.emplace_back(*d);
            } else if (type == store::FieldType::Float) {
                const auto v = parseNumber(cell);
                if (!v) throw std::runtime_error(file.string() + ", vrstica " + std::to_string(lineNo) + ": neveljavno število \"" + cell + "\"");
                row.emplace_back(*v);
            } else if (type == store::FieldType::Boolean) {
                row.emplace_back(cell == "1" || equalsNoCase(cell, "true"));
            } else {
                row.emplace_back(cell);
            }
        }
        csv.rows.push_back(std::move(row));
    }
    if (fdefs.empty()) throw std::runtime_error(file.string() + ": datoteka nima glave");
    return csv;
}

std::vector<RateCsv> readRateDirectory(const fs::path& dir) {
    std::vector<RateCsv> r;
    for (const char* t : {"ZOBREST", "TOM", "ROBREST"}) {
        const fs::path f = store::findFileNoCase(dir, std::string(t) + ".csv");
        if (f.empty()) throw std::runtime_error("V mapi " + dir.string() + " ni datoteke " + t + ".csv");
        r.push_back(readRateCsv(f, t));
    }
    return r;
}

void importRates(store::Database& shared, const RateCsv& csv) {
    shared.transaction([&] {
        shared.emptyTable(csv.table);
        shared.insertRows(csv.table, csv.fields, csv.rows);
    });
}

void exportRateCsv(store::Database& shared, const std::string& table, const fs::path& file) {
    const store::TableDef& def = shared.def(table);
    std::vector<const store::FieldDef*> fields = def.storedFields();
    const auto r = shared.orderedRows(def.name, {}, {{def.browseOrder.front()}});
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Datoteke ni mogoče pisati: " + file.string());
    for (size_t i = 0; i < fields.size(); ++i) out << (i ? ";" : "") << fields[i]->name;
    out << "\n";
    for (const auto& row : r.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out << ";";
            const auto& v = row[i];
            if (v.isNull()) continue;
            if (fields[i]->type == store::FieldType::Boolean) out << (v.asBool() ? "1" : "0");
            else out << v.asText();
        }
        out << "\n";
    }
}

}  // namespace orv::rates
