#include "calc/DebtChanges.h"

#include "core/Amount.h"
#include "core/Constants.h"
#include "core/Cp1250.h"
#include "core/InputFile.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdio>

namespace orv::calc {

std::vector<engines::DebtChange> loadDebtChanges(store::Database& work, const std::string& table) {
    const auto r = work.query("SELECT Datum, Znesek, Dolg, Valuta, Opomba FROM \"" + table + "\" ORDER BY rowid");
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

// Splits one record at ';' honouring double quotes. A quoted field may span lines, so the
// caller hands in the whole remaining text and gets back where the record ended.
std::vector<std::string> parseRecord(const std::string& text, size_t& pos, int& line, int startLine) {
    std::vector<std::string> cells(1);
    bool quoted = false, wasQuoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                if (pos < text.size() && text[pos] == '"') {
                    cells.back().push_back('"');
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                cells.back().push_back(c);
            }
            continue;
        }
        if (c == '"') {
            if (!trimmed(cells.back()).empty() || wasQuoted) throw DebtChangeFileError(startLine, "narekovaj sredi polja");
            cells.back().clear();
            quoted = wasQuoted = true;
        } else if (c == ';') {
            cells.emplace_back();
            wasQuoted = false;
        } else if (c == '\n') {
            ++line;
            break;
        } else if (c != '\r') {
            if (wasQuoted && c != ' ' && c != '\t') throw DebtChangeFileError(startLine, "besedilo za zaključnim narekovajem");
            cells.back().push_back(c);
        }
    }
    if (quoted) throw DebtChangeFileError(startLine, "narekovaj ni zaprt");
    return cells;
}

int lineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string byteText(char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return buf;
}

// The file's text in UTF-8. Files from older Slovenian programs are in code page 1250; a text
// that is not UTF-8 is taken as such, unless it has a byte cp1250 has no character for.
std::string fileText(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = readInputFile(file);
    } catch (const InputFileError& e) {
        throw DebtChangeFileError(0, e.what());
    }
    // The mark holds no line break, so offsets after it still give the right line.
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (bom) bytes.erase(0, 3);
    const size_t bad = invalidUtf8At(bytes);
    if (bad == std::string::npos) return bytes;
    if (bom) throw DebtChangeFileError(lineAt(bytes, bad), "bajt " + byteText(bytes[bad]) + " ni del znaka UTF-8, datoteka pa se začne z oznako UTF-8");
    if (const size_t undefined = undefinedCp1250At(bytes); undefined != std::string::npos)
        throw DebtChangeFileError(lineAt(bytes, undefined), "bajt " + byteText(bytes[undefined]) + " ni znak ne v UTF-8 ne v kodni strani 1250");
    return cp1250ToUtf8(bytes).text;
}

}  // namespace

std::vector<engines::DebtChange> readDebtChangeCsv(const std::filesystem::path& file, const std::string& currency) {
    const std::string text = fileText(file);

    std::vector<engines::DebtChange> out;
    size_t pos = 0;
    int line = 1;
    bool header = true;
    while (pos < text.size()) {
        const int startLine = line;
        auto cells = parseRecord(text, pos, line, startLine);
        if (cells.size() == 1 && trimmed(cells[0]).empty()) continue;  // blank line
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
            if (!trimmed(cells[static_cast<size_t>(k)]).empty()) {
                const auto a = parseAmount(cells[static_cast<size_t>(k)]);
                if (!a) throw DebtChangeFileError(startLine, "neveljaven znesek \"" + trimmed(cells[static_cast<size_t>(k)]) + "\"");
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
