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

namespace orv::store {

class LockFile;
class InstallLock;
class ServerDatabase;
struct ConnectionAccess;  // the engine's side of the store (store-internal)

// The connection's main database in each database folder (see the constructor). It holds no
// table; file lists, backups and repairs leave it alone.
inline constexpr const char* MainDatabaseFile = "obresti.glavna";

using Params = std::vector<std::pair<std::string, Value>>;  // named parameters, ":Name" in the statement

// A row's entry key: given when the row is written and kept for the row's life, increasing in
// the order rows were written. A table with an AutoInc field numbers its rows by that field;
// every other table has a key of its own that no field shows. Rows that sort equal keep their
// entry order, so a list of debt changes or of rates of one day reads back as it was typed.
using RowKey = std::int64_t;

// How a table is read whole: by these fields (names in any letter case; a field with a
// case-insensitive index sorts without regard to case), rows of equal keys in entry order.
// No fields: entry order alone.
struct RowOrder {
    std::vector<std::string> keys{};
    bool descending = false;             // every key and the entry order reversed
    std::optional<std::int64_t> limit{};  // at most this many rows
};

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
    // The shared database on a database server (postgresql://…, the password from ~/.pgpass or
    // libpq's environment), its tables in schema, made when missing. Tables, SQL, writes,
    // transactions, semaphores, data sets with their table and record locks, exclusive access,
    // replacing a set of tables, backup and restore work as on a folder; verify compares the
    // tables with their declaration, and repair and the folder's files do not apply. The command
    // line opens one for --shared postgresql://… and the window for [Baza] Skupna.
    static std::unique_ptr<Database> openServer(const std::string& address, const std::string& schema = "obresti");
    bool onServer() const { return server_ != nullptr; }
    // A connection of its own to the same database (the same folder, or a new session on the
    // same server and schema), for work on another thread: a connection is used by one thread.
    std::unique_ptr<Database> openAgain() const;
    // On a server: the session that holds this connection's data sets' table locks (a table
    // open here counts as open elsewhere for an exclusive access, as in a folder), and a new
    // session for one data set's record locks. Store-internal (DataSet).
    ServerDatabase& tableLockSession();
    std::unique_ptr<ServerDatabase> newRecordLockSession() const;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    DatabaseKind kind() const { return kind_; }
    const std::filesystem::path& directory() const { return directory_; }
    SessionSettings& session();

    // Tables
    bool tableExists(std::string_view table) const;
    std::vector<std::string> tableNames() const;  // open tables, schema spelling
    void createTable(const TableDef& def);  // no-op when the table exists
    void createTable(std::string_view table);
    void emptyTable(std::string_view table);
    void resetAutoInc(std::string_view table);
    // The last number the AutoInc counter gave (0 when none; numbers of deleted rows count), and
    // the counter set to continue after n (never below the highest number in use).
    std::int64_t autoIncCounter(std::string_view table);
    void continueAutoIncAfter(std::string_view table, std::int64_t n);
    const TableDef& def(std::string_view table) const;  // throws NoSuchTable

    // Replacing a set of tables. The new content is the same tables in the folder `source`
    // (downloaded or unpacked table files); `names` are those files' names, and other files
    // among them (news, version) are installed beside the tables. All of them or none: a
    // crash half-way is finished by the next opening. `held`: the caller already holds the
    // database's install lock. False with `error` set when nothing (or, as the error says, not
    // everything yet) was replaced. On a server the tables among the names are replaced in one
    // transaction (the other files have no place there and are left to the caller).
    bool replaceTables(const std::filesystem::path& source, const std::vector<std::string>& names, std::string& error,
                       const InstallLock* held = nullptr);
    // On a server: the database's install lock, held by this connection's session until
    // unlockInstall (or until the session ends), so that two workstations never replace a set
    // of tables at once. Waits up to waitMs for another holder; false when it still holds it.
    // A folder has its own (store::InstallLock); here it throws StoreError.
    bool lockInstall(int waitMs);
    void unlockInstall();
    // While another connection replaces these tables, this one lets go of them (their data
    // sets must be closed), and takes them again afterwards, seeing the new content. Taking
    // back throws StoreError naming the table when it cannot be opened.
    void releaseTables(const std::vector<std::string>& tables);
    void takeBackTables(const std::vector<std::string>& tables);

    // Indexes of the shared database, each only when missing.
    void createSharedIndexes();

    // SQL in the plain subset every engine of the store shares: table and field names written
    // bare (any letter case) or through quoted(), no engine's own columns or functions. A
    // script is split at ';' outside quotes. exec returns how many rows the statements changed.
    std::int64_t exec(std::string_view sqlOrScript, const Params& params = {});
    QueryResult query(std::string_view sql, const Params& params = {});
    std::int64_t scalarInt(std::string_view sql, const Params& params = {});
    // A field name as this database's SQL spells it, quoted.
    std::string quoted(std::string_view name) const;
    // A table as this database's SQL names it: where each table is a file of its own, the name
    // is qualified by that file, so that a foreign file carrying a table of the same name (a
    // damaged download) is never read in its place. Throws NoSuchTable for another database's table.
    std::string tableRef(std::string_view table) const;

    // Named reads, so that callers need no engine's own way of ordering or counting.
    // The fields named (none: every stored field, in layout order) of every row, in `order`.
    QueryResult orderedRows(std::string_view table, const std::vector<std::string>& fields, const RowOrder& order);
    std::int64_t rowCount(std::string_view table);
    // Every stored row with its key, in the table's browse order (entry order among equals),
    // optionally only those whose rangeField equals rangeValue; values in layout order with the
    // computed fields left empty.
    struct KeyedRow {
        RowKey key = 0;
        std::vector<Value> values;
    };
    std::vector<KeyedRow> browseRows(std::string_view table, const std::string& rangeField = {}, const Value& rangeValue = {});

    // Checked writes: every value is validated against the table's layout first
    // (type, width, required) and the error names the table and field.
    std::int64_t insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values);  // the new row's key
    // Many rows of the same fields through one prepared statement.
    void insertRows(std::string_view table, const std::vector<std::string>& fields, const std::vector<std::vector<Value>>& rows);
    void update(std::string_view table, RowKey key, const std::vector<std::pair<std::string, Value>>& values);
    void remove(std::string_view table, RowKey key);
    std::vector<Value> readRow(std::string_view table, RowKey key, bool& found);  // stored fields in layout order

    // Transactions; nested calls join the outer one.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;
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

    // A value as the field stores it; throws with table and field named.
    Value normalise(const TableDef& def, const FieldDef& field, const Value& v) const;

private:
    friend struct ConnectionAccess;
    struct Connection;  // the engine's connection, defined by the store's engine code

    Database(std::filesystem::path directory, DatabaseKind kind);
    Database(std::filesystem::path directory, DatabaseKind kind, std::unique_ptr<ServerDatabase> server);
    std::filesystem::path tableFile(std::string_view table) const;  // the file on disk, or where a new one goes
    void closeTable(std::string_view table);   // detach: the file may then be replaced
    void reopenTable(std::string_view table);  // attach again (sees a replaced file)
    std::string schemaOf(std::string_view table) const;  // the attached name, or "main" in memory
    std::string entryKey(const TableDef& def) const;     // the SQL of a row's key
    bool replaceServerTables(const std::filesystem::path& source, const std::vector<std::string>& names, std::string& error);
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
    std::unique_ptr<Connection> conn_;
    std::unique_ptr<ServerDatabase> server_;  // set: the tables live on a server, not in conn_
    std::unique_ptr<ServerDatabase> tableLocks_;
    std::vector<std::string> attached_;  // table names (schema spelling)
    std::vector<std::string> damaged_;   // files found but unreadable: verify reports them, repair rebuilds them
    std::vector<std::pair<std::string, std::string>> inaccessible_;  // table, why: never repaired
    SessionSettings session_;
    std::unique_ptr<LockFile> semaphores_;
    int txDepth_ = 0;
    bool txFailed_ = false;
};

class Database::ExclusiveAccess {
public:
    ~ExclusiveAccess();
    ExclusiveAccess(const ExclusiveAccess&) = delete;
    ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;

private:
    friend class Database;
    ExclusiveAccess(std::unique_ptr<LockFile> lock, std::int64_t offset);
    ExclusiveAccess(ServerDatabase& server, std::string table);
    std::unique_ptr<LockFile> lock_;
    std::int64_t offset_ = 0;
    ServerDatabase* server_ = nullptr;
    std::string table_;
};

// A value as the field stores it, whatever the engine; throws with table and field named.
Value normaliseValue(const TableDef& def, const FieldDef& field, const Value& v);

// The file of a table in a database kept as a folder: the file on disk (any letter case), or
// where a new one goes. For the store's file work and for tests that look at the files.
std::filesystem::path tableFileOf(const Database& db, std::string_view table);

// Finds <table>.dat in a directory whatever the letter case on disk.
std::filesystem::path findTableFile(const std::filesystem::path& directory, std::string_view table);
// What to tell when a table is not there to use: the reason its file cannot be opened or read,
// or "V skupni bazi <dir> ni tabele <T>." (delovni for the working database) when it has no file.
std::string tableUnavailableText(const Database& db, std::string_view table);

// Why a table file cannot be opened for reading (permissions, a folder or something other than a
// file in its place), in Slovenian with the system's text; nullopt when it can.
std::optional<std::string> fileAccessProblem(const std::filesystem::path& file);
// Why a file is no table file at all (not a database, or unreadable), in the engine's words;
// nullopt when it opens and reads as one. Opened on its own, read-only, attached to nothing.
std::optional<std::string> tableFileProblem(const std::filesystem::path& file);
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
