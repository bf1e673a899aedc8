// The program's two databases (the working LocalObresti of this workstation and the shared
// MrezaObresti), its in-memory tables and the data sets that start-up opens on them. Pages
// reach every table through here: table("Partnerji") is the open data set TPartner.
#pragma once

#include "store/DataSet.h"
#include "store/Database.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::app {

// The tables start-up opens, in this order.
const std::vector<std::string>& OpenedTables();
// The working tables start-up verifies, in this order, and the shared ones the first instance does.
const std::vector<std::string>& VerifiedWorkingTables();
const std::vector<std::string>& VerifiedSharedTables();

class AppDatabases {
public:
    AppDatabases() = default;
    ~AppDatabases();
    AppDatabases(const AppDatabases&) = delete;
    AppDatabases& operator=(const AppDatabases&) = delete;

    std::unique_ptr<store::Database> local;   // LocalObresti, WorkDir
    std::unique_ptr<store::Database> shared;  // MrezaObresti, SharedDir
    std::unique_ptr<store::Database> memory;  // WEuroTable, WPogTab, WRobrest

    // The database a table belongs to (throws StoreError when it is not open).
    store::Database& databaseOf(std::string_view table);
    // Opens the data set of a table (once) and returns it.
    store::DataSet& open(std::string_view table);
    // An open data set; throws StoreError when start-up has not opened it.
    store::DataSet& table(std::string_view name);
    store::DataSet* find(std::string_view name);
    bool isOpen(std::string_view name) { return find(name) != nullptr; }

    // Semaphore 1 on Semafor: held by the first running instance until shutdown.
    bool semaphoreHeld = false;

    // Closes the data sets of the database, then the database.
    void closeShared();
    void closeWorking();
    void closeAll();  // shared, then working, then the in-memory tables

private:
    struct Open {
        std::string name;
        bool isShared;
        std::unique_ptr<store::DataSet> dataSet;
    };
    std::vector<Open> open_;
};

}  // namespace orv::app
