#include "records/PartnerFile.h"

#include <algorithm>
#include "core/ErrorText.h"
#include "core/Count.h"

#include "core/Cp1250.h"
#include "core/Delimited.h"
#include "core/InputFile.h"
#include "core/Text.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace fs = std::filesystem;

namespace orv::records {

PartnerFileError::PartnerFileError(int l, const std::string& reason)
    : std::runtime_error(l > 0 ? "Vrstica " + std::to_string(l) + ": " + reason : reason), line(l) {}

namespace {

const store::TableDef& partnerDef() {
    const store::TableDef* def = store::findTable("Partnerji");
    return *def;
}

std::string selectAll() {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < PartnerFileFields.size(); ++i) sql += std::string(i ? ", " : "") + PartnerFileFields[i];
    return sql + " FROM Partnerji ORDER BY Sifra";
}

std::optional<std::int64_t> positiveNumber(std::string_view text) {
    const std::string t = trimmed(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || v <= 0 || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return v;
}

}  // namespace

std::string partnerFileText(store::Database& shared) {
    std::string utf8;
    for (size_t i = 0; i < PartnerFileFields.size(); ++i) utf8 += std::string(i ? ";" : "") + PartnerFileFields[i];
    utf8 += "\r\n";
    const auto r = shared.query(selectAll());
    for (const auto& row : r.rows) {
        utf8 += std::to_string(row[0].asInt());
        for (size_t i = 1; i < row.size(); ++i) {
            utf8 += ';';
            const std::string text = row[i].asText();
            if (text.empty()) continue;  // an empty field is nothing between the separators
            if (utf8ToCp1250(text).lossy)
                throw PartnerFileError(0, "Partner " + std::to_string(row[0].asInt()) + ": polje " + PartnerFileFields[i] +
                                              " ima znak, ki ga kodna stran 1250 nima, zato ga datoteka ne more ohraniti.");
            utf8 += quotedField(text);
        }
        utf8 += "\r\n";
    }
    return utf8ToCp1250(utf8).text;
}

namespace {

// Slovenian has a form for one, two, three and four, and the rest (by the last two digits).
std::string countedPartners(size_t n, const char* stem, const char* where, const fs::path& file) {
    const size_t last = n % 100;
    const std::string num = std::to_string(n);
    std::string s;
    if (last == 1) s = std::string(stem) + " je " + num + " partner";
    else if (last == 2) s = std::string(stem) + "a sta " + num + " partnerja";
    else if (last == 3 || last == 4) s = std::string(stem) + "i so " + num + " partnerji";
    else s = std::string(stem) + "ih je " + num + " partnerjev";
    return s + " " + where + " " + file.string() + ".";
}

}  // namespace

std::string partnersExportedText(size_t count, const fs::path& file) { return countedPartners(count, "Izvožen", "v", file); }
std::string partnersImportedText(size_t count, const fs::path& file) { return countedPartners(count, "Uvožen", "iz", file); }

size_t exportPartners(store::Database& shared, const fs::path& file) {
    const std::string bytes = partnerFileText(shared);
    // a line a partner after the header line
    const size_t lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    const size_t partners = lines > 0 ? lines - 1 : 0;
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw PartnerFileError(0, "Datoteke " + file.string() + " ni mogoče zapisati.");
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw PartnerFileError(0, "Datoteke " + file.string() + " ni mogoče zapisati: " + explainSystemError(ec.value()));
    }
    return partners;
}

std::vector<PartnerRow> parsePartnerFile(std::string_view bytes) {
    const store::TableDef& def = partnerDef();
    std::string text;
    try {
        text = userTextToUtf8(std::string(bytes));
    } catch (const DelimitedError& e) {
        throw PartnerFileError(e.line, e.reason);
    }
    DelimitedReader reader(text, {';', true});
    DelimitedRecord rec;
    std::vector<PartnerRow> rows;
    std::unordered_map<std::int64_t, int> lineOf;  // Sifra → the line that has it
    bool header = true;
    try {
        while (reader.next(rec)) {
            if (header) {
                // The columns are taken by position; a first line that does not name them says
                // the file is something else, and its first partner would be lost as a header.
                bool ok = rec.fields.size() == PartnerFileFields.size();
                for (size_t i = 0; ok && i < rec.fields.size(); ++i) ok = equalsNoCase(trimmed(rec.fields[i]), PartnerFileFields[i]);
                if (!ok) throw PartnerFileError(rec.line, "prva vrstica mora našteti polja Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba");
                header = false;
                continue;
            }
            if (rec.blank()) continue;
            if (rec.fields.size() != PartnerFileFields.size())
                throw PartnerFileError(rec.line, "pričakovanih 13 polj, najdenih " + std::to_string(rec.fields.size()));
            PartnerRow row;
            row.reserve(PartnerFileFields.size());
            const auto sifra = positiveNumber(rec.fields[0]);
            if (!sifra) throw PartnerFileError(rec.line, "Sifra \"" + trimmed(rec.fields[0]) + "\" ni pozitivno celo število");
            if (const auto [it, fresh] = lineOf.emplace(*sifra, rec.line); !fresh)
                throw PartnerFileError(rec.line, "Sifra " + std::to_string(*sifra) + " je že v vrstici " + std::to_string(it->second));
            row.emplace_back(*sifra);
            for (size_t i = 1; i < rec.fields.size(); ++i) {
                const store::FieldDef& f = *def.field(PartnerFileFields[i]);
                std::string& value = rec.fields[i];
                if (utf8Length(value) > static_cast<size_t>(f.width))
                    throw PartnerFileError(rec.line, "polje " + f.name + " ima " + countText(static_cast<std::int64_t>(utf8Length(value)), Characters) + ", dovoljenih je " +
                                                         std::to_string(f.width));
                row.emplace_back(value.empty() ? store::Value() : store::Value(std::move(value)));
            }
            rows.push_back(std::move(row));
        }
    } catch (const DelimitedError& e) {
        throw PartnerFileError(e.line, e.reason);
    }
    if (header) throw PartnerFileError(1, "datoteka je prazna, manjka vrstica z imeni polj");
    return rows;
}

size_t importPartnerRows(store::Database& shared, const std::vector<PartnerRow>& rows, bool allowEmpty) {
    if (rows.empty() && !allowEmpty && shared.scalarInt("SELECT count(*) FROM Partnerji") > 0) throw PartnerFileError(0, EmptyImportRefusedText);
    const auto exclusive = shared.lockExclusive("Partnerji");
    const std::vector<std::string> fields(PartnerFileFields.begin(), PartnerFileFields.end());
    shared.transaction([&] {
        shared.exec("DELETE FROM Partnerji");
        // Emptied, the counter starts again; the rows keep the file's numbers and the counter
        // follows the highest of them, so a partner entered later gets a number above it.
        shared.resetAutoInc("Partnerji");
        shared.insertRows("Partnerji", fields, rows);
    });
    return rows.size();
}

size_t importPartners(store::Database& shared, const fs::path& file, bool allowEmpty) {
    std::string bytes;
    try {
        bytes = readInputFile(file);
    } catch (const InputFileError& e) {
        throw PartnerFileError(0, e.what());
    }
    return importPartnerRows(shared, parsePartnerFile(bytes), allowEmpty);
}

std::string partnerFileErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PartnerFileError& e) {
        return e.what();
    } catch (const store::StoreError& e) {
        // The words the user can act on come after the fixed text: which workstation-side cause
        // it was (the table held elsewhere, a full disk, permissions), with the engine's original.
        if (e.code() == store::ErrorCode::AccessDenied) {
            if (std::string_view(e.what()).find("odprta drugje") != std::string_view::npos)
                return std::string(TableInUseText) + ": tabelo Partnerji ima odprto drug program ali delovna postaja; uvoz ni mogoč, dokler je vsi ne zaprejo.";
            return std::string(TableInUseText) + ": " + e.what();
        }
        return EngineErrorText + std::to_string(e.code()) + "\n" + e.what();
    } catch (...) {
        return UnexpectedErrorText;
    }
}

}  // namespace orv::records
