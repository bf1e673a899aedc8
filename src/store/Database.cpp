/*
 * Keeps a set of table files as one SQLite database, attaching a table's file under a schema named
 * after the table, or hands the call to a ServerDatabase when server_ is set. Opening sorts tables
 * into attached, inaccessible and damaged, and later calls take a table as present once it is on
 * the attached list. Written values pass through normaliseValue, and insertRows and update then
 * run inside a transaction whose nesting is counted in txDepth_. Replacing table files needs them
 * detached first and attached again afterwards. Semaphores and exclusive table access rest on a
 * LockFile in the database folder, or on server sessions.
 */
#include "store/Database.h"
#include "store/DataSet.h"

#include "core/Amount.h"
#include "core/Count.h"
#include "core/Text.h"
#include "store/Ddl.h"
#include "store/FileCopy.h"
#include "store/LockFile.h"
#include "store/ScratchNames.h"
#include "store/ServerDatabase.h"
#include "store/SharedLocation.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"
#include "store/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::store {

namespace {
// What a server does not do that a folder of table files does.
const char* const NotOnServerText = "Skupna baza je na strežniku: datotek tabel, njihovega preverjanja in popravljanja ter zaklepov v datoteki nima.";
}  // namespace

// ---------------------------------------------------------------- files

fs::path findFileNoCase(const fs::path& directory, std::string_view fileName) {
    // The exact spelling is tried first, so on a file system that tells letter case apart it wins
    // over a differently spelt neighbour. Otherwise the first match in directory order is taken,
    // and that order is not defined. An empty path means no match, or a folder that could not be
    // read.
    std::error_code ec;
    const fs::path exact = directory / std::string(fileName);
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (equalsNoCase(name, fileName)) return it->path();
    }
    return {};
}

// No value means either a regular file that opens for reading or no file at all, so a caller that
// cares must test for existence itself. Write permission is not tested: a read-only file passes.
std::optional<std::string> fileAccessProblem(const fs::path& file) {
    auto noAccess = [&](int e) {
        return "Do datoteke " + file.string() + " ni dostopa (" + (e == EACCES || e == EPERM ? "dovoljenja" : "napaka sistema") +
               "); tabela ni poškodovana in ostane, kot je. Preverite dovoljenja datoteke in mape. (" + std::strerror(e) + ")";
    };
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT) return std::nullopt;  // no file: nothing to read, and nothing to keep
        return noAccess(e);
    }
    if (S_ISDIR(st.st_mode))
        return "Na mestu datoteke " + file.string() + " je mapa, zato tabele ni mogoče odpreti; nič ni spremenjeno. Mapo umaknite ali " +
               "preimenujte.";
    // Tested before the open below, because opening a pipe for reading would block until something
    // writes to it.
    if (!S_ISREG(st.st_mode))
        return "Datoteka " + file.string() + " ni navadna datoteka, zato tabele ni mogoče odpreti; nič ni spremenjeno.";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return noAccess(errno);
    }
    ::close(fd);
    return std::nullopt;
}

// Looks at the file through a separate read-only connection, independent of a Database that may
// have it attached. The returned text is SQLite's own message where there is one.
std::optional<std::string> tableFileProblem(const fs::path& file) {
    sqlite3* db = nullptr;
    std::optional<std::string> problem;
    // SQLite opens lazily and may accept a file it has not read yet, which is why the query on
    // sqlite_master follows: it forces the header and the layout to be read. A failed open can
    // still hand out a handle, so the close at the end covers both branches.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = db ? sqlite3_errmsg(db) : "datoteke ni mogoče odpreti";
    } else {
        char* err = nullptr;
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
            problem = err ? err : "datoteka ni tabela";
            sqlite3_free(err);
        }
    }
    sqlite3_close(db);
    return problem;
}

// A recorded access problem comes before the plain "no such table" text, so a user with missing
// permissions is not told that the table does not exist.
std::string tableUnavailableText(const Database& db, std::string_view table) {
    if (const auto why = db.accessProblem(table)) return *why;
    return std::string(db.kind() == DatabaseKind::Working ? "V delovni bazi " : "V skupni bazi ") + db.directory().string() + " ni tabele " +
           std::string(table) + ".";
}

fs::path findTableFile(const fs::path& directory, std::string_view table) {
    return findFileNoCase(directory, std::string(table) + ".dat");
}

// A commit over several table files writes a super-journal beside the main database
// ("obresti.glavna-mj…") naming the journals of the files it changes; a process killed at the
// wrong moment leaves it behind. SQLite deletes a super-journal before the journals it names,
// so one whose journals are all gone belongs to no commit in progress. One that names nothing
// readable (cut short while being written) is removed only while no journal exists at all.
void removeOrphanSuperJournals(const fs::path& dir) {
    const std::string prefix = std::string(MainDatabaseFile) + "-mj";
    std::error_code ec;
    std::vector<fs::path> candidates;
    bool anyJournal = false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Files with the super-journal prefix become candidates and are not counted as journals
        // themselves; otherwise a leftover could pass for proof of a commit in progress and keep
        // an unreadable one from being removed.
        if (name.rfind(prefix, 0) == 0) candidates.push_back(it->path());
        else if (name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0) anyJournal = true;
    }
    for (const auto& mj : candidates) {
        std::string content;
        if (const int fd = ::open(mj.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && content.size() < (1u << 20);) content.append(buf, static_cast<size_t>(n));
            ::close(fd);
        }
        bool named = false, live = false;
        // The journal names are separated by zero bytes. Empty pieces between two separators name
        // nothing and are skipped, so a file of zero bytes alone counts as naming nothing.
        for (const auto& child : split(content, '\0')) {
            if (child.empty()) continue;
            named = true;
            if (fs::exists(fs::path(child), ec)) live = true;
        }
        // Three outcomes: one named journal still exists, keep the file; names were read and none
        // of them exists, remove it; no name was read, remove it unless the folder scan saw some
        // journal.
        if (live || (!named && anyJournal)) continue;
        fs::remove(mj, ec);
    }
}

// ---------------------------------------------------------------- QueryResult

int QueryResult::column(std::string_view name) const {
    // When two result columns share a name, the first one wins; a query joining tables needs
    // aliases to reach the second.
    for (size_t i = 0; i < columns.size(); ++i)
        if (equalsNoCase(columns[i], name)) return static_cast<int>(i);
    return -1;
}

// The reference points into this result and is good only while the result lives and its rows are
// not changed. An unknown column throws StoreError, whereas a row past the end throws
// std::out_of_range from the vector.
const Value& QueryResult::at(size_t row, std::string_view name) const {
    const int c = column(name);
    if (c < 0) throw StoreError(ErrorCode::NoSuchField, "Polje \"" + std::string(name) + "\" ne obstaja v rezultatu poizvedbe.");
    return rows.at(row).at(static_cast<size_t>(c));
}

// ---------------------------------------------------------------- Database

Database::Database(fs::path directory, DatabaseKind kind) : directory_(std::move(directory)), kind_(kind), conn_(std::make_unique<Connection>()) {
    // The connection's main database is a small file in the database folder, never written
    // itself: with a file as main, SQLite keeps a super-journal beside it, so a commit that
    // changes several table files is all or nothing across them even through a crash (an
    // in-memory main lets each file commit on its own). Workstations share the file; they
    // only ever read it. A folder we cannot write to gets an in-memory main: nothing can be
    // committed there anyway.
    auto openMain = [&](const std::string& name, int flags) {
        // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use
        // it at the same time. After a failed attempt the handle is closed and cleared, which lets
        // the in-memory attempt fill the same field.
        if (sqlite3_open_v2(name.c_str(), &conn_->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) return true;
        sqlite3_close(conn_->db);
        conn_->db = nullptr;
        return false;
    };
    const bool onFile = kind_ != DatabaseKind::Memory && openMain((directory_ / MainDatabaseFile).string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!onFile && !openMain(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        throw StoreError(ErrorCode::General, "Baze ni mogoče odpreti: zmanjkalo je pomnilnika.");
    if (onFile) sqlite3_exec(conn_->db, "PRAGMA main.journal_mode=DELETE; PRAGMA main.synchronous=FULL", nullptr, nullptr, nullptr);
    // Extended codes tell apart the variants of an error, but they no longer equal the plain
    // constants; failWith therefore masks them before comparing.
    sqlite3_extended_result_codes(conn_->db, 1);
    // A statement that meets another process's lock is retried for up to ten seconds before it
    // fails as busy. That is also how long a begin may stall the caller.
    sqlite3_busy_timeout(conn_->db, 10000);
    // An attached table file uses up one slot, so at most ten can be attached to this connection
    // at once. A layout that grows past that number would fail in attach.
    sqlite3_limit(conn_->db, SQLITE_LIMIT_ATTACHED, 10);
}

Database::~Database() {
    // Data sets that outlive their database (a page destroyed after shutdown closed it) hold
    // nothing afterwards: closed now, their later close has nothing left to give back.
    for (DataSet* ds : DataSet::openOn(*this)) {
        try {
            ds->close();
        } catch (...) {
            // the database goes regardless
        }
    }
    // A database on a server was built by the other constructor, which opens no SQLite connection,
    // so there is nothing here to roll back or close.
    if (server_) return;
    if (txDepth_ > 0) sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The v2 form accepts statements that are still alive: the connection then goes when the last
    // of them is finalised, where the plain close would refuse and leave it open.
    sqlite3_close_v2(conn_->db);
}

std::unique_ptr<Database> Database::openMemory() {
    return std::unique_ptr<Database>(new Database({}, DatabaseKind::Memory));
}

// A table file that cannot be attached does not fail the opening. It is noted in inaccessible_ or
// damaged_, and the rest of the tables remain usable, so callers ask tableExists, accessProblem or
// isDamaged before relying on a table. A missing file is passed over unless createMissing is set.
std::unique_ptr<Database> Database::open(const fs::path& directory, DatabaseKind kind, bool createMissing) {
    if (kind == DatabaseKind::Memory) return openMemory();
    // A server's address is no folder: refused before anything is made under that name.
    if (isServerAddress(directory.string())) throw StoreError(ErrorCode::General, serverNotAvailableText(directory.string()));
    std::error_code ec;
    // A failure to create the folder is not reported here; the directory test that follows turns
    // it into an error with the path.
    if (createMissing) fs::create_directories(directory, ec);
    if (!fs::is_directory(directory, ec))
        throw StoreError(ErrorCode::AccessDenied, "Mapa baze ne obstaja: " + directory.string());
    // A rate install or a restore that a crash cut short is finished (or dropped) before any
    // table file is opened, so no one reads a set of tables half old and half new.
    finishPendingInstall(directory);
    // The path is made absolute once, so a later change of the working directory cannot send
    // attachments, lock files or renames to another folder.
    auto db = std::unique_ptr<Database>(new Database(fs::absolute(directory), kind));
    for (const TableDef* def : tablesOf(kind)) {
        const fs::path file = findTableFile(db->directory_, def->name);
        if (!file.empty()) {
            // A file we may not read, or a folder in its place, says nothing about its content:
            // it is reported and left alone, never taken for damaged and rebuilt empty.
            if (const auto why = fileAccessProblem(file)) {
                db->inaccessible_.emplace_back(def->name, *why);
                continue;
            }
            try {
                db->attach(*def, file);
            } catch (const StoreError& e) {
                // The error code decides the list. AccessDenied says nothing about the content and
                // goes to inaccessible_; any other code marks the table as damaged, which opens it
                // to repair. A change to the codes thrown by attach therefore changes what may be
                // rebuilt.
                if (e.code() == ErrorCode::AccessDenied)
                    db->inaccessible_.emplace_back(def->name, "Do datoteke " + file.string() +
                                                                  " ta trenutek ni dostopa; tabela ni poškodovana in ostane, kot je. " + e.what());
                else
                    db->damaged_.push_back(def->name);  // left for verify and repair
                continue;
            }
            // A creation that was interrupted leaves a file of 0 bytes or one without its
            // table (the journal of the half-made table is rolled back on attaching). It
            // holds no rows to lose, so the table is made afresh wherever it is met.
            if (db->holdsNothing(def->name)) db->createTable(*def);
        } else if (createMissing) {
            // createTable attaches the path that does not exist yet, and SQLite makes the file
            // when the table is written. Unlike a failed attach above, a failure here leaves the
            // loop and ends the whole opening.
            db->createTable(*def);
        }
    }
    try {
        removeStagedRepairs(*db);
        // Restores unpacked here by processes that no longer run.
        removeAbandoned(db->directory_, {".obnova-"});
        removeOrphanSuperJournals(db->directory_);
    } catch (...) {
        // a folder we cannot lock or write keeps its leftovers until one that can opens it
    }
    return db;
}

std::string Database::schemaOf(std::string_view table) const {
    if (kind_ == DatabaseKind::Memory) return "main";
    const TableDef& d = def(table);
    return d.name;
}

// The schema carries the same name as the table, so a table ZOBREST is addressed as
// ZOBREST.ZOBREST in table files and as main.ZOBREST in memory, with both parts quoted.
std::string Database::qualified(const TableDef& d) const {
    return quoteIdent(kind_ == DatabaseKind::Memory ? std::string("main") : d.name) + "." + quoteIdent(d.name);
}

// Also the guard against mixing databases: a table that is known but belongs to another kind is
// refused just like an unknown one.
const TableDef& Database::def(std::string_view table) const {
    const TableDef* d = findTable(table);
    if (!d || d->database != kind_)
        throw StoreError(ErrorCode::NoSuchTable, "Tabela \"" + std::string(table) + "\" ne spada v bazo " + std::string(databaseName(kind_)) + ".",
                         std::string(table));
    return *d;
}

// Reads the message from the connection, so it must be called before another SQLite call replaces
// that message. When something has to run in between, take the text first and use failWith, as
// commit does.
void Database::fail(int extended, std::string_view context, std::string_view table) const {
    failWith(extended, context, sqliteMessage(conn_->db), table);
}

void Database::failWith(int extended, std::string_view context, const std::string& why, std::string_view table) const {
    // The low byte holds the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY, which becomes AccessDenied. Codes outside the two groups below, a full disk
    // among them, become General.
    const int rc = extended & 0xff;  // extended result codes are on
    const int code = (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) ? ErrorCode::Corrupt
                     : (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM || rc == SQLITE_READONLY)
                         ? ErrorCode::AccessDenied
                         : ErrorCode::General;
    std::string msg(context);
    if (!table.empty()) msg += " (tabela \"" + std::string(table) + "\")";
    msg += ": " + why;
    throw StoreError(code, msg, std::string(table));
}

// Attaching has three steps: ATTACH itself, a first read that proves the file is a database, and
// the settings for this schema. Success also takes the table off the inaccessible and damaged
// lists, so a repaired or replaced file counts as healthy again without reopening the database.
void Database::attach(const TableDef& d, const fs::path& file) {
    {
        // The path is bound as a parameter, so quotes or spaces in a folder name need no escaping.
        // The schema name is an identifier, which SQL cannot bind, and has to be quoted into the
        // text.
        Statement st(conn_->db, "ATTACH DATABASE ?1 AS " + quoteIdent(d.name));
        st.bind(1, Value(file.string()));
        try {
            st.step();
        } catch (const StoreError& e) {
            // Only a corrupt file keeps its code. Other failures of the ATTACH are turned into
            // AccessDenied, so that open lists the table as out of reach and not as damaged.
            throw StoreError(e.code() == ErrorCode::Corrupt ? ErrorCode::Corrupt : ErrorCode::AccessDenied,
                             "Tabele \"" + d.name + "\" ni mogoče odpreti: " + e.what(), d.name);
        }
    }
    // Entered before the probe because detach, which the failure path calls, is what removes the
    // name again. tableExists trusts this list for table files.
    attached_.push_back(d.name);
    try {
        // reading the layout here finds a file that is not a table file at all
        Statement probe(conn_->db, "SELECT count(*) FROM " + quoteIdent(d.name) + ".sqlite_master");
        probe.step();
    } catch (const StoreError& e) {
        detach(d.name);
        // Busy or locked while another process commits is no damage; anything else the first
        // read of the file meets is.
        const int rc = sqlite3_extended_errcode(conn_->db) & 0xff;
        const bool locked = rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_PERM || rc == SQLITE_CANTOPEN;
        throw StoreError(locked ? ErrorCode::AccessDenied : ErrorCode::Corrupt, "Tabele \"" + d.name + "\" ni mogoče odpreti: " + e.what(), d.name);
    }
    configureAttached(d.name);
    inaccessible_.erase(std::remove_if(inaccessible_.begin(), inaccessible_.end(), [&](const auto& n) { return equalsNoCase(n.first, d.name); }),
                        inaccessible_.end());
    damaged_.erase(std::remove_if(damaged_.begin(), damaged_.end(), [&](const std::string& n) { return equalsNoCase(n, d.name); }), damaged_.end());
}

// Gives the reason noted while opening, not a fresh test of the file. It goes away when attach
// succeeds for the table, for instance through reopenTable.
std::optional<std::string> Database::accessProblem(std::string_view table) const {
    if (server_) return std::nullopt;
    for (const auto& [name, why] : inaccessible_)
        if (equalsNoCase(name, table)) return why;
    return std::nullopt;
}

bool Database::isDamaged(std::string_view table) const {
    if (server_) return false;
    return std::any_of(damaged_.begin(), damaged_.end(), [&](const std::string& n) { return equalsNoCase(n, table); });
}

void Database::configureAttached(const std::string& schema) {
    // Rollback journal: WAL needs shared memory, which network shares do not offer.
    const std::string s = quoteIdent(schema);
    // A cache large enough for a whole calculation result keeps a big transaction from
    // spilling pages (and syncing the journal) half-way.
    const TableDef* d = findTable(schema);
    // With OFF SQLite does not wait for the disk, which is quicker but can ruin the file in a
    // power failure. That is accepted for tables marked scratch; the others, and a schema with no
    // known definition, get FULL.
    const char* sync = d && d->scratch ? "OFF" : "FULL";
    // A negative cache_size is counted in KiB, so -16384 allows 16 MiB for this one schema. The
    // settings belong to the connection's attachment and have to be made again after each attach.
    // A failure here is not reported.
    sqlite3_exec(conn_->db, ("PRAGMA " + s + ".journal_mode=DELETE; PRAGMA " + s + ".synchronous=" + sync + "; PRAGMA " + s + ".cache_size=-16384").c_str(),
                 nullptr, nullptr, nullptr);
}

// The name leaves attached_ only after the DETACH has succeeded. If the statement throws, the list
// still says attached, which is then still true.
void Database::detach(const std::string& schema) {
    Statement st(conn_->db, "DETACH DATABASE " + quoteIdent(schema));
    st.step();
    attached_.erase(std::remove_if(attached_.begin(), attached_.end(), [&](const std::string& n) { return equalsNoCase(n, schema); }),
                    attached_.end());
}

// For table files this means "attached here", not "the file is on disk": a damaged or inaccessible
// table answers false although its file exists. A memory database has no attachments and is asked
// through its own sqlite_master.
bool Database::tableExists(std::string_view table) const {
    if (server_) return findTable(table) && findTable(table)->database == kind_ && server_->tableExists(table);
    const TableDef* d = findTable(table);
    if (!d || d->database != kind_) return false;
    if (kind_ != DatabaseKind::Memory)
        return std::any_of(attached_.begin(), attached_.end(), [&](const std::string& n) { return equalsNoCase(n, table); });
    Statement st(conn_->db, "SELECT 1 FROM main.sqlite_master WHERE type='table' AND name = ?1 COLLATE NOCASE");
    st.bind(1, Value(d->name));
    return st.step();
}

std::vector<std::string> Database::tableNames() const {
    if (server_) return server_->tableNames();
    // The order is that of attaching. A table that was closed and opened again has moved to the
    // end, so callers must not count on the layout's order.
    if (kind_ != DatabaseKind::Memory) return attached_;
    std::vector<std::string> r;
    for (const TableDef* d : tablesOf(kind_))
        if (tableExists(d->name)) r.push_back(d->name);
    return r;
}

// Returns the file as it is actually spelt on disk, or, when there is none, the path under which
// it would be created. The result is therefore no proof that the file exists; a memory database
// gives an empty path.
fs::path tableFileOf(const Database& db, std::string_view table) {
    const TableDef& d = db.def(table);
    if (db.kind() == DatabaseKind::Memory) return {};
    const fs::path found = findTableFile(db.directory(), d.name);
    return found.empty() ? db.directory() / (d.name + ".dat") : found;
}

fs::path Database::tableFile(std::string_view table) const { return tableFileOf(*this, table); }

void Database::createTable(std::string_view table) { createTable(def(table)); }

// Asks whether the file has no table or index at all, not whether the table has no rows. An
// existing table with zero rows gives a count of at least 1 and is left alone by createTable.
bool Database::holdsNothing(const std::string& schema) const {
    Statement probe(conn_->db, "SELECT count(*) FROM " + quoteIdent(schema) + ".sqlite_master");
    probe.step();
    return probe.column(0).asInt() == 0;
}

// Can be called again without harm in a folder: a table that is not attached is attached first,
// from an existing file if there is one, and a file that already holds something is left as it is.
// Only an empty one gets the table and its indexes.
void Database::createTable(const TableDef& d) {
    if (server_) return server_->createSchema();
    if (d.database != kind_) throw StoreError(ErrorCode::NoSuchTable, "Tabela \"" + d.name + "\" ne spada v to bazo.", d.name);
    std::string schema = "main";
    if (kind_ != DatabaseKind::Memory) {
        if (!tableExists(d.name)) {
            const fs::path existing = findTableFile(directory_, d.name);
            attach(d, existing.empty() ? directory_ / (d.name + ".dat") : existing);
        }
        if (!holdsNothing(d.name)) return;
        schema = d.name;
    } else if (tableExists(d.name)) {
        return;
    }
    // The table and its indexes appear together or not at all: a kill half-way leaves a
    // journal that the next opening rolls back to an empty file, which is made afresh.
    transaction([&] {
        exec(createTableSql(d, schema));
        // Only the table's own indexes are made here. Those from sharedIndexes() are added by
        // createSharedIndexes.
        for (const auto& idx : d.ownIndexes) exec(createIndexSql(idx, schema));
    });
}

// Opens no transaction. Unless the caller has one running, each index is committed by itself, and
// a failure half-way leaves the earlier ones in place.
void Database::createIndexes(const TableDef& d, const std::string& schema) {
    for (const auto& idx : indexesOf(d)) exec(createIndexSql(idx, schema));
}

void Database::createSharedIndexes() {
    if (server_) return server_->createSchema();
    if (kind_ != DatabaseKind::Shared) throw StoreError(ErrorCode::General, "Skupne indekse ima le skupna baza.");
    transaction([&] {
        for (const auto& idx : sharedIndexes()) {
            // A table that is not attached, because its file is missing, damaged or out of reach,
            // is passed over so that the remaining indexes can still be built.
            if (!tableExists(idx.table)) continue;
            exec(createIndexSql(idx, def(idx.table).name));
        }
    });
}

void CreateSharedIndexes(const fs::path& directory) {
    auto db = Database::open(directory, DatabaseKind::Shared);
    db->createSharedIndexes();
}

void Database::emptyTable(std::string_view table) {
    if (server_) {
        server_->exec("DELETE FROM " + server_->tableRef(table));
        return;
    }
    const TableDef& d = def(table);
    // Removes the rows but not the AutoInc counter, which SQLite keeps in sqlite_sequence.
    // Numbering goes on where it was unless resetAutoInc follows.
    exec("DELETE FROM " + qualified(d));
}

void Database::resetAutoInc(std::string_view table) {
    if (server_) return server_->resetAutoInc(table);
    const TableDef& d = def(table);
    if (!d.hasAutoInc()) return;
    const std::string schema = quoteIdent(kind_ == DatabaseKind::Memory ? std::string("main") : d.name);
    // The counter continues after the highest number still in use (1 when the table is empty).
    exec("DELETE FROM " + schema + ".sqlite_sequence WHERE name = :t", {{"t", Value(d.name)}});
}

// The last number given out, or the highest one in use if that is greater. With a counter of 50
// and a highest row of 12 the result is 50; with no counter entry it is 12. Zero stands for an
// empty unused table and also for a table without an AutoInc field.
std::int64_t Database::autoIncCounter(std::string_view table) {
    const TableDef& d = def(table);
    if (!d.hasAutoInc()) return 0;
    if (server_) return server_->autoIncCounter(d.name);
    const std::string schema = quoteIdent(kind_ == DatabaseKind::Memory ? std::string("main") : d.name);
    const std::int64_t given = scalarInt("SELECT COALESCE(MAX(seq), 0) FROM " + schema + ".sqlite_sequence WHERE name = :t", {{"t", Value(d.name)}});
    return std::max(given, scalarInt("SELECT COALESCE(MAX(" + entryKey(d) + "), 0) FROM " + qualified(d)));
}

// The counter is not set below a number in use: with n = 5 and a highest row of 12 it becomes 12
// and the next row gets 13, while n = 40 makes the next row 41.
void Database::continueAutoIncAfter(std::string_view table, std::int64_t n) {
    const TableDef& d = def(table);
    if (!d.hasAutoInc()) return;
    if (server_) return server_->continueAutoIncAfter(d.name, n);
    const std::int64_t highest = scalarInt("SELECT COALESCE(MAX(" + entryKey(d) + "), 0) FROM " + qualified(d));
    const std::string schema = quoteIdent(kind_ == DatabaseKind::Memory ? std::string("main") : d.name);
    transaction([&] {
        // sqlite_sequence has no unique key on the name, so an insert alone could leave two
        // entries for one table. Deleting first keeps it at one, and the transaction ties the two
        // steps together.
        exec("DELETE FROM " + schema + ".sqlite_sequence WHERE name = :t", {{"t", Value(d.name)}});
        exec("INSERT INTO " + schema + ".sqlite_sequence (name, seq) VALUES (:t, :n)", {{"t", Value(d.name)}, {"n", Value(static_cast<long long>(std::max(n, highest)))}});
    });
}

// Returns true only when the files were installed and the released tables could be attached again.
// False can therefore also come after a completed install, with the reopening problem in error.
bool Database::replaceTables(const fs::path& source, const std::vector<std::string>& names, std::string& error, const InstallLock* held) {
    if (server_) return replaceServerTables(source, names, error);
    if (kind_ == DatabaseKind::Memory) {
        error = "Baza v pomnilniku nima datotek tabel.";
        return false;
    }
    // Each table is one file: the new files are staged beside the old ones and renamed into
    // place together (installFiles), which this connection must not hold open meanwhile.
    std::vector<std::string> tables;
    for (const auto& name : names) {
        // Names of four characters or fewer cannot have a table name before the ending, so a bare
        // ".dat" is skipped. ZOBREST.DAT is cut to ZOBREST and looked up in the layout.
        if (name.size() <= 4 || !equalsNoCase(std::string_view(name).substr(name.size() - 4), ".dat")) continue;
        const TableDef* d = findTable(std::string_view(name).substr(0, name.size() - 4));
        // Tables attached now are the ones released and taken back. One that was damaged or
        // inaccessible is still passed to installFiles by name, but stays detached on this
        // connection afterwards.
        if (d && d->database == kind_ && tableExists(d->name)) tables.push_back(d->name);
    }
    // Tested before anything is detached, so a refusal leaves the open tables untouched.
    if (inTransaction()) {
        error = "Tabel ni mogoče zamenjati sredi transakcije.";
        return false;
    }
    releaseTables(tables);
    const bool done = installFiles(source, directory_, error, names, held);
    try {
        takeBackTables(tables);
    } catch (const StoreError& e) {
        // After a failed install the message from installFiles is kept, since it is the cause; the
        // reopening error replaces it only when the install itself went through.
        if (done) error = e.what();
        return false;
    }
    return done;
}

bool Database::replaceServerTables(const fs::path& source, const std::vector<std::string>& names, std::string& error) {
    // On a server the set is replaced in one transaction: each table locked against every other
    // session (11013 while one reads or writes it), emptied and filled with the new rows in
    // their entry order. A refusal anywhere leaves every table as it was.
    try {
        auto from = Database::open(source, kind_);
        server_->transaction([&] {
            for (const auto& name : names) {
                if (name.size() <= 4 || !equalsNoCase(std::string_view(name).substr(name.size() - 4), ".dat")) continue;
                const TableDef* d = findTable(std::string_view(name).substr(0, name.size() - 4));
                if (!d || d->database != kind_) continue;
                // A table named in the set but not readable in the source stops the whole
                // exchange; skipping it would leave old rows beside new ones from another state.
                if (!from->tableExists(d->name)) throw StoreError(ErrorCode::NoSuchTable, tableUnavailableText(*from, d->name), d->name);
                std::vector<std::string> fields;
                for (const FieldDef* f : d->storedFields()) fields.push_back(f->name);
                // No sort keys are given, so the rows come by entry key alone and are inserted in
                // that order.
                const QueryResult rows = from->orderedRows(d->name, fields, {});
                server_->lockTableNow(d->name);
                server_->exec("DELETE FROM " + server_->tableRef(d->name));
                server_->insertRows(d->name, fields, rows.rows);
                server_->resetAutoInc(d->name);
                // The source's counter can be higher than its highest row when its last rows were
                // deleted. Passing it on after the reset carries the numbering over and not just
                // the rows.
                server_->continueAutoIncAfter(d->name, from->autoIncCounter(d->name));
            }
        });
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool Database::lockInstall(int waitMs) {
    if (!server_) throw StoreError(ErrorCode::General, "Zaklep namestitve na strežniku velja le za skupno bazo na strežniku.");
    return server_->lockInstall(waitMs);
}

// Does nothing without a server, whereas lockInstall throws there. Clean-up code can call it
// without asking which kind of database it has.
void Database::unlockInstall() {
    if (server_) server_->unlockInstall();
}

void Database::releaseTables(const std::vector<std::string>& tables) {
    if (server_) return;  // nothing is held open on a server
    for (const auto& t : tables) closeTable(t);
}

// Goes on after a failure, so one bad file does not keep the others detached. The messages are
// joined line by line and thrown together as AccessDenied, with the first failing table that gave
// its name as the error's table.
void Database::takeBackTables(const std::vector<std::string>& tables) {
    if (server_) return;
    std::string problems;
    std::string first;
    for (const auto& t : tables) {
        try {
            reopenTable(t);
        } catch (const StoreError& e) {
            if (first.empty()) first = e.table();
            problems += (problems.empty() ? "" : "\n") + std::string(e.what());
        }
    }
    if (!problems.empty()) throw StoreError(ErrorCode::AccessDenied, problems, first);
}

// A table that is not attached is passed over, so closing twice is harmless. A name outside this
// database still throws.
void Database::closeTable(std::string_view table) {
    const TableDef& d = def(table);
    if (kind_ == DatabaseKind::Memory || !tableExists(d.name)) return;
    detach(d.name);
}

// Picks up whatever file is in the folder now, which is how a replaced file comes into use. The
// old attachment is dropped first; if the file is missing or cannot be attached, the table stays
// detached and tableExists answers false until a later call succeeds.
void Database::reopenTable(std::string_view table) {
    const TableDef& d = def(table);
    if (kind_ == DatabaseKind::Memory) return;
    if (tableExists(d.name)) detach(d.name);
    const fs::path file = findTableFile(directory_, d.name);
    if (file.empty()) throw StoreError(ErrorCode::NoSuchTable, "Datoteka tabele \"" + d.name + "\" ne obstaja.", d.name);
    attach(d, file);
}

// ---------------------------------------------------------------- SQL

namespace {

void bindAll(Statement& st, const Params& params) {
    for (const auto& [name, value] : params) st.bindNamed(name, value);
}

}  // namespace

// Returns the rows changed by the whole script, counted by SQLite as a running total that includes
// changes made by triggers. The script is not wrapped in a transaction: if its third statement
// fails, the first two stand unless the caller has begun one.
std::int64_t Database::exec(std::string_view sqlOrScript, const Params& params) {
    if (server_) return server_->exec(sqlOrScript, params);
    // SQLite itself tells where each statement of a script ends (quotes, comments and
    // trigger bodies included).
    const sqlite3_int64 before = sqlite3_total_changes64(conn_->db);
    std::string_view rest = sqlOrScript;
    while (!trimmed(rest).empty()) {
        // Compiles the first statement in rest; tail points just behind it within the same text.
        // For "DELETE FROM a; DELETE FROM b" the first pass leaves " DELETE FROM b" and the second
        // leaves nothing, which ends the loop.
        Statement st(conn_->db, rest);
        const char* tail = st.tail();
        rest = tail ? rest.substr(static_cast<size_t>(tail - rest.data())) : std::string_view();
        if (!st.raw()) continue;  // only blanks or a comment
        bindAll(st, params);
        while (st.step()) {
        }
    }
    return sqlite3_total_changes64(conn_->db) - before;
}

// Runs the first statement of the text alone; scripts belong to exec. Columns are read without a
// field type, since a free SELECT need not match a layout, while orderedRows and browseRows read
// them by the type in the definition.
QueryResult Database::query(std::string_view sql, const Params& params) {
    if (server_) return server_->query(sql, params);
    Statement st(conn_->db, sql);
    bindAll(st, params);
    QueryResult r;
    // Taken before the first step, so a result without rows still carries its column names.
    for (int i = 0; i < st.columnCount(); ++i) r.columns.push_back(st.columnName(i));
    while (st.step()) {
        std::vector<Value> row;
        row.reserve(r.columns.size());
        for (int i = 0; i < st.columnCount(); ++i) row.push_back(st.column(i));
        r.rows.push_back(std::move(row));
    }
    return r;
}

// No row gives 0, which cannot be told from a stored 0. The MAX queries in this class add COALESCE
// because an aggregate over no rows returns one row holding NULL.
std::int64_t Database::scalarInt(std::string_view sql, const Params& params) {
    if (server_) {
        const auto r = server_->query(sql, params);
        return r.rows.empty() || r.rows.front().empty() ? 0 : r.rows.front().front().asInt();
    }
    Statement st(conn_->db, sql);
    bindAll(st, params);
    if (!st.step()) return 0;
    return st.column(0).asInt();
}

std::string Database::quoted(std::string_view name) const { return server_ ? server_->quoted(name) : quoteIdent(name); }

std::string Database::tableRef(std::string_view table) const { return server_ ? server_->tableRef(table) : qualified(def(table)); }

std::string Database::entryKey(const TableDef&) const {
    // Every SQLite table numbers its rows: an AutoInc field is that number itself, and in a
    // table without one the number is given max+1 on insert, so it follows the entry order in
    // every table file written so far without a field of its own.
    return "rowid";
}

namespace {

// A field with a single-field index that ignores letter case is sorted the same way, which also
// lets SQLite use that index for the order. NOCASE folds only the ASCII letters: a and A are equal
// to it, č and Č are not.
bool sortsNoCase(const TableDef& d, const std::string& field) {
    for (const auto& idx : indexesOf(d))
        if (idx.noCase && idx.fields.size() == 1 && equalsNoCase(idx.fields[0], field)) return true;
    return false;
}

}  // namespace

// An empty field list stands for the stored fields in the definition's order. Names are looked up
// in the definition and its spelling goes into the SQL; unknown and computed fields are refused,
// since the file has no column for them.
QueryResult Database::orderedRows(std::string_view table, const std::vector<std::string>& fields, const RowOrder& order) {
    if (server_) return server_->orderedRows(table, fields, order);
    const TableDef& d = def(table);
    std::vector<const FieldDef*> wanted;
    if (fields.empty()) {
        wanted = d.storedFields();
    } else {
        for (const auto& name : fields) {
            const FieldDef* f = d.field(name);
            if (!f || f->computed)
                throw StoreError(ErrorCode::NoSuchField, "Polje \"" + name + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, name);
            wanted.push_back(f);
        }
    }
    const char* dir = order.descending ? " DESC" : "";
    std::string sql = "SELECT ";
    for (size_t i = 0; i < wanted.size(); ++i) sql += (i ? ", " : "") + quoteIdent(wanted[i]->name);
    sql += " FROM " + qualified(d) + " ORDER BY ";
    for (const auto& key : order.keys) {
        const FieldDef* f = d.field(key);
        if (!f || f->computed)
            throw StoreError(ErrorCode::NoSuchField, "Polje \"" + key + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, key);
        sql += quoteIdent(f->name) + (sortsNoCase(d, f->name) ? " COLLATE NOCASE" : "") + dir + ", ";
    }
    // The entry key comes last as a tie-breaker, so rows with equal keys keep a fixed order. It
    // takes the same direction: a descending order on ODDAT ends in "rowid DESC", which makes the
    // list the exact reverse of the ascending one and keeps a limit repeatable.
    sql += entryKey(d) + dir;
    if (order.limit) sql += " LIMIT " + std::to_string(*order.limit);
    Statement st(conn_->db, sql);
    QueryResult r;
    for (const FieldDef* f : wanted) r.columns.push_back(f->name);
    while (st.step()) {
        std::vector<Value> row;
        row.reserve(wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) row.push_back(st.column(static_cast<int>(i), wanted[i]->type));
        r.rows.push_back(std::move(row));
    }
    return r;
}

std::int64_t Database::rowCount(std::string_view table) {
    if (server_) return server_->rowCount(table);
    const TableDef& d = def(table);
    Statement st(conn_->db, "SELECT count(*) FROM " + qualified(d));
    st.step();
    return st.column(0).asInt();
}

// A row comes back with one slot per layout field, so a value's index equals the field's index in
// the definition. The slots of computed fields are left at their default, for a data set to fill
// when it reads the row.
std::vector<Database::KeyedRow> Database::browseRows(std::string_view table, const std::string& rangeField, const Value& rangeValue) {
    if (server_) return server_->browseRows(table, rangeField, rangeValue);
    const TableDef& d = def(table);
    std::string sql = "SELECT " + entryKey(d);
    std::vector<int> positions;
    for (size_t i = 0; i < d.fields.size(); ++i) {
        if (d.fields[i].computed) continue;
        sql += ", " + quoteIdent(d.fields[i].name);
        positions.push_back(static_cast<int>(i));
    }
    sql += " FROM " + qualified(d);
    const FieldDef* range = rangeField.empty() ? nullptr : d.field(rangeField);
    if (!rangeField.empty() && (!range || range->computed))
        throw StoreError(ErrorCode::NoSuchField, "Polje \"" + rangeField + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, rangeField);
    if (range) sql += " WHERE " + quoteIdent(range->name) + " = ?1";
    sql += " ORDER BY ";
    for (const auto& f : d.browseOrder) sql += quoteIdent(f) + (sortsNoCase(d, f) ? " COLLATE NOCASE" : "") + ", ";
    sql += entryKey(d);
    Statement st(conn_->db, sql);
    // The value is converted as if it were being stored, so a date given as text compares with the
    // stored form. A null value matches no row at all, because in SQL nothing equals NULL.
    if (range) st.bind(1, normalise(d, *range, rangeValue));
    std::vector<KeyedRow> rows;
    while (st.step()) {
        KeyedRow r;
        r.key = st.column(0).asInt();
        r.values.resize(d.fields.size());
        // Column 0 of the query is the entry key, so stored field k is column k + 1. With fields
        // A, B (computed), C, positions is {0, 2}: column 1 goes to slot 0, column 2 to slot 2,
        // and slot 1 stays untouched.
        for (size_t k = 0; k < positions.size(); ++k)
            r.values[static_cast<size_t>(positions[k])] = st.column(static_cast<int>(k + 1), d.fields[static_cast<size_t>(positions[k])].type);
        rows.push_back(std::move(r));
    }
    return rows;
}

// ---------------------------------------------------------------- checked writes

Value Database::normalise(const TableDef& d, const FieldDef& f, const Value& v) const { return normaliseValue(d, f, v); }

// Turns a value into the type of its field or throws InvalidValue naming field and table. Null
// passes here even for a required field; insertRows and update check that themselves after the
// conversion.
Value normaliseValue(const TableDef& d, const FieldDef& f, const Value& v) {
    if (v.isNull()) return v;
    auto where = [&] { return "polje \"" + f.name + "\" tabele \"" + d.name + "\""; };
    const auto& s = v.storage();
    // Declared to return a Value although it throws, so that a branch can end in "return
    // refuse(...)". The argument continues the word "pričakovan" directly: "o število" gives
    // "pričakovano število" and " datum" gives "pričakovan datum", so the missing or leading space
    // matters.
    auto refuse = [&](const std::string& expected) -> Value {
        throw StoreError(ErrorCode::InvalidValue, "Neveljavna vrednost za " + where() + " (pričakovan" + expected + ").", d.name, f.name);
    };
    switch (f.type) {
        case FieldType::Date: {
            if (auto dt = std::get_if<Date>(&s)) return Value(*dt);
            if (auto ts = std::get_if<DateTime>(&s)) return Value(ts->date);  // a time of day is dropped
            if (auto t = std::get_if<std::string>(&s)) {
                // Blank text, as from a cleared input box, becomes an empty value and not an
                // error. The numeric branches do the same.
                if (trimmed(*t).empty()) return {};
                if (auto p = DateTime::parse(*t)) return Value(p->date);
            }
            return refuse(" datum");
        }
        case FieldType::DateTime: {
            if (auto ts = std::get_if<DateTime>(&s)) return Value(*ts);
            // A plain date is widened with a time part of 0.
            if (auto dt = std::get_if<Date>(&s)) return Value(DateTime{*dt, 0});
            if (auto t = std::get_if<std::string>(&s)) {
                if (trimmed(*t).empty()) return {};
                if (auto p = DateTime::parse(*t)) return Value(*p);
            }
            return refuse(" datum in čas");
        }
        case FieldType::Float:
        case FieldType::Currency: {
            if (auto x = std::get_if<double>(&s)) {
                // NaN and the infinities are stopped here; SQLite would store a NaN as NULL
                // without a word.
                if (!std::isfinite(*x)) return refuse(" končno število");
                return Value(*x);
            }
            if (auto i = std::get_if<std::int64_t>(&s)) return Value(static_cast<double>(*i));
            if (auto t = std::get_if<std::string>(&s)) {
                if (trimmed(*t).empty()) return {};
                if (auto x = parseAmount(*t)) return Value(*x);
            }
            return refuse("o število");
        }
        case FieldType::Integer:
        case FieldType::AutoInc: {
            if (auto i = std::get_if<std::int64_t>(&s)) {
                // The variant holds 64 bits but the field takes 32: 2147483647 passes and
                // 2147483648 is refused, not cut.
                if (*i < INT32_MIN || *i > INT32_MAX) return refuse("o celo število v 32 bitih");
                return Value(static_cast<long long>(*i));
            }
            if (auto x = std::get_if<double>(&s)) {
                // Whole numbers alone are taken over: 12.0 becomes 12 and 12.5 is refused, not
                // rounded. NaN fails the comparison with its own floor, and an infinity fails the
                // range test.
                if (std::floor(*x) == *x && *x >= INT32_MIN && *x <= INT32_MAX) return Value(static_cast<long long>(*x));
                return refuse("o celo število");
            }
            if (auto t = std::get_if<std::string>(&s)) {
                if (trimmed(*t).empty()) return {};
                if (auto x = parseAmount(*t); x && std::floor(*x) == *x && *x >= INT32_MIN && *x <= INT32_MAX)
                    return Value(static_cast<long long>(*x));
            }
            return refuse("o celo število");
        }
        case FieldType::Boolean: {
            if (auto b = std::get_if<bool>(&s)) return Value(*b);
            // The numbers 0 and 1 are accepted as no and yes; 2 is refused, and so is text such as
            // "da".
            if (auto i = std::get_if<std::int64_t>(&s); i && (*i == 0 || *i == 1)) return Value(*i == 1);
            return refuse(" da/ne");
        }
        case FieldType::Text: {
            auto t = std::get_if<std::string>(&s);
            if (!t) return refuse(" besedilo");
            // The width is compared with utf8Length and not with the size in bytes: "čas" takes
            // four bytes but has three characters and fits a width of 3.
            if (utf8Length(*t) > static_cast<size_t>(f.width))
                throw StoreError(ErrorCode::TextTooLong,
                                 "Besedilo za " + where() + " je predolgo: največ " + countText(f.width, Characters) + ", podanih " +
                                     std::to_string(utf8Length(*t)) + ".",
                                 d.name, f.name);
            return v;
        }
        case FieldType::Memo:
            if (std::holds_alternative<std::string>(s)) return v;
            return refuse(" besedilo");
        case FieldType::Blob:
            if (auto t = std::get_if<std::string>(&s)) return Value(Blob(t->begin(), t->end()));
            if (std::holds_alternative<Blob>(s)) return v;
            return refuse("i binarni podatki");
    }
    return v;
}

namespace {

// Replaces SQLite's constraint message with one that names table, field or index in the user's
// language. Other errors keep their code and text and gain the table name. It does not return.
[[noreturn]] void rethrowWithNames(const StoreError& e, const TableDef& d) {
    if (e.code() == ErrorCode::KeyViolation) {
        // "UNIQUE constraint failed: ZOBREST.ODDAT" -> the index on that field
        std::string msg = e.what();
        std::string index = "primarni ključ";
        const auto dot = msg.rfind('.');
        if (dot != std::string::npos) {
            const std::string fieldName = trimmed(msg.substr(dot + 1));
            // For "UNIQUE constraint failed: ZOBREST.ODDAT" the text after the last dot is ODDAT,
            // and the unique index on that single field gives the name. Without a match the label
            // for the primary key stays.
            for (const auto& idx : indexesOf(d))
                if (idx.unique && idx.fields.size() == 1 && equalsNoCase(idx.fields[0], fieldName)) index = idx.name;
        }
        throw StoreError(ErrorCode::KeyViolation, "Podvojena vrednost v enoličnem indeksu \"" + index + "\" tabele \"" + d.name + "\".", d.name,
                         {}, index);
    }
    if (e.code() == ErrorCode::RequiredField) {
        const std::string msg = e.what();
        const auto dot = msg.rfind('.');
        const std::string fieldName = dot == std::string::npos ? std::string() : trimmed(msg.substr(dot + 1));
        throw StoreError(ErrorCode::RequiredField, "Polje \"" + fieldName + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, fieldName);
    }
    throw StoreError(e.code(), std::string(e.what()) + " (tabela \"" + d.name + "\")", d.name);
}

}  // namespace

// Goes through insertRows so that one row gets the same checks as many. The number is read from
// this connection, so an insert by another workstation in the meantime does not affect it.
std::int64_t Database::insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values) {
    if (server_) return server_->insert(table, values);
    const TableDef& d = def(table);
    std::vector<std::string> fields;
    std::vector<Value> row;
    for (const auto& [name, value] : values) {
        fields.push_back(name);
        row.push_back(value);
    }
    insertRows(d.name, fields, {row});
    return sqlite3_last_insert_rowid(conn_->db);
}

// Checks come in three stages before the file is touched: the field names, the required fields
// missing from the list, then the values of the rows. A bad value in the last row is thus found
// before the first row is written.
void Database::insertRows(std::string_view table, const std::vector<std::string>& fields, const std::vector<std::vector<Value>>& rows) {
    if (server_) return server_->insertRows(table, fields, rows);
    const TableDef& d = def(table);
    std::vector<const FieldDef*> fdefs;
    for (const auto& name : fields) {
        const FieldDef* f = d.field(name);
        if (!f || f->computed)
            throw StoreError(ErrorCode::NoSuchField, "Polje \"" + name + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, name);
        fdefs.push_back(f);
    }
    for (const FieldDef* f : d.storedFields()) {
        if (!f->required) continue;
        // A required field left out of the list would be null in each row, so it is refused here
        // once, before the values are looked at.
        if (std::find(fdefs.begin(), fdefs.end(), f) == fdefs.end())
            throw StoreError(ErrorCode::RequiredField, "Polje \"" + f->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, f->name);
    }
    std::string sql = "INSERT INTO " + qualified(d) + " (";
    std::string marks;
    for (size_t i = 0; i < fdefs.size(); ++i) {
        sql += (i ? ", " : "") + quoteIdent(fdefs[i]->name);
        marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql += fields.empty() ? ") VALUES (" : ") VALUES (";
    // SQL has no insert with an empty column list, so a row without given values needs the DEFAULT
    // VALUES form.
    if (fields.empty()) sql = "INSERT INTO " + qualified(d) + " DEFAULT VALUES";
    else sql += marks + ")";

    // Validate everything before the first row is written.
    std::vector<std::vector<Value>> norm;
    norm.reserve(rows.size());
    for (const auto& row : rows) {
        if (row.size() != fdefs.size()) throw StoreError(ErrorCode::General, "Število vrednosti se ne ujema s številom polj.", d.name);
        std::vector<Value> r;
        r.reserve(row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            Value v = normalise(d, *fdefs[i], row[i]);
            // stored as text anyway; as a string it can be bound without a copy
            if (auto day = v.asDateIfDate()) v = Value(day->toIso());
            else if (auto stamp = std::get_if<DateTime>(&v.storage())) v = Value(stamp->toIso());
            // Tested on the converted value, not on the one passed in, because the conversion can
            // turn blank text into an empty value.
            if (v.isNull() && fdefs[i]->required)
                throw StoreError(ErrorCode::RequiredField, "Polje \"" + fdefs[i]->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name,
                                 fdefs[i]->name);
            r.push_back(std::move(v));
        }
        norm.push_back(std::move(r));
    }
    transaction([&] {
        Statement st(conn_->db, sql);
        for (const auto& r : norm) {
            // norm is not changed again and outlives the statement, so the bound texts stay in
            // place while the row is being written.
            for (size_t i = 0; i < r.size(); ++i) st.bind(static_cast<int>(i + 1), r[i], false);
            try {
                st.step();
            } catch (const StoreError& e) {
                rethrowWithNames(e, d);
            }
            st.reset(false);  // every parameter is bound again for the next row
        }
    });
}

// Writes just the fields passed in. An empty list does nothing, and an entry key that no longer
// exists changes no row and raises no error; a caller that must know has to read the row first.
void Database::update(std::string_view table, RowKey rowId, const std::vector<std::pair<std::string, Value>>& values) {
    if (server_) return server_->update(table, rowId, values);
    const TableDef& d = def(table);
    if (values.empty()) return;
    std::string sql = "UPDATE " + qualified(d) + " SET ";
    std::vector<Value> norm;
    for (size_t i = 0; i < values.size(); ++i) {
        const FieldDef* f = d.field(values[i].first);
        if (!f || f->computed)
            throw StoreError(ErrorCode::NoSuchField, "Polje \"" + values[i].first + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name,
                             values[i].first);
        Value v = normalise(d, *f, values[i].second);
        // An AutoInc field is refused as null here even when it is not marked required. On insert
        // a null asks SQLite for the next number, but an existing row cannot give up the number
        // that identifies it.
        if (v.isNull() && (f->required || f->type == FieldType::AutoInc))
            throw StoreError(ErrorCode::RequiredField, "Polje \"" + f->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, f->name);
        sql += (i ? ", " : "") + quoteIdent(f->name) + " = ?" + std::to_string(i + 1);
        norm.push_back(std::move(v));
    }
    // The entry key takes the parameter after the last value: with two fields they are ?1 and ?2
    // and the key is ?3, matching the bind order below.
    sql += " WHERE " + entryKey(d) + " = ?" + std::to_string(values.size() + 1);
    transaction([&] {
        Statement st(conn_->db, sql);
        for (size_t i = 0; i < norm.size(); ++i) st.bind(static_cast<int>(i + 1), norm[i]);
        st.bind(static_cast<int>(norm.size() + 1), Value(static_cast<long long>(rowId)));
        try {
            st.step();
        } catch (const StoreError& e) {
            rethrowWithNames(e, d);
        }
    });
}

// A key without a row deletes nothing and is not reported.
void Database::remove(std::string_view table, RowKey rowId) {
    if (server_) return server_->remove(table, rowId);
    const TableDef& d = def(table);
    exec("DELETE FROM " + qualified(d) + " WHERE " + entryKey(d) + " = :r", {{"r", Value(static_cast<long long>(rowId))}});
}

// Values come in the order of storedFields(), without slots for computed fields, so their indexes
// can differ from those of browseRows. When found is false the result is empty.
std::vector<Value> Database::readRow(std::string_view table, RowKey rowId, bool& found) {
    if (server_) return server_->readRow(table, rowId, found);
    const TableDef& d = def(table);
    const auto fields = d.storedFields();
    std::string sql = "SELECT ";
    for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + quoteIdent(fields[i]->name);
    sql += " FROM " + qualified(d) + " WHERE " + entryKey(d) + " = ?1";
    Statement st(conn_->db, sql);
    st.bind(1, Value(static_cast<long long>(rowId)));
    std::vector<Value> row;
    found = st.step();
    if (found)
        for (size_t i = 0; i < fields.size(); ++i) row.push_back(st.column(static_cast<int>(i), fields[i]->type));
    return row;
}

// ---------------------------------------------------------------- transactions

void Database::begin() {
    if (server_) return server_->begin();
    // Only the outermost begin talks to SQLite; inner ones just raise the depth. If BEGIN fails,
    // the throw comes before the depth is raised, so the object stays outside a transaction and
    // needs no rollback.
    if (txDepth_ == 0) {
        // IMMEDIATE: the write locks of every table are taken at once, so two workstations
        // cannot deadlock half-way through a multi-table write.
        if (sqlite3_exec(conn_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errcode(conn_->db), "Transakcije ni mogoče začeti");
        txFailed_ = false;
    }
    ++txDepth_;
}

void Database::commit() {
    if (server_) return server_->commit();
    // Reached when an inner step has rolled back, which ends every level at once. The outer commit
    // then throws, so its caller does not take undone work for saved.
    if (txDepth_ == 0) throw StoreError(ErrorCode::General, "Transakcija je bila že preklicana.");
    // After two begins the first commit only takes the depth from 2 to 1; the second brings it to
    // 0 and writes. The depth is already 0 when COMMIT runs, so after a failure the object is
    // outside a transaction and a further rollback() does nothing.
    if (--txDepth_ > 0) return;
    if (sqlite3_exec(conn_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The reason is taken before anything else runs: a rollback after SQLite has already
        // rolled back (a full disk does that) would put its own "no transaction" in its place.
        const int rc = sqlite3_extended_errcode(conn_->db);
        const std::string why = sqliteMessage(conn_->db);
        // Autocommit being on means SQLite has already ended the transaction itself. Otherwise it
        // is still open, for example after a busy COMMIT, and would keep its locks if it were not
        // rolled back here.
        if (!sqlite3_get_autocommit(conn_->db)) sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        failWith(rc, "Transakcije ni mogoče potrditi", why);
    }
}

void Database::rollback() {
    if (server_) return server_->rollback();
    if (txDepth_ == 0) return;
    // Drops to 0 whatever the nesting, since SQLite has one transaction for all levels. Later
    // calls from outer levels find 0 and return.
    txDepth_ = 0;
    sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------- locks

LockFile& Database::semaphoreLocks() {
    if (server_) throw StoreError(ErrorCode::General, NotOnServerText);
    if (kind_ == DatabaseKind::Memory) throw StoreError(ErrorCode::General, "Baza v pomnilniku nima zaklepov.");
    // Made on first use and kept for the life of the database, because lockSemaphore and
    // unlockSemaphore have to work on the same holder.
    if (!semaphores_) semaphores_ = std::make_unique<LockFile>(directory_);
    return *semaphores_;
}

bool Database::lockSemaphore(int number) {
    if (server_) return server_->lockSemaphore(number);
    return semaphoreLocks().tryLock(LockFile::semaphoreOffset(number), true);
}

void Database::unlockSemaphore(int number) {
    if (server_) return server_->unlockSemaphore(number);
    semaphoreLocks().unlock(LockFile::semaphoreOffset(number));
}

ServerDatabase& Database::tableLockSession() {
    if (!server_) throw StoreError(ErrorCode::General, "Baza ni na strežniku.");
    // One additional session, opened on first use and shared by the callers of this method. It is
    // separate from the one that runs exec and query, so table locks and ordinary work do not
    // share a session.
    if (!tableLocks_) tableLocks_ = server_->another();
    return *tableLocks_;
}

// Unlike tableLockSession this opens a new session on each call, and the caller owns it. Two
// cursors therefore do not share record locks or transactions.
std::unique_ptr<ServerDatabase> Database::newRecordLockSession() const {
    if (!server_) throw StoreError(ErrorCode::General, "Baza ni na strežniku.");
    return server_->another();
}

SessionSettings& Database::session() { return server_ ? server_->session() : session_; }

bool Database::inTransaction() const { return server_ ? server_->inTransaction() : txDepth_ > 0; }

std::unique_ptr<Database> Database::openServer(const std::string& address, const std::string& schema) {
    auto server = ServerDatabase::connect(address, schema);
    // Run at each opening and before the Database exists, so a failure here leaves nothing
    // half-built behind.
    server->createSchema();
    auto db = std::unique_ptr<Database>(new Database({}, DatabaseKind::Shared, std::move(server)));
    return db;
}

std::unique_ptr<Database> Database::openAgain() const {
    if (server_) return std::unique_ptr<Database>(new Database({}, kind_, server_->another()));
    // An in-memory database belongs to its one connection; a second opening would show a
    // different, empty one.
    if (kind_ == DatabaseKind::Memory) throw StoreError(ErrorCode::General, "Baze v pomnilniku ni mogoče odpreti znova.");
    return open(directory_, kind_);
}

// Leaves the SQLite connection unopened. Members that use conn_->db must therefore turn to server_
// first, as the ones above do.
Database::Database(fs::path directory, DatabaseKind kind, std::unique_ptr<ServerDatabase> server)
    : directory_(std::move(directory)), kind_(kind), conn_(std::make_unique<Connection>()), server_(std::move(server)) {}

Database::ExclusiveAccess::ExclusiveAccess(ServerDatabase& server, std::string table) : server_(&server), table_(std::move(table)) {}

// Null means that this kind of database has no lock file: on a server sessions hold the locks, and
// a memory database has no other users. Callers must test for it.
std::unique_ptr<LockFile> Database::newLockHolder() const {
    if (server_) return nullptr;
    if (kind_ == DatabaseKind::Memory) return nullptr;
    return std::make_unique<LockFile>(directory_);
}

Database::ExclusiveAccess::ExclusiveAccess(std::unique_ptr<LockFile> lock, std::int64_t offset) : lock_(std::move(lock)), offset_(offset) {}

// Exclusive access lasts as long as this object. The server variant keeps a plain pointer to the
// session, so it has to be destroyed before its Database.
Database::ExclusiveAccess::~ExclusiveAccess() {
    if (server_) {
        try {
            server_->releaseTableToItself(table_);
        } catch (...) {
            // a session that is gone holds nothing any more
        }
        return;
    }
    lock_->unlock(offset_);
}

// The caller must keep the returned object for as long as the table has to be its own; dropping it
// releases the lock. Null comes back for a memory database and means there is nothing to lock, not
// a refusal: a table in use elsewhere throws AccessDenied.
std::unique_ptr<Database::ExclusiveAccess> Database::lockExclusive(std::string_view table) {
    if (server_) {
        server_->needTableToItself(def(table).name);
        return std::unique_ptr<ExclusiveAccess>(new ExclusiveAccess(*server_, def(table).name));
    }
    const TableDef& d = def(table);
    auto holder = newLockHolder();
    if (!holder) return nullptr;
    const auto off = LockFile::tableOffset(d.name);
    // The attempt is made once, so a table open elsewhere is reported straight away. The holder is
    // moved into the result only after success; on a throw it is destroyed with this call.
    if (!holder->tryLock(off, true))
        throw StoreError(ErrorCode::AccessDenied, "Tabela \"" + d.name + "\" je odprta drugje; izključen dostop ni mogoč.", d.name);
    return std::unique_ptr<ExclusiveAccess>(new ExclusiveAccess(std::move(holder), off));
}

}  // namespace orv::store
