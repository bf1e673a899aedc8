#include "cli/SharedDatabase.h"

#include "store/ServerDatabase.h"
#include "store/SharedLocation.h"

namespace fs = std::filesystem;

namespace orv::cli {

std::string sharedLocation(const Context& ctx, const std::optional<std::string>& given) {
    if (given) return *given;
    return ctx.sharedServer ? *ctx.sharedServer : defaultSharedDir(ctx).string();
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
    if (const auto why = store::incompleteServerText(address)) throw Refused(*why);
    return store::Database::openServer(address);
}

std::unique_ptr<store::Database> openShared(const std::string& location) {
    return isServer(location) ? openSharedServer(location) : store::Database::open(location, store::DatabaseKind::Shared);
}

}  // namespace orv::cli
