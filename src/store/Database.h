// A database is a directory; each table is the file <Table>.dat in it. One connection per
// database with every table file attached under its table name, so a transaction covers
// all tables of the database at once.
#pragma once

#include "store/Schema.h"
#include "store/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace orv::store {

class LockFile;

// The connection's main database in each database folder (see the constructor). It holds no
// table; file lists, backups and repairs leave it alone.
inline constexpr const char* MainDatabaseFile = "obresti.glavna";

using Params = std::vector<std::pair<std::string, Value>>;  // named parameters, ":Name" in the statement

struct QueryResult {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;

    int column(std::string_view name) const;  // any letter case; -1 when missing
    const Value& at(size_t row, std::string_view name) const;
};

// How long a record lock is tried before the engine gives up with 10258.
struct SessionSettings {
    int lockRetryCount = 15;
    int lockWaitMs = 100;
};

struct RepairResult {
    enum Kind { None, Created, Reindexed, Rebuilt };
    std::string table;
    Kind kind = None;
    std::int64_t rowsSaved = 0;       // Rebuilt: rows copied into the new file
    std::int64_t rowsDoubtful = 0;    // of those, rows from pages that did not decode cleanly: to be checked
    std::filesystem::path keptFile;  // Rebuilt: the damaged original, kept under this name
};

struct VerifyReport {
    bool ok = true;
    bool damaged = false;  // the file itself is unreadable in part (not only its indexes or layout)
    // The file could not be opened or read at all (permissions, a folder in its place, a lock
    // another process holds): nothing is known about its content, and it is never repaired.
    bool inaccessible = false;
    std::string problem;
};

class Database {
public:
    // Opens the tables found in directory (any letter case of the file names). With
    // createMissing, every table of the kind that has no file yet is created.
    static std::unique_ptr<Database> open(const std::filesystem::path& directory, DatabaseKind kind, bool createMissing = false);
    static std::unique_ptr<Database> openMemory();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    DatabaseKind kind() const { return kind_; }
    const std::filesystem::path& directory() const { return directory_; }
    SessionSettings& session() { return session_; }

    // Tables
    bool tableExists(std::string_view table) const;
    std::vector<std::string> tableNames() const;  // attached tables, schema spelling
    std::filesystem::path tableFile(std::string_view table) const;  // the file on disk, or where a new one goes
    void createTable(const TableDef& def);  // no-op when the table exists
    void createTable(std::string_view table);
    void emptyTable(std::string_view table);
    void resetAutoInc(std::string_view table);
    void closeTable(std::string_view table);   // detach: the file may then be replaced
    void reopenTable(std::string_view table);  // attach again (sees a replaced file)
    const TableDef& def(std::string_view table) const;  // throws NoSuchTable

    // Indexes of the shared database, each only when missing.
    void createSharedIndexes();

    // SQL in SQLite's dialect; a script is split at ';' outside quotes.
    void exec(std::string_view sqlOrScript, const Params& params = {});
    QueryResult query(std::string_view sql, const Params& params = {});
    std::int64_t scalarInt(std::string_view sql, const Params& params = {});

    // Checked writes: every value is validated against the table's layout first
    // (type, width, required) and the error names the table and field.
    std::int64_t insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values);
    // Many rows of the same fields through one prepared statement.
    void insertRows(std::string_view table, const std::vector<std::string>& fields, const std::vector<std::vector<Value>>& rows);
    void update(std::string_view table, std::int64_t rowId, const std::vector<std::pair<std::string, Value>>& values);
    void remove(std::string_view table, std::int64_t rowId);
    std::vector<Value> readRow(std::string_view table, std::int64_t rowId, bool& found);  // stored fields in layout order

    // Transactions; nested calls join the outer one.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return txDepth_ > 0; }
    template <typename F>
    void transaction(F&& work) {
        begin();
        try {
            work();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

    // Verify = integrity and layout; repair = index rebuild, or for a damaged file every
    // readable row copied into a fresh file (the damaged one is kept beside it).
    VerifyReport verify(std::string_view table);
    RepairResult repair(std::string_view table);
    bool isDamaged(std::string_view table) const;
    // Why the table's file could not be opened or read (Slovenian, naming the file and the
    // cause); nullopt when it could, or when there is no file.
    std::optional<std::string> accessProblem(std::string_view table) const;

    // Locks (not for the in-memory database)
    LockFile& semaphoreLocks();
    bool lockSemaphore(int number);
    void unlockSemaphore(int number);
    std::unique_ptr<LockFile> newLockHolder() const;
    // Needs the table to itself: fails with 11013 while any holder has it open.
    class ExclusiveAccess;
    std::unique_ptr<ExclusiveAccess> lockExclusive(std::string_view table);

    // Values in and out of SQLite by field type.
    Value normalise(const TableDef& def, const FieldDef& field, const Value& v) const;  // throws with table/field named

    sqlite3* handle() const { return db_; }
    std::string schemaOf(std::string_view table) const;  // the attached name, or "main" in memory

private:
    Database(std::filesystem::path directory, DatabaseKind kind);
    void attach(const TableDef& def, const std::filesystem::path& file);
    void detach(const std::string& schema);
    void configureAttached(const std::string& schema);
    bool holdsNothing(const std::string& schema) const;  // the attached file has no table or index at all
    [[noreturn]] void fail(int rc, std::string_view context, std::string_view table = {}) const;
    [[noreturn]] void failWith(int rc, std::string_view context, const std::string& why, std::string_view table = {}) const;
    std::string qualified(const TableDef& def) const;
    void createIndexes(const TableDef& def, const std::string& schema);

    std::filesystem::path directory_;
    DatabaseKind kind_;
    sqlite3* db_ = nullptr;
    std::vector<std::string> attached_;  // table names (schema spelling)
    std::vector<std::string> damaged_;   // files found but unreadable: verify reports them, repair rebuilds them
    std::vector<std::pair<std::string, std::string>> inaccessible_;  // table, why: never repaired
    SessionSettings session_;
    std::unique_ptr<LockFile> semaphores_;
    int txDepth_ = 0;
    bool txFailed_ = false;

    friend class Statement;
};

class Database::ExclusiveAccess {
public:
    ~ExclusiveAccess();
    ExclusiveAccess(const ExclusiveAccess&) = delete;
    ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;

private:
    friend class Database;
    ExclusiveAccess(std::unique_ptr<LockFile> lock, std::int64_t offset);
    std::unique_ptr<LockFile> lock_;
    std::int64_t offset_;
};

// Finds <table>.dat in a directory whatever the letter case on disk.
std::filesystem::path findTableFile(const std::filesystem::path& directory, std::string_view table);
// What to tell when a table is not there to use: the reason its file cannot be opened or read,
// or "V skupni bazi <dir> ni tabele <T>." (delovni for the working database) when it has no file.
std::string tableUnavailableText(const Database& db, std::string_view table);

// Why a table file cannot be opened for reading (permissions, a folder or something other than a
// file in its place), in Slovenian with the system's text; nullopt when it can.
std::optional<std::string> fileAccessProblem(const std::filesystem::path& file);
// Finds any file by name whatever the letter case on disk; empty path when missing.
std::filesystem::path findFileNoCase(const std::filesystem::path& directory, std::string_view fileName);

// Verifies a table and repairs it when it needs it, but only while no other process has the
// table open (rebuilding a file someone reads or writes would pull it from under them).
struct RepairAttempt {
    VerifyReport found;                 // what verification found first
    std::optional<RepairResult> done;   // the repair, when one ran
    bool inUseElsewhere = false;        // it needed one, but another process had the table open
};
RepairAttempt verifyAndRepair(Database& db, std::string_view table);

// Removes the super-journals ("obresti.glavna-mj…") of commits that no longer run; open does it.
void removeOrphanSuperJournals(const std::filesystem::path& dir);

// "Od tega je N vrstic s strani, ki niso bile nepoškodovane; …": what a repair cannot vouch for.
std::string doubtfulRowsText(std::int64_t rows);

// Where a repair stages the rebuilt file of a table file.
std::filesystem::path stagedRepairFile(const std::filesystem::path& tableFile);
// Removes what an interrupted repair left staged, for every table no one else holds.
void removeStagedRepairs(Database& db);

// Creates the thirteen shared indexes in the shared database at directory.
void CreateSharedIndexes(const std::filesystem::path& directory);

}  // namespace orv::store
