#include "app/Databases.h"

#include "core/Text.h"
#include "store/StoreError.h"

#include <algorithm>

namespace orv::app {

const std::vector<std::string>& OpenedTables() {
    static const std::vector<std::string> t{"Config",     "Pripisi", "Dopisi",  "Izracun", "Izracuni", "Partnerji", "PlaciloZam",
                                            "PlaciloPog", "Placila", "ROBREST", "ZOBREST", "TOM",      "Krediti",   "Amnac"};
    return t;
}

const std::vector<std::string>& VerifiedWorkingTables() {
    static const std::vector<std::string> t{"Pripisi", "Dopisi", "Izracun", "PlaciloZam", "PlaciloPog", "OBRACUN"};
    return t;
}

const std::vector<std::string>& VerifiedSharedTables() {
    static const std::vector<std::string> t{"Izracuni", "Partnerji", "Placila", "ROBREST", "ZOBREST", "TOM", "Krediti", "Amnac"};
    return t;
}

AppDatabases::~AppDatabases() {
    try {
        closeAll();
    } catch (...) {
    }
}

store::Database& AppDatabases::databaseOf(std::string_view table) {
    const store::TableDef* def = store::findTable(table);
    if (!def) throw store::StoreError(store::ErrorCode::NoSuchTable, "Tabela \"" + std::string(table) + "\" ne obstaja.", std::string(table));
    store::Database* db = def->database == store::DatabaseKind::Working  ? local.get()
                          : def->database == store::DatabaseKind::Shared ? shared.get()
                                                                          : memory.get();
    if (!db)
        throw store::StoreError(store::ErrorCode::NoSuchTable,
                                "Baza " + std::string(store::databaseName(def->database)) + " ni odprta (tabela \"" + def->name + "\").", def->name);
    return *db;
}

store::DataSet* AppDatabases::find(std::string_view name) {
    for (auto& o : open_)
        if (equalsNoCase(o.name, name)) return o.dataSet.get();
    return nullptr;
}

store::DataSet& AppDatabases::open(std::string_view table) {
    if (store::DataSet* ds = find(table)) {
        ds->open();
        return *ds;
    }
    store::Database& db = databaseOf(table);
    auto ds = std::make_unique<store::DataSet>(db, std::string(table));
    ds->open();
    open_.push_back({ds->tableName(), db.kind() == store::DatabaseKind::Shared, std::move(ds)});
    return *open_.back().dataSet;
}

store::DataSet& AppDatabases::table(std::string_view name) {
    store::DataSet* ds = find(name);
    if (!ds) throw store::StoreError(store::ErrorCode::NoSuchTable, "Tabela \"" + std::string(name) + "\" ni odprta.", std::string(name));
    return *ds;
}

void AppDatabases::closeShared() {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const Open& o) { return o.isShared; }), open_.end());
    semaphoreHeld = false;
    shared.reset();
}

void AppDatabases::closeWorking() {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const Open& o) { return !o.isShared; }), open_.end());
    local.reset();
}

void AppDatabases::closeAll() {
    closeShared();
    closeWorking();
    memory.reset();
}

}  // namespace orv::app
