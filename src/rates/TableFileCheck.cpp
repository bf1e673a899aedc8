#include "rates/TableFileCheck.h"

#include "core/Text.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

namespace fs = std::filesystem;

namespace orv::rates {

std::string rateTableOfFile(const std::string& fileName) {
    for (const char* t : {"ROBREST", "ZOBREST", "TOM"})
        if (equalsNoCase(fileName, std::string(t) + ".dat")) return t;
    return {};
}

std::vector<TableFileProblem> verifyRateTableFiles(const fs::path& directory, const std::vector<std::string>& names) {
    std::vector<TableFileProblem> problems;
    std::vector<std::pair<std::string, std::string>> tables;  // file name, table
    for (const auto& name : names) {
        const std::string table = rateTableOfFile(name);
        if (table.empty()) continue;
        tables.emplace_back(name, table);
        const fs::path file = directory / name;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            problems.push_back({name, table, "datoteka manjka"});
            continue;
        }
        // An empty file would be made into an empty table wherever it is opened.
        if (fs::file_size(file, ec) == 0) {
            problems.push_back({name, table, "datoteka je prazna (0 bajtov)"});
            continue;
        }
        // Each file is first looked at on its own, so that one that is no table file at all is
        // named rather than silently left unopened.
        if (const auto p = store::tableFileProblem(file)) problems.push_back({name, table, "datoteka ni veljavna tabela (" + *p + ")"});
    }
    if (!problems.empty()) return problems;

    // The download directory opened as a shared database: its rate tables are the downloaded files.
    try {
        auto db = store::Database::open(directory, store::DatabaseKind::Shared);
        for (const auto& [name, table] : tables) {
            if (store::findTableFile(directory, table).filename().string() != name) {
                problems.push_back({name, table, "v mapi je več datotek te tabele"});
                continue;
            }
            const store::VerifyReport r = db->verify(table);
            if (!r.ok) {
                problems.push_back({name, table, r.problem});
                continue;
            }
            const std::string qualified = db->tableRef(table);
            for (const auto& idx : store::sharedIndexes()) {
                if (!idx.unique || !equalsNoCase(idx.table, table)) continue;
                const std::string field = db->quoted(idx.fields.front());
                const auto dup =
                    db->query("SELECT " + field + " FROM " + qualified + " WHERE " + field + " IS NOT NULL GROUP BY " + field + " HAVING count(*) > 1 LIMIT 1");
                if (!dup.rows.empty())
                    problems.push_back({name, table, "vrednost " + dup.rows[0][0].asText() + " v polju " + idx.fields.front() + " se ponovi (indeks \"" + idx.name + "\")"});
            }
            if (table == "TOM" && db->scalarInt("SELECT count(*) FROM " + qualified + " WHERE TOM_DO IS NOT NULL") == 0)
                problems.push_back({name, table, "tabela TOM nima nobene vrstice s končnim datumom"});
        }
        if (!problems.empty()) return problems;
        db->createSharedIndexes();
    } catch (const store::StoreError& e) {
        problems.push_back({tables.empty() ? std::string() : tables.front().first, e.table(), e.what()});
    }
    return problems;
}

}  // namespace orv::rates
