// The shared database on a PostgreSQL server, through libpq: the tables of store/Schema in one
// schema of a server database, each row numbered by an identity column, and the coordination
// the folder does with byte-range locks done with the server's own locks.
//
// The second engine under the store, reached through Database::openServer; the command line
// opens it for --shared postgresql://…, the window and the command line for [Baza] Skupna in
// obresti.ini (SharedLocation.h). Its SQL is the subset both engines share, so the program's statements run on it unchanged.
#pragma once

#include "store/Database.h"
#include "store/Schema.h"
#include "store/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pg_result;  // libpq's result, for the private helpers below

namespace orv::store {

// The column that numbers the rows of a table without an AutoInc field, in the order written.
inline constexpr const char* ServerEntryKeyColumn = "vrstni_red";

class ServerDatabase {
public:
    // address: a libpq connection string or URI (postgresql://user@host/db; the password from
    // ~/.pgpass or the environment libpq reads). schema: where the shared tables live.
    // Throws StoreError (General) with the reason in Slovenian when the server cannot be reached.
    static std::unique_ptr<ServerDatabase> connect(const std::string& address, const std::string& schema = "obresti");
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    SessionSettings& session() { return session_; }
    // A second session on the same database and schema (its own transactions and locks).
    std::unique_ptr<ServerDatabase> another() const;
    const std::string& schema() const { return schema_; }

    // Every shared table and index of store/Schema, each only when missing, in one transaction.
    void createSchema();
    bool tableExists(std::string_view table);
    // What differs between the table on the server and its declaration (fields in order, their
    // kinds, widths and required flags, the unique indexes); empty when nothing does.
    std::string layoutProblem(std::string_view table);
    std::vector<std::string> tableNames();  // present tables, schema spelling
    const TableDef& def(std::string_view table) const;  // a shared table; throws NoSuchTable

    // Names as this server's SQL spells them: the store's names folded to lower case, so that
    // bare names in statements (which the server folds too) and quoted ones are the same.
    std::string quoted(std::string_view name) const;
    std::string tableRef(std::string_view table) const;

    // SQL of the shared subset with :Name parameters (any letter case); a script is split at
    // ';' outside quotes. exec returns how many rows the statements changed.
    std::int64_t exec(std::string_view sqlOrScript, const Params& params = {});
    QueryResult query(std::string_view sql, const Params& params = {});

    // Checked writes, as Database's: values validated against the layout first.
    RowKey insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values);
    // Many rows of the same fields, validated first, sent many rows to a statement.
    void insertRows(std::string_view table, const std::vector<std::string>& fields, const std::vector<std::vector<Value>>& rows);
    void update(std::string_view table, RowKey key, const std::vector<std::pair<std::string, Value>>& values);
    void remove(std::string_view table, RowKey key);
    std::vector<Value> readRow(std::string_view table, RowKey key, bool& found);  // stored fields in layout order
    QueryResult orderedRows(std::string_view table, const std::vector<std::string>& fields, const RowOrder& order);
    std::int64_t rowCount(std::string_view table);
    std::vector<Database::KeyedRow> browseRows(std::string_view table, const std::string& rangeField = {}, const Value& rangeValue = {});
    // The AutoInc counter continues after the highest number in use (1 when the table is empty).
    void resetAutoInc(std::string_view table);
    std::int64_t autoIncCounter(std::string_view table);
    void continueAutoIncAfter(std::string_view table, std::int64_t n);

    // Reads in one transaction that sees the database as it was when it began, whatever other
    // sessions commit meanwhile (a backup's consistent copy).
    void readSnapshot(const std::function<void()>& read);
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

    // Semaphores: session advisory locks, gone with the session (a workstation that dies
    // releases them as the folder's lock file does).
    bool lockSemaphore(int number);
    void unlockSemaphore(int number);

    // The install lock: a session advisory lock no other session gets while this one holds it,
    // so that what a refresh compared with the tables is still there when it replaces them.
    // Tried every 100 ms for waitMs; false when another session still holds it.
    bool lockInstall(int waitMs);
    void unlockInstall();

    // A table opened by this session (a data set on it): a shared advisory lock on the table,
    // held until closeTable. needTableToItself takes it exclusively and fails with 11013 while
    // another session has the table open; releaseTableToItself gives it back.
    void openTable(std::string_view table);
    void closeTable(std::string_view table);
    void needTableToItself(std::string_view table);
    void releaseTableToItself(std::string_view table);
    // Inside a transaction: the table locked against every other session's reads and writes
    // until the transaction ends, 11013 when another session uses it right now.
    void lockTableNow(std::string_view table);

    // Inside a transaction: the row locked for editing until the transaction ends. Tried
    // session().lockRetryCount times session().lockWaitMs apart, then 10258; when the row is
    // gone, or differs from asRead (stored fields in layout order, as read before the edit
    // began), 8708.
    void lockRecord(std::string_view table, RowKey key, const std::vector<Value>& asRead);

private:
    struct Connection;
    ServerDatabase(std::unique_ptr<Connection> conn, std::string schema);
    std::string entryKey(const TableDef& def) const;
    int tableNumber(const TableDef& def) const;
    void followHighest(const TableDef& def);
    bool takeLock(const char* function, int kind, std::int64_t number);
    void giveBackLock(const char* function, int kind, std::int64_t number);
    // One statement; a session found gone is renewed, and the statement tried once more when
    // nothing was lost with the old session (no transaction, no locks held).
    ::pg_result* run(const std::string& sql, const std::vector<const char*>& values);
    void prepareSession();
    [[noreturn]] void fail(const ::pg_result* res);

    std::unique_ptr<Connection> conn_;
    std::string schema_;
    std::string address_;
    SessionSettings session_;
    int txDepth_ = 0;
    int heldLocks_ = 0;  // semaphores and tables this session holds: a new session would not
    bool sessionLost_ = false;       // the last statement failed because the session went
    bool wasInTransaction_ = false;  // and a transaction went with it
};

// The statements that create the shared tables and their indexes in schema (for tests and tools).
std::vector<std::string> serverSchemaSql(const std::string& schema);

}  // namespace orv::store
