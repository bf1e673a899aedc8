#include "calc/DebtChanges.h"

#include "core/Amount.h"
#include "core/Constants.h"
#include "core/Delimited.h"
#include "core/InputFile.h"
#include "core/Text.h"

#include <algorithm>

namespace orv::calc {

std::vector<engines::DebtChange> loadDebtChanges(store::Database& work, const std::string& table) {
    // In the order they were entered: the engines keep that order among changes of one day.
    const auto r = work.orderedRows(table, {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, {});
    std::vector<engines::DebtChange> out;
    for (const auto& row : r.rows) {
        const auto d = row[0].asDate();
        if (!d) continue;
        out.push_back({*d, row[1].asFloat(), row[2].asFloat(), row[3].asText(),
                       row[4].isNull() ? std::nullopt : std::optional<std::string>(row[4].asText())});
    }
    return out;
}

std::string debtChangeCurrency(const std::string& tabCurrency, std::optional<Date> date) {
    if (tabCurrency != "SIT") return tabCurrency;
    return date && *date > LastSitDay ? "EUR" : "SIT";
}

DebtChangeFileError::DebtChangeFileError(int l, const std::string& what)
    : std::runtime_error(l > 0 ? "Datoteka sprememb dolga, vrstica " + std::to_string(l) + ": " + what : what), line(l) {}

namespace {

// The file's text in UTF-8 (core/Delimited.h: UTF-8 as it is, otherwise code page 1250).
std::string fileText(const std::filesystem::path& file) {
    try {
        return userTextToUtf8(readInputFile(file));
    } catch (const InputFileError& e) {
        throw DebtChangeFileError(0, e.what());
    } catch (const DelimitedError& e) {
        throw DebtChangeFileError(e.line, e.reason);
    }
}

}  // namespace

std::vector<engines::DebtChange> readDebtChangeCsv(const std::filesystem::path& file, const std::string& currency) {
    const std::string text = fileText(file);

    std::vector<engines::DebtChange> out;
    DelimitedReader reader(text);
    DelimitedRecord record;
    bool header = true;
    while (true) {
        try {
            if (!reader.next(record)) break;
        } catch (const DelimitedError& e) {
            throw DebtChangeFileError(e.line, e.reason);
        }
        const int startLine = record.line;
        auto& cells = record.fields;
        if (record.blank()) continue;
        if (header) {
            const std::vector<std::string> expected{"Datum", "Znesek", "Dolg", "Valuta", "Opomba"};
            bool ok = cells.size() == expected.size();
            for (size_t i = 0; ok && i < cells.size(); ++i) ok = equalsNoCase(trimmed(cells[i]), expected[i]);
            if (!ok) throw DebtChangeFileError(startLine, "glava mora biti Datum;Znesek;Dolg;Valuta;Opomba");
            header = false;
            continue;
        }
        if (cells.size() != 5) throw DebtChangeFileError(startLine, "pričakovanih 5 polj, najdenih " + std::to_string(cells.size()));
        engines::DebtChange c;
        const auto d = Date::parse(cells[0]);
        if (!d) throw DebtChangeFileError(startLine, trimmed(cells[0]).empty() ? "Datum ne sme biti prazen!" : "Datum ni pravilen!");
        c.Datum = *d;
        for (int k : {1, 2}) {
            double v = 0.0;
            const std::string cell = trimmed(cells[static_cast<size_t>(k)]);
            if (!cell.empty()) {
                // nobody grouped the digits of a file while it was written: "1.000" has two readings
                if (const auto both = ambiguousNumber(cell)) throw DebtChangeFileError(startLine, *both);
                const auto a = parseAmount(cell);
                if (!a) throw DebtChangeFileError(startLine, "neveljaven znesek \"" + cell + "\"");
                if (!wholeCents(*a)) throw DebtChangeFileError(startLine, "znesek \"" + cell + "\" ima več kot dve decimalni mesti");
                v = *a;
            }
            (k == 1 ? c.Znesek : c.Dolg) = v;
        }
        c.Valuta = trimmed(cells[3]);
        if (utf8Length(c.Valuta) > 3) throw DebtChangeFileError(startLine, "valuta ima največ 3 znake");
        // The window gives every change the label of its tab's currency rule; a file may leave
        // it out, but not name one the calculation cannot hold.
        const std::string label = debtChangeCurrency(currency, c.Datum);
        if (!c.Valuta.empty() && !equalsNoCase(c.Valuta, label))
            throw DebtChangeFileError(startLine, "valuta " + c.Valuta + " ne spada k izračunu v " + currency + ": sprememba z dne " +
                                                     c.Datum.toString() + " je v " + label);
        c.Valuta = label;
        if (!cells[4].empty()) c.Opomba = cells[4];
        if (c.Opomba && utf8Length(*c.Opomba) > 100) throw DebtChangeFileError(startLine, "opomba ima največ 100 znakov");
        out.push_back(std::move(c));
    }
    if (header) throw DebtChangeFileError(1, "datoteka nima glave Datum;Znesek;Dolg;Valuta;Opomba");
    return out;
}

}  // namespace orv::calc
