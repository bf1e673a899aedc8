// migrate-shared --from DIR --to postgresql://…   (and --from postgresql://… --to DIR)
// Moves an office's shared database between a folder of table files and a database server:
// every shared table copied in one transaction of the target, read back and compared with the
// source before the commit (store/SharedCopy.h). The source is only read; a target that holds
// rows, or a source that is not a whole shared database, is refused before anything is written.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"
#include "store/SharedCopy.h"
#include "store/SharedLocation.h"
#include "store/StoreError.h"

#include <algorithm>
#include <iostream>

namespace fs = std::filesystem;

namespace orv::cli {

namespace {

std::string shown(const std::string& location) {
    return store::isServerAddress(location) ? "strežnik " + store::addressWithoutPassword(location) : "mapa " + fs::absolute(location).string();
}

// The first shared table of the target that holds rows, nullopt when none does. Nothing is
// made where nothing is yet.
std::optional<std::pair<std::string, std::int64_t>> firstTableWithRows(const std::string& location) {
    const auto missing = missingSharedTables(location);
    if (missing.size() == store::tablesOf(store::DatabaseKind::Shared).size()) return std::nullopt;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::ServerDatabase> server;
    if (store::isServerAddress(location)) server = store::ServerDatabase::connect(location);
    else db = store::Database::open(location, store::DatabaseKind::Shared);
    for (const store::TableDef* d : store::tablesOf(store::DatabaseKind::Shared)) {
        if (std::find(missing.begin(), missing.end(), d->name) != missing.end()) continue;
        const std::int64_t rows = server ? server->rowCount(d->name) : db->rowCount(d->name);
        if (rows > 0) return std::pair{d->name, rows};
    }
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace

int runMigrateShared(const Context& ctx) {
    const Args args(ctx.args, {"from", "to"}, {});
    const std::string from = args.require("from"), to = args.require("to");
    if (store::isServerAddress(from) == store::isServerAddress(to))
        throw UsageError("Ena od možnosti --from in --to mora biti naslov strežnika (postgresql://…), druga mapa skupne baze.");

    const auto missing = missingSharedTables(from);
    if (missing.size() == store::tablesOf(store::DatabaseKind::Shared).size())
        throw Refused("Izvorne skupne baze ni (" + shown(from) + "): v njej ni nobene tabele skupne baze. Nič ni bilo preneseno.");
    if (!missing.empty())
        throw Refused("Izvorna skupna baza (" + shown(from) + ") ni cela: manjka " + joined(missing) +
                      ". Dopolnite jo z obresti-cli init ali obnovite iz varnostne kopije; nič ni bilo preneseno.");
    if (!store::isServerAddress(to)) {
        std::error_code ec;
        if (fs::exists(to, ec) && !fs::is_directory(to, ec)) throw Refused("Cilj " + to + " ni mapa. Nič ni bilo preneseno.");
    }
    if (const auto full = firstTableWithRows(to))
        throw Refused("Ciljna skupna baza (" + shown(to) + ") ni prazna: tabela " + full->first + " ima " + std::to_string(full->second) +
                      " vrstic. Prenos bi jih pomešal s prenesenimi, zato se ne začne; nič ni bilo spremenjeno.");

    auto source = store::isServerAddress(from) ? store::Database::openServer(from) : store::Database::open(from, store::DatabaseKind::Shared);
    std::unique_ptr<store::Database> target;
    if (store::isServerAddress(to)) {
        target = store::Database::openServer(to);
    } else {
        fs::create_directories(to);
        target = store::Database::open(to, store::DatabaseKind::Shared, true);
        target->createSharedIndexes();
    }
    store::SharedCopyReport report;
    try {
        report = store::copySharedDatabase(*source, *target);
    } catch (const store::StoreError& e) {
        if (e.code() == store::ErrorCode::AccessDenied)
            throw Refused(std::string(e.what()) + " Prenos se ne začne, dokler ima katera postaja skupno bazo odprto; nič ni bilo preneseno.");
        throw;
    }
    std::int64_t total = 0;
    for (const auto& [table, rows] : report.tables) {
        std::cout << table << ": " << rows << " vrstic\n";
        total += rows;
    }
    std::cout << "Skupna baza je prenesena (" << total << " vrstic): " << shown(from) << " -> " << shown(to)
              << ". Število vrstic in ključi so preverjeni; izvor je ostal nespremenjen.\n";
    return 0;
}

}  // namespace orv::cli
