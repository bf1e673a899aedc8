#include "rates/RateExport.h"

#include "core/Text.h"
#include "store/FileCopy.h"
#include "rates/RateCsv.h"
#include "rates/TableFileCheck.h"
#include "store/Database.h"

#include <random>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::rates {
namespace {

const std::vector<std::pair<std::string, std::string>>& exportedFiles() {
    static const std::vector<std::pair<std::string, std::string>> files{{"Robrest.dat", "ROBREST"}, {"TOM.dat", "TOM"}, {"Zobrest.dat", "ZOBREST"}};
    return files;
}

// A scratch directory inside outDir, so the finished files are renamed (not copied) into place.
struct Scratch {
    fs::path path;
    explicit Scratch(const fs::path& outDir) {
        std::random_device rd;
        path = outDir / (".izvoz-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::vector<ExportedTable> writeTables(const fs::path& outDir, const std::vector<RateCsv>& tables) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) throw std::runtime_error("Mape " + outDir.string() + " ni mogoče ustvariti.");
    Scratch scratch(outDir);
    std::vector<ExportedTable> out;
    {
        auto db = store::Database::open(scratch.path, store::DatabaseKind::Shared);
        for (const auto& [file, table] : exportedFiles()) {
            db->createTable(table);
            for (const auto& csv : tables)
                if (equalsNoCase(csv.table, table)) {
                    importRates(*db, csv);
                    out.push_back({file, table, csv.rows.size()});
                }
        }
        db->createSharedIndexes();
    }
    std::vector<std::string> names;
    for (const auto& [file, table] : exportedFiles()) {
        // the scratch database names its files after the tables; the server offers them as the refresh asks
        fs::rename(store::findTableFile(scratch.path, table), scratch.path / file);
        names.push_back(file);
    }
    if (const auto problems = verifyRateTableFiles(scratch.path, names); !problems.empty())
        throw std::runtime_error("Izvožena tabela " + problems.front().table + " ni veljavna: " + problems.front().problem);
    for (const auto& name : names) {
        const fs::path existing = store::findFileNoCase(outDir, name);
        if (!existing.empty() && existing.filename() != name) fs::remove(existing);  // one file per table, whatever its case
        fs::rename(scratch.path / name, outDir / name);
    }
    return out;
}

}  // namespace

std::vector<ExportedTable> exportRateTablesFromShared(store::Database& shared, const fs::path& outDir) {
    std::vector<RateCsv> tables;
    for (const auto& [file, table] : exportedFiles()) {
        if (!shared.tableExists(table)) throw std::runtime_error(store::tableUnavailableText(shared, table));
        const store::TableDef& def = shared.def(table);
        RateCsv csv;
        csv.table = def.name;
        for (const auto* f : def.storedFields()) csv.fields.push_back(f->name);
        auto result = shared.orderedRows(def.name, csv.fields, {});
        csv.rows = std::move(result.rows);
        tables.push_back(std::move(csv));
    }
    return writeTables(outDir, tables);
}

std::vector<ExportedTable> exportRateTablesFromCsv(const fs::path& csvDir, const fs::path& outDir) {
    return writeTables(outDir, readRateDirectory(csvDir));
}

}  // namespace orv::rates
