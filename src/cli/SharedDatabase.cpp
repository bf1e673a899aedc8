#include "cli/SharedDatabase.h"

#include "store/ServerDatabase.h"
#include "store/SharedLocation.h"

namespace fs = std::filesystem;

namespace orv::cli {

std::string sharedLocation(const Context& ctx, const std::optional<std::string>& given) {
    return given ? *given : defaultSharedDir(ctx).string();
}

bool isServer(const std::string& location) { return store::isServerAddress(location); }

std::string shownLocation(const std::string& location) {
    return isServer(location) ? "strežnik " + store::addressWithoutPassword(location) : fs::absolute(location).string();
}

std::vector<std::string> missingSharedTables(const std::string& location) {
    std::vector<std::string> missing;
    if (isServer(location)) {
        auto server = store::ServerDatabase::connect(location);
        for (const store::TableDef* d : store::tablesOf(store::DatabaseKind::Shared))
            if (!server->tableExists(d->name)) missing.push_back(d->name);
        return missing;
    }
    std::error_code ec;
    const bool folder = fs::is_directory(location, ec);
    for (const store::TableDef* d : store::tablesOf(store::DatabaseKind::Shared))
        if (!folder || store::findTableFile(location, d->name).empty()) missing.push_back(d->name);
    return missing;
}

std::unique_ptr<store::Database> openSharedServer(const std::string& address) {
    const auto missing = missingSharedTables(address);
    if (missing.size() == store::tablesOf(store::DatabaseKind::Shared).size())
        throw Refused("Na strežniku " + store::addressWithoutPassword(address) +
                      " ni skupne baze. Naredite jo z obresti-cli init --shared NASLOV ali jo prenesite iz mape z obresti-cli migrate-shared.");
    if (!missing.empty()) {
        std::string names;
        for (const auto& n : missing) names += (names.empty() ? "" : ", ") + n;
        throw Refused("Skupna baza na strežniku " + store::addressWithoutPassword(address) + " ni cela: manjka " + names +
                      ". Dopolni jo obresti-cli init --shared NASLOV.");
    }
    return store::Database::openServer(address);
}

std::unique_ptr<store::Database> openShared(const std::string& location) {
    return isServer(location) ? openSharedServer(location) : store::Database::open(location, store::DatabaseKind::Shared);
}

}  // namespace orv::cli
