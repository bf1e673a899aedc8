/*
 * Writes the tables of one database into a zip archive with a manifest, and puts such an archive
 * back. backupDatabase copies the tables into a scratch folder, zips that folder under a temporary
 * name and renames the result. A restore has two steps: prepare checks the archive and unpacks it
 * into a staging folder without touching the live tables; commit (for a folder) or commitInto (for
 * a server) then locks the tables, writes a safety copy through backupDatabase and only after that
 * replaces them.
 */
#include "store/Backup.h"
#include "core/ErrorText.h"

#include "core/Constants.h"
#include "core/Text.h"
#include "store/Database.h"
#include "store/FileCopy.h"
#include "store/ScratchNames.h"
#include "store/ServerDatabase.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"
#include "store/StoreError.h"

#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

// A table file of ours is far smaller; an archive entry that claims more is not one of ours
// and would only fill the disk of the database.
constexpr zip_uint64_t MaxTableBytes = zip_uint64_t{2} << 30;
// Room left on the database's disk after a restore has unpacked, for the tables to keep working.
constexpr zip_uint64_t SpareBytes = zip_uint64_t{16} << 20;
// The manifest is read whole into memory, so its limit is far lower than that of a table, which is
// streamed to disk.
constexpr std::size_t MaxManifestBytes = 64 * 1024;
// What a backup being written has beside its file: ".<file>.tabele-<owner>" (the snapshots) and
// ".<file>.nova-<owner>" (the archive before its rename, and libzip's own temporary file).
constexpr const char* ScratchTablesStem = ".tabele";
constexpr const char* ScratchArchiveStem = ".nova";
// How long a backup waits, in all, for writers of other workstations to let it read.
constexpr int SnapshotWaitMs = 30000;

// The time uses hyphens and no colons because the text becomes part of a file name. For 3 February
// 2024 and 32709 seconds it gives "3.2.2024 ob 9-05-09": 32709 / 3600 is 9, 32709 / 60 % 60 is 5
// and 32709 % 60 is 9.
std::string stampText(const DateTime& at) {
    char buf[64];
    const int s = at.secondsOfDay;
    std::snprintf(buf, sizeof buf, "%d.%d.%d ob %d-%02d-%02d", at.date.day(), at.date.month(), at.date.year(), s / 3600, s / 60 % 60, s % 60);
    return buf;
}

const char* prefixOf(DatabaseKind kind) { return kind == DatabaseKind::Shared ? SharedBackupPrefix : WorkingBackupPrefix; }

std::string kindText(DatabaseKind kind) { return std::string(databaseName(kind)); }

std::string describe(DatabaseKind kind) { return kind == DatabaseKind::Shared ? "skupnih podatkov" : "delovnih podatkov"; }

// A folder that goes with everything in it when the object does.
struct ScratchDir {
    fs::path path;
    // Starts from an empty folder: whatever lies under the path is removed first. The result of
    // the removal is overwritten by that of the creation, so only a failed creation throws.
    explicit ScratchDir(fs::path p) : path(std::move(p)) {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::create_directories(path, ec);
        if (ec) throw BackupError("Ne morem ustvariti " + path.string() + " (" + explainSystemError(ec.value()) + ")");
    }
    // The error_code form does not throw for file system errors, which matters because this also
    // runs while a BackupError is unwinding.
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// ".<what>-<host>-<pid>-<n>": a process killed while it is there leaves it to the next one
// working in that folder (removeAbandoned).
fs::path uniqueBeside(const fs::path& dir, const std::string& what) { return dir / ("." + what + "-" + ownerTag()); }

void fsyncFile(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Copies the attached table `schema` of src into the new file dest with SQLite's online backup;
// inside the caller's read transaction the copy is of that one moment.
void snapshotTable(sqlite3* src, const std::string& schema, const fs::path& dest) {
    sqlite3* out = nullptr;
    // SQLite can hand back a handle even when opening fails. The message is read from it before it
    // is closed, and closing a null handle does nothing.
    if (sqlite3_open_v2(dest.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string msg = out ? sqlite3_errmsg(out) : "sqlite";
        sqlite3_close(out);
        throw BackupError("Datoteke " + dest.string() + " ni mogoče ustvariti: " + msg);
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{out};
    // The copy is a scratch file that a failed backup throws away, so it needs neither a rollback
    // journal nor syncing of its own.
    exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
    sqlite3_backup* b = sqlite3_backup_init(out, "main", src, schema.c_str());
    if (!b) throw BackupError("Tabele \"" + schema + "\" ni mogoče kopirati: " + sqlite3_errmsg(out));
    // The argument -1 copies all pages in a single step. The finish call must follow even a failed
    // step, since it frees the backup object.
    int rc = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    // SQLITE_DONE only says that the last page was reached, so the result of finish then decides.
    // After a failed step the code of the step is kept, as it names the cause.
    if (rc == SQLITE_DONE) rc = finish;
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw BackupError("Tabele \"" + schema + "\" ni mogoče kopirati: " + sqlite3_errstr(rc) + (rc == SQLITE_BUSY ? " (tabelo ima zaklenjeno drug program)" : ""));
}

// One read transaction over every given table: the first SELECT of each takes its shared
// lock, and none is released until the end. A writer of another workstation that is half-way
// through a commit over several files holds some of them; rather than wait on it while
// holding others (which would stop it), the attempt is given up and made again shortly.
class ReadSnapshot {
public:
    ReadSnapshot(sqlite3* db, const std::vector<std::string>& schemas) : db_(db) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(SnapshotWaitMs);
        // The short timeout makes a single locked table fail after about 200 ms, so the locks
        // already gained are given back quickly. The overall patience is in the deadline of 30
        // seconds, checked after each failed attempt.
        sqlite3_busy_timeout(db_, 200);
        for (;;) {
            std::string failure;
            // A plain BEGIN is deferred and locks nothing yet; the SELECTs below take the locks
            // one table after another.
            if (exec(db_, "BEGIN") == SQLITE_OK) {
                bool ok = true;
                for (const auto& s : schemas) {
                    sqlite3_stmt* st = nullptr;
                    // Counting sqlite_master has to read the file, which takes the shared lock,
                    // and it yields one row even for an empty schema. Anything but SQLITE_ROW is
                    // therefore a failure.
                    const std::string sql = "SELECT count(*) FROM " + quoteIdent(s) + ".sqlite_master";
                    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
                    if (rc == SQLITE_OK) rc = sqlite3_step(st);
                    sqlite3_finalize(st);
                    if (rc != SQLITE_ROW) {
                        ok = false;
                        failure = sqlite3_errmsg(db_);
                        // The mask reduces an extended code to its primary one:
                        // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. Errors
                        // other than busy or locked are marked with a prefix, because waiting
                        // would not cure them and the loop should end at once.
                        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) failure = "__hard__" + failure;
                        break;
                    }
                }
                if (ok) {
                    open_ = true;
                    return;
                }
                // This releases the shared locks gained so far, so that a writer waiting for them
                // can finish before the next attempt.
                exec(db_, "ROLLBACK");
            } else {
                failure = sqlite3_errmsg(db_);
            }
            if (failure.rfind("__hard__", 0) == 0 || std::chrono::steady_clock::now() >= until) {
                // The destructor does not run when a constructor throws, so the normal timeout is
                // put back here by hand. The eight characters of the marker are cut off before the
                // text reaches the user.
                sqlite3_busy_timeout(db_, 10000);
                if (failure.rfind("__hard__", 0) == 0) failure = failure.substr(8);
                throw BackupError("Tabel ni mogoče prebrati: " + failure);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // Nothing was written in the transaction, so rolling it back merely ends the read and frees
    // the locks. The connection belongs to the caller and gets its longer timeout back.
    ~ReadSnapshot() {
        if (open_) exec(db_, "ROLLBACK");
        sqlite3_busy_timeout(db_, 10000);
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite3* db_;
    bool open_ = false;
};

// Writes one key=value line per item, with the table names joined by commas, in the form that
// parseManifest reads. Two tables A and B give "Tabele=A,B".
std::string manifestText(const BackupManifest& m) {
    std::string t = "[Varnostna kopija]\n";
    t += "Opis=" + m.description + "\n";
    t += "Baza=" + kindText(m.kind) + "\n";
    t += "Tabele=";
    for (size_t i = 0; i < m.tables.size(); ++i) t += (i ? "," : "") + m.tables[i];
    t += "\nVerzija=" + m.programVersion + "\n";
    t += "Ustvarjena=" + m.created + "\n";
    return t;
}

// A line is cut at its first '=', so a value may itself contain one. Section headings, lines
// without '=' and unknown keys are skipped. The database and at least one table are required,
// while description, version and creation time may be missing.
BackupManifest parseManifest(const std::string& text) {
    BackupManifest m;
    bool haveKind = false, haveTables = false;
    for (const auto& raw : split(text, '\n')) {
        const std::string line = trimmed(raw);
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '[' || eq == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        if (equalsNoCase(key, "Opis")) m.description = value;
        else if (equalsNoCase(key, "Verzija")) m.programVersion = value;
        else if (equalsNoCase(key, "Ustvarjena")) m.created = value;
        else if (equalsNoCase(key, "Baza")) {
            if (equalsNoCase(value, databaseName(DatabaseKind::Working))) m.kind = DatabaseKind::Working;
            else if (equalsNoCase(value, databaseName(DatabaseKind::Shared))) m.kind = DatabaseKind::Shared;
            else throw BackupError("Varnostna kopija je za neznano bazo \"" + value + "\".");
            haveKind = true;
        } else if (equalsNoCase(key, "Tabele")) {
            // Empty pieces are dropped, so "A, ,B" gives the two tables A and B.
            for (const auto& t : split(value, ','))
                if (!trimmed(t).empty()) m.tables.push_back(trimmed(t));
            haveTables = true;
        }
    }
    if (!haveKind || !haveTables || m.tables.empty()) throw BackupError("Opis varnostne kopije (manifest.txt) je nepopoln.");
    return m;
}

struct Archive {
    zip_t* za = nullptr;
    explicit Archive(const fs::path& file) {
        int err = 0;
        // The archive is opened for reading only, with libzip's additional consistency checks. On
        // failure there is no archive to ask for a message, so the text is made from the bare
        // error code and copied before zip_error_fini frees it.
        za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!za) {
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            const std::string why = zip_error_strerror(&e);
            zip_error_fini(&e);
            throw BackupError("Datoteka " + file.filename().string() + " ni veljavna varnostna kopija (" + why + ").");
        }
    }
    ~Archive() {
        // Discarding closes the archive without writing anything back.
        if (za) zip_discard(za);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Gives the index of the entry, or a negative number when there is none. Upper and lower case
    // are treated alike.
    zip_int64_t find(const std::string& name) const { return zip_name_locate(za, name.c_str(), ZIP_FL_NOCASE); }

    // Reads one entry whole into out (a file) or text; libzip checks the entry's CRC at its end.
    void extract(zip_int64_t index, const std::string& name, std::FILE* out, std::string* text, zip_uint64_t limit) const {
        zip_stat_t st;
        zip_stat_init(&st);
        // The declared size must be known and within the limit before the first byte is read; the
        // loop below then holds the data to that size.
        if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > limit)
            throw BackupError("Zapis \"" + name + "\" v varnostni kopiji ni veljaven.");
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0);
        if (!f) throw BackupError("Zapisa \"" + name + "\" v varnostni kopiji ni mogoče brati: " + zip_strerror(za));
        struct Closer {
            zip_file_t* f;
            ~Closer() { zip_fclose(f); }
        } closer{f};
        std::vector<char> buf(1 << 16);
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
            if (n < 0) throw BackupError("Zapis \"" + name + "\" v varnostni kopiji je poškodovan (" + zip_file_strerror(f) + ").");
            if (n == 0) break;
            total += static_cast<zip_uint64_t>(n);
            // An entry that inflates past what it declared is lying about its size: no byte more goes to disk.
            if (total > limit || total > st.size) throw BackupError("Zapis \"" + name + "\" v varnostni kopiji ni veljaven: je večji, kot pove arhiv.");
            // A short write is an error at once, since the file would lack bytes even if later
            // writes succeeded.
            if (out && std::fwrite(buf.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n))
                throw BackupError("Zapisa \"" + name + "\" ni mogoče razpakirati: disk je poln ali nedostopen.");
            if (text) text->append(buf.data(), static_cast<size_t>(n));
        }
        // Too much data was stopped inside the loop, so a difference here means that the entry
        // ended early.
        if (total != st.size) throw BackupError("Zapis \"" + name + "\" v varnostni kopiji je okrnjen.");
    }
};

// An archive without the manifest entry is refused as not made by this program, before anything
// else in it is looked at.
BackupManifest manifestOf(const Archive& a, const fs::path& file) {
    const zip_int64_t idx = a.find(BackupManifestName);
    if (idx < 0) throw BackupError("Datoteka " + file.filename().string() + " ni varnostna kopija tega programa (manjka manifest.txt).");
    std::string text;
    a.extract(idx, BackupManifestName, nullptr, &text, MaxManifestBytes);
    return parseManifest(text);
}

}  // namespace

std::string backupFileName(DatabaseKind kind, const DateTime& at) { return std::string(prefixOf(kind)) + " " + stampText(at) + ".bkp"; }

// The name keeps the ordinary prefix of its kind, so backupKindFromName recognises a safety copy
// and it can be restored like any other backup.
std::string safetyBackupFileName(DatabaseKind kind, const DateTime& at) {
    return std::string(prefixOf(kind)) + " pred obnovo " + stampText(at) + ".bkp";
}

std::optional<DatabaseKind> backupKindFromName(const fs::path& file) {
    const std::string name = file.filename().string();
    const bool working = name.find(WorkingBackupPrefix) != std::string::npos;
    const bool shared = name.find(SharedBackupPrefix) != std::string::npos;
    // The two flags are equal when the name holds neither prefix or both. In either case the kind
    // is undecided and the result is nullopt.
    if (working == shared) return std::nullopt;
    return working ? DatabaseKind::Working : DatabaseKind::Shared;
}

// Throws for in-memory tables and for a database in the middle of a transaction. With
// keepUnreadable a damaged table is copied byte for byte instead of stopping the backup. The
// returned manifest is the one stored in the archive.
BackupManifest backupDatabase(Database& db, const fs::path& file, const std::string& description, const DateTime& created, bool keepUnreadable) {
    if (db.kind() == DatabaseKind::Memory) throw BackupError("Začasnih tabel ni mogoče shraniti.");
    if (db.inTransaction()) throw BackupError("Baza je sredi spremembe; varnostne kopije zdaj ni mogoče narediti.");
    BackupManifest m;
    m.description = description;
    m.kind = db.kind();
    m.programVersion = AppVersion;
    m.created = created.toIso();

    // A table that neither exists nor is damaged goes into neither list, so the manifest names
    // only tables that are there.
    std::vector<std::string> readable, raw;
    for (const TableDef* d : tablesOf(db.kind())) {
        // A table that cannot be read is not left out silently: a copy without it is no copy of the database.
        if (const auto why = db.accessProblem(d->name)) throw BackupError(*why);
        if (db.tableExists(d->name)) readable.push_back(d->name);
        else if (db.isDamaged(d->name)) {
            if (!keepUnreadable) throw BackupError("Datoteka tabele \"" + d->name + "\" je poškodovana.");
            raw.push_back(d->name);
        }
    }
    // A bare file name has an empty parent path and means the current folder. The scratch folder
    // and the temporary archive lie beside the target, which keeps the final rename within one
    // folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    removeAbandoned(folder, {std::string(".bkp") + ScratchTablesStem + "-", std::string(".bkp") + ScratchArchiveStem + "-"});
    ScratchDir scratch(uniqueBeside(folder, file.filename().string() + ScratchTablesStem));
    if (ServerDatabase* server = ConnectionAccess::server(db)) {
        // From a server each table is written as the table file a folder would hold, all from
        // one snapshot, so the archive restores into a folder as well as onto a server.
        auto copy = Database::open(scratch.path, db.kind(), true);
        try {
            server->readSnapshot([&] {
                for (const auto& t : readable) {
                    std::vector<std::string> fields;
                    for (const FieldDef* f : db.def(t).storedFields()) fields.push_back(f->name);
                    copy->insertRows(t, fields, server->orderedRows(t, fields, {}).rows);
                    // Carries the automatic number counter over as well, since the rows alone do
                    // not show numbers already given to records deleted since.
                    copy->continueAutoIncAfter(t, server->autoIncCounter(t));
                }
            });
            copy->createSharedIndexes();
        } catch (const StoreError& e) {
            throw BackupError(std::string("Skupne baze na strežniku ni mogoče prebrati: ") + e.what());
        }
    } else {
        // The snapshot ends with this block, so the shared locks last only while the tables are
        // copied and not during the slower compression.
        ReadSnapshot snapshot(ConnectionAccess::handle(db), readable);
        for (const auto& t : readable) {
            try {
                snapshotTable(ConnectionAccess::handle(db), t, scratch.path / (t + ".dat"));
            } catch (const BackupError&) {
                // A table that fails here stays in readable and joins raw too. The byte copy below
                // then overwrites its partial snapshot.
                if (!keepUnreadable) throw;
                raw.push_back(t);
            }
        }
    }
    for (const auto& t : raw) {
        std::error_code ec;
        fs::copy_file(tableFileOf(db, t), scratch.path / (t + ".dat"), fs::copy_options::overwrite_existing, ec);
        if (ec) throw BackupError("Datoteke tabele \"" + t + "\" ni mogoče kopirati: " + explainSystemError(ec.value()));
    }
    // Going through the definitions gives the manifest a fixed table order and lists a table once
    // even when it is in both lists.
    for (const TableDef* d : tablesOf(db.kind()))
        if (std::find(readable.begin(), readable.end(), d->name) != readable.end() || std::find(raw.begin(), raw.end(), d->name) != raw.end())
            m.tables.push_back(d->name);

    const std::string manifest = manifestText(m);
    const fs::path temp = uniqueBeside(folder, file.filename().string() + ScratchArchiveStem);
    int err = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw BackupError("Datoteke " + file.string() + " ni mogoče ustvariti.");
    // The message is taken before zip_discard frees the archive it comes from. The lambda ends in
    // a throw, so code after a call to it can rely on its source or index being valid.
    auto fail = [&](const std::string& what) {
        const std::string why = what + ": " + zip_strerror(za);
        zip_discard(za);
        std::error_code ec;
        fs::remove(temp, ec);
        throw BackupError(why);
    };
    for (const auto& t : m.tables) {
        // libzip notes only the path here and reads the file during zip_close, so the scratch
        // folder must live until then.
        zip_source_t* src = zip_source_file(za, (scratch.path / (t + ".dat")).c_str(), 0, -1);
        if (!src) fail("Tabele \"" + t + "\" ni mogoče dodati");
        const zip_int64_t idx = zip_file_add(za, (t + ".dat").c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // The archive takes over a source only when adding it succeeds; after a failure it
            // still belongs to this code and must be freed.
            zip_source_free(src);
            fail("Tabele \"" + t + "\" ni mogoče dodati");
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, BackupCompressionLevel);
    }
    // The final 0 means that libzip does not take ownership of the bytes, so the manifest string
    // must stay alive and unchanged until zip_close.
    zip_source_t* ms = zip_source_buffer(za, manifest.data(), manifest.size(), 0);
    if (!ms) fail("Opisa ni mogoče dodati");
    const zip_int64_t midx = zip_file_add(za, BackupManifestName, ms, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (midx < 0) {
        zip_source_free(ms);
        fail("Opisa ni mogoče dodati");
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(midx), ZIP_CM_DEFLATE, BackupCompressionLevel);
    // A zip comment has a 16-bit length, so at most 65535 bytes of the description are stored
    // here. The manifest holds the full text.
    zip_set_archive_comment(za, description.data(), static_cast<zip_uint16_t>(std::min<size_t>(description.size(), 0xFFFF)));
    // The compression and writing happen in this call. When it fails the archive handle is still
    // valid, which lets fail read the error and discard it.
    if (zip_close(za) != 0) fail("Varnostne kopije ni mogoče zapisati");
    // The data is flushed before the rename, so that the final name is not given to an archive
    // still waiting in the system's cache.
    fsyncFile(temp);
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw BackupError("Datoteke " + file.string() + " ni mogoče zapisati: " + explainSystemError(ec.value()));
    }
    return m;
}

BackupManifest readBackupManifest(const fs::path& archive) {
    const Archive a(archive);
    return manifestOf(a, archive);
}

// The checks run from cheap to costly: file name, manifest, entry list, free space, and last the
// unpacked tables. The staging folder is created only once the archive itself has passed. The kind
// asked for must match both the file name and the manifest.
std::unique_ptr<PreparedRestore> PreparedRestore::prepare(const fs::path& archive, const fs::path& directory, DatabaseKind kind) {
    const std::optional<DatabaseKind> named = backupKindFromName(archive);
    if (!named)
        throw BackupError("Ime datoteke " + archive.filename().string() + " ne pove, katere podatke hrani (\"" + WorkingBackupPrefix + "\" ali \"" +
                          SharedBackupPrefix + "\").");
    if (*named != kind)
        throw BackupError("Datoteka " + archive.filename().string() + " je varnostna kopija " + describe(*named) + ", ne " + describe(kind) + ".");
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) throw BackupError("Datoteka " + archive.string() + " ne obstaja.");
    if (!fs::is_directory(directory, ec)) throw BackupError("Mapa baze ne obstaja: " + directory.string());

    const Archive a(archive);
    BackupManifest m = manifestOf(a, archive);
    if (m.kind != kind)
        throw BackupError("Datoteka " + archive.filename().string() + " je po imenu varnostna kopija " + describe(kind) + ", po vsebini pa " +
                          describe(m.kind) + ".");
    std::set<std::string> seen;
    for (auto& t : m.tables) {
        const TableDef* d = findTable(t);
        if (!d || d->database != kind) throw BackupError("Varnostna kopija vsebuje tabelo \"" + t + "\", ki ne spada med " + describe(kind) + ".");
        // The spelling of the manifest is replaced by that of the table definition, because the
        // name is used below for entries, files and messages. The set compares in upper case, so
        // the same table in two spellings counts as a duplicate.
        t = d->name;
        if (!seen.insert(toUpperAscii(t)).second) throw BackupError("Varnostna kopija navaja tabelo \"" + t + "\" dvakrat.");
        if (a.find(t + ".dat") < 0) throw BackupError("V varnostni kopiji manjka tabela \"" + t + "\".");
    }
    // The archive holds exactly what its description lists: a table file it does not list would
    // be left out of the restore, and the database would be half from the copy, half as it was.
    zip_uint64_t declared = 0;
    // The loop above proved that each listed table has an entry; this one proves the reverse, that
    // each entry apart from the manifest is listed. It also adds up the declared sizes for the
    // space check.
    const zip_int64_t entries = zip_get_num_entries(a.za, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw BackupError("Zapisa št. " + std::to_string(i + 1) + " v varnostni kopiji ni mogoče prebrati: " + zip_strerror(a.za));
        const std::string name = st.name;
        if (equalsNoCase(name, BackupManifestName)) continue;
        const bool listed = std::any_of(m.tables.begin(), m.tables.end(), [&](const std::string& t) { return equalsNoCase(name, t + ".dat"); });
        if (!listed)
            throw BackupError("Varnostna kopija vsebuje " + name + ", ki ga opis (manifest.txt) ne navaja; taka kopija ni celovita in je ni mogoče obnoviti.");
        if (st.size > MaxTableBytes)
            throw BackupError("Tabela " + name + " v varnostni kopiji bi po razpakiranju obsegala " + std::to_string(st.size / (1024 * 1024)) +
                              " MB, kar ni tabela tega programa; obnova ni izvedena.");
        declared += st.size;
    }
    std::error_code spaceEc;
    const fs::space_info room = fs::space(directory, spaceEc);
    // Tables declaring 100 MiB need at least 116 MiB free, as SpareBytes adds 16. When the free
    // space cannot be determined the check is skipped, and a full disk shows up as a write error
    // while unpacking.
    if (!spaceEc && room.available < declared + SpareBytes)
        throw BackupError("Na disku baze (" + directory.string() + ") ni dovolj prostora za obnovo: potrebnih je " + std::to_string(declared / (1024 * 1024) + 1) +
                          " MB, prostih " + std::to_string(room.available / (1024 * 1024)) + " MB. Nič ni spremenjeno.");

    auto r = std::unique_ptr<PreparedRestore>(new PreparedRestore());
    r->manifest_ = m;
    // The absolute path keeps a later commit on the same folder even if the current directory
    // changes in between.
    r->directory_ = fs::absolute(directory);
    r->kind_ = kind;
    // Staging lies inside the database folder, so it uses the disk just measured. From here on a
    // throw destroys r, and its destructor removes the folder with whatever was unpacked.
    r->staging_ = uniqueBeside(r->directory_, "obnova");
    fs::remove_all(r->staging_, ec);
    fs::create_directories(r->staging_, ec);
    if (ec) throw BackupError("Ne morem ustvariti " + r->staging_.string() + " (" + explainSystemError(ec.value()) + ")");
    for (const auto& t : m.tables) {
        const std::string entry = t + ".dat";
        std::FILE* out = std::fopen((r->staging_ / entry).c_str(), "wb");
        if (!out) throw BackupError("Datoteke " + (r->staging_ / entry).string() + " ni mogoče ustvariti.");
        try {
            a.extract(a.find(entry), entry, out, nullptr, MaxTableBytes);
        } catch (...) {
            std::fclose(out);
            throw;
        }
        // fflush hands the remaining buffered bytes to the system and fsync forces them to disk. A
        // full disk may be reported only at this point, after all the writes seemed to succeed.
        if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) {
            std::fclose(out);
            throw BackupError("Zapisa \"" + entry + "\" ni mogoče razpakirati: disk je poln ali nedostopen.");
        }
        std::fclose(out);
    }
    // Every table is checked where it lies, as the database would open it.
    {
        // The staged database is opened in a block of its own, so it is closed again before the
        // prepared restore is returned and its files are moved.
        auto staged = Database::open(r->staging_, kind);
        for (const auto& t : m.tables) {
            if (staged->isDamaged(t) || !staged->tableExists(t)) throw BackupError("Tabela \"" + t + "\" v varnostni kopiji je poškodovana.");
            const VerifyReport v = staged->verify(t);
            if (!v.ok) throw BackupError("Tabela \"" + t + "\" v varnostni kopiji ni v redu: " + v.problem);
        }
    }
    return r;
}

// Removes the staging folder after a commit as well as when the restore is given up.
PreparedRestore::~PreparedRestore() {
    std::error_code ec;
    if (!staging_.empty()) fs::remove_all(staging_, ec);
}

namespace {

// Every table of the kind held to itself for the restore; a table another program or
// workstation has open is named.
std::vector<std::unique_ptr<Database::ExclusiveAccess>> holdEveryTable(Database& db, DatabaseKind kind) {
    // The locks gather in the vector, so when one table cannot be locked the throw also drops
    // those already gained.
    std::vector<std::unique_ptr<Database::ExclusiveAccess>> held;
    try {
        for (const TableDef* d : tablesOf(kind)) held.push_back(db.lockExclusive(d->name));
    } catch (const StoreError& e) {
        if (e.code() == ErrorCode::AccessDenied && !e.table().empty())
            throw BackupError("Tabelo \"" + e.table() + "\" ima odprto drug program ali delovna postaja; obnova ni mogoča, dokler je vsi ne zaprejo.");
        throw BackupError(e.what());
    }
    return held;
}

// The safety copy of what is there before a restore replaces it, under a name not yet used in
// safetyFolder; without it nothing is restored.
fs::path writeSafetyCopy(Database& db, DatabaseKind kind, const fs::path& safetyFolder, const DateTime& now) {
    std::error_code ec;
    fs::create_directories(safetyFolder, ec);
    if (!fs::is_directory(safetyFolder, ec)) throw BackupError("Ne morem ustvariti " + safetyFolder.string());
    const std::string name = safetyBackupFileName(kind, now);
    fs::path safety = safetyFolder / name;
    // Cutting four characters removes ".bkp" so that a number fits before it. When the name is
    // taken the next tries end in " (2).bkp", " (3).bkp" and so on, so an earlier safety copy is
    // not overwritten.
    for (int i = 2; fs::exists(safety, ec); ++i) safety = safetyFolder / (name.substr(0, name.size() - 4) + " (" + std::to_string(i) + ").bkp");
    try {
        // The last argument keeps unreadable tables as raw files, so a damaged table does not by
        // itself prevent the restore that would replace it.
        backupDatabase(db, safety, safety.filename().string(), now, true);
    } catch (const BackupError& e) {
        throw BackupError(std::string("Varnostne kopije obstoječih podatkov ni mogoče narediti, zato obnova ni izvedena: ") + e.what());
    }
    return safety;
}

}  // namespace

fs::path PreparedRestore::commitInto(Database& server, const fs::path& safetyFolder, const DateTime& now) {
    if (!server.onServer() || server.kind() != kind_) throw BackupError("Obnova na strežnik potrebuje skupno bazo na strežniku.");
    // The tables are locked before the safety copy and stay locked until the return, so no other
    // workstation can change them between the copy and the replacement.
    const auto held = holdEveryTable(server, kind_);
    const fs::path safety = writeSafetyCopy(server, kind_, safetyFolder, now);
    std::vector<std::string> names;
    for (const auto& t : manifest_.tables) names.push_back(t + ".dat");
    std::string error;
    if (!server.replaceTables(staging_, names, error)) throw BackupError(error);
    return safety;
}

fs::path PreparedRestore::commit(const fs::path& safetyFolder, const DateTime& now) {
    // Both are declared outside the block because they must outlive the connection: the locks are
    // still held while installFiles works, though the database itself is closed by then.
    std::vector<std::unique_ptr<Database::ExclusiveAccess>> held;
    fs::path safety;
    {
        std::unique_ptr<Database> db;
        try {
            db = Database::open(directory_, kind_);
        } catch (const StoreError& e) {
            if (e.code() == ErrorCode::AccessDenied && !e.table().empty())
                throw BackupError("Tabelo \"" + e.table() + "\" ima odprto drug program ali delovna postaja; obnova ni mogoča, dokler je vsi ne zaprejo.");
            throw BackupError(e.what());
        }
        held = holdEveryTable(*db, kind_);
        safety = writeSafetyCopy(*db, kind_, safetyFolder, now);
    }
    // Only tables named in the manifest are handed over for installing. A table that the backup
    // did not contain is not in the list.
    std::vector<std::string> names;
    for (const auto& t : manifest_.tables) names.push_back(t + ".dat");
    std::string error;
    if (!installFiles(staging_, directory_, error, names)) throw BackupError(error);
    return safety;
}

}  // namespace orv::store
