// Verification and repair of one table file.
#include "core/Cp1250.h"
#include "core/Count.h"
#include "core/Text.h"
#include "store/Database.h"
#include "store/PageSalvage.h"
#include "store/Ddl.h"
#include "store/ServerDatabase.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"
#include "store/StoreError.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <regex>
#include <system_error>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

// Makes renames and new links in the directory durable, which syncing the files alone does not do.
// A directory that cannot be opened is passed over without an error.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct FileConnection {
    sqlite3* db = nullptr;
    explicit FileConnection(const fs::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string msg = sqliteMessage(db);
            sqlite3_close(db);
            db = nullptr;
            throw StoreError(ErrorCode::AccessDenied, "Datoteke " + file.string() + " ni mogoče odpreti: " + msg);
        }
        sqlite3_busy_timeout(db, 10000);
    }
    ~FileConnection() { sqlite3_close_v2(db); }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;
};

// Layout problems of an attached table, empty when it matches its declaration.
std::string layoutProblem(sqlite3* db, const std::string& schema, const TableDef& def) {
    Statement st(db, "PRAGMA " + quoteIdent(schema) + ".table_info(" + quoteIdent(def.name) + ")");
    std::vector<std::pair<std::string, std::string>> cols;
    while (st.step()) cols.emplace_back(st.column(1).asText(), st.column(2).asText());
    if (cols.empty()) return "tabela \"" + def.name + "\" v datoteki manjka";
    const auto fields = def.storedFields();
    if (cols.size() != fields.size())
        return "tabela \"" + def.name + "\" ima " + countText(static_cast<std::int64_t>(cols.size()), Fields) + " namesto " + std::to_string(fields.size());
    // Columns are compared by position, not just by presence, because rowOf matches salvaged
    // values to fields by position too. Letter case is ignored in names and types.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!equalsNoCase(cols[i].first, fields[i]->name)) return "polje " + std::to_string(i + 1) + " je \"" + cols[i].first + "\" namesto \"" + fields[i]->name + "\"";
        if (!equalsNoCase(cols[i].second, declaredType(*fields[i])))
            return "polje \"" + fields[i]->name + "\" je vrste " + cols[i].second + " namesto " + declaredType(*fields[i]);
    }
    for (const auto& idx : def.ownIndexes) {
        Statement q(db, "SELECT 1 FROM " + quoteIdent(schema) + ".sqlite_master WHERE type='index' AND name = ?1 COLLATE NOCASE");
        q.bind(1, Value(idx.name));
        if (!q.step()) return "manjka indeks \"" + idx.name + "\"";
    }
    return {};
}

// Indexes present in the (attached) file, so a rebuilt file gets them back.
std::vector<std::string> presentIndexes(sqlite3* db, const std::string& schema) {
    std::vector<std::string> r;
    try {
        // Indexes SQLite makes itself for a constraint have NULL in sql; they come back with the
        // table. If reading fails midway, the names gathered so far are returned.
        Statement q(db, "SELECT name FROM " + quoteIdent(schema) + ".sqlite_master WHERE type='index' AND sql IS NOT NULL");
        while (q.step()) r.push_back(q.column(0).asText());
    } catch (const StoreError&) {
    }
    return r;
}

// A salvaged record as a row of the table: the stored fields in layout order, each of the
// kind its field holds. Anything else (a record of another b-tree, a cell half overwritten,
// a record of nothing but NULLs) is not a row of ours and is not kept.
std::optional<std::vector<Value>> rowOf(const TableDef& def, const SalvagedRecord& r) {
    const auto fields = def.storedFields();
    if (r.values.size() != fields.size()) return std::nullopt;
    std::vector<Value> row;
    row.reserve(fields.size());
    bool anyValue = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = *fields[i];
        const Value& v = r.values[i];
        const auto& st = v.storage();
        const bool isInt = std::holds_alternative<std::int64_t>(st), isReal = std::holds_alternative<double>(st),
                   isText = std::holds_alternative<std::string>(st), isBlob = std::holds_alternative<Blob>(st);
        if (v.isNull()) {
            if (f.type == FieldType::AutoInc) {
                row.emplace_back(static_cast<long long>(r.rowId));  // the rowid alias is stored as NULL
                continue;
            }
            if (f.required) return std::nullopt;
            row.emplace_back();
            continue;
        }
        bool fits = false;
        switch (f.type) {
            case FieldType::AutoInc: fits = isInt && v.asInt() == r.rowId; break;
            case FieldType::Integer: fits = isInt; break;
            case FieldType::Boolean: fits = isInt && (v.asInt() == 0 || v.asInt() == 1); break;
            case FieldType::Float:
            // SQLite may store a whole number in a REAL column as an integer, so 100.0 can come
            // back as the integer 100; refusing integers here would drop good rows. Infinite and
            // NaN values are refused.
            case FieldType::Currency: fits = isInt || (isReal && std::isfinite(v.asFloat())); break;
            case FieldType::Date: fits = isText && Date::parse(v.asText()).has_value(); break;
            case FieldType::DateTime: fits = isText && DateTime::parse(v.asText()).has_value(); break;
            // Text we wrote is UTF-8: bytes overwritten in a record rarely still are.
            case FieldType::Text:
                // The limit counts characters, not bytes: with width 3, "čšž" fits although it
                // takes six bytes. A width of zero or less sets no limit.
                fits = isText && isValidUtf8(v.asText()) && (f.width <= 0 || utf8Length(v.asText()) <= static_cast<size_t>(f.width));
                break;
            case FieldType::Memo: fits = isText && isValidUtf8(v.asText()); break;
            case FieldType::Blob: fits = isBlob || isText; break;
        }
        if (!fits) return std::nullopt;
        anyValue = true;
        row.push_back(v);
    }
    // The filled-in rowid does not set anyValue, so a record with rowid 5 and NULL in every field
    // yields no row.
    if (!anyValue) return std::nullopt;
    return row;
}

}  // namespace

VerifyReport Database::verify(std::string_view table) {
    if (server_) {
        // The server keeps its own files whole; what is checked is the table against its declaration.
        VerifyReport r;
        r.problem = server_->layoutProblem(def(table).name);
        r.ok = r.problem.empty();
        return r;
    }
    const TableDef& d = def(table);
    VerifyReport r;
    if (const auto why = accessProblem(d.name)) {
        r.ok = false;
        r.inaccessible = true;
        r.problem = *why;
        return r;
    }
    if (isDamaged(d.name)) {
        r.ok = false;
        r.damaged = true;
        r.problem = "datoteka tabele \"" + d.name + "\" je poškodovana";
        return r;
    }
    if (!tableExists(d.name)) {
        r.ok = false;
        r.problem = "tabela \"" + d.name + "\" ne obstaja";
        return r;
    }
    const std::string schema = kind_ == DatabaseKind::Memory ? "main" : d.name;
    try {
        Statement st(conn_->db, "PRAGMA " + quoteIdent(schema) + ".integrity_check");
        std::string result;
        while (st.step()) {
            const std::string line = st.column(0).asText();
            if (line != "ok") result += (result.empty() ? "" : "; ") + line;
        }
        if (!result.empty()) {
            r.ok = false;
            r.damaged = true;
            r.problem = result.substr(0, 500);
            return r;
        }
        const std::string layout = layoutProblem(conn_->db, schema, d);
        if (!layout.empty()) {
            r.ok = false;
            r.problem = layout;
        }
    } catch (const StoreError& e) {
        r.ok = false;
        r.damaged = true;
        r.problem = e.what();
    }
    return r;
}

RepairResult Database::repair(std::string_view table) {
    if (server_) throw StoreError(ErrorCode::General, "Popravljanje tabel ne velja za skupno bazo na strežniku: strežnik sam skrbi za svoje datoteke.", def(table).name);
    const TableDef& d = def(table);
    RepairResult result;
    result.table = d.name;
    if (kind_ == DatabaseKind::Memory) return result;
    // Only a file whose content is damaged is rebuilt; one we cannot open or read is left as it is.
    if (const auto why = accessProblem(d.name)) throw StoreError(ErrorCode::AccessDenied, *why, d.name);
    const bool unreadable = isDamaged(d.name);
    if (!unreadable && !tableExists(d.name)) {
        createTable(d);
        result.kind = RepairResult::Created;
        return result;
    }
    const VerifyReport report = verify(d.name);
    if (report.ok) {
        exec("REINDEX " + quoteIdent(d.name) + "." + quoteIdent(d.name));
        result.kind = RepairResult::Reindexed;
        return result;
    }
    if (inTransaction()) throw StoreError(ErrorCode::General, "Popravila ni mogoče izvesti med transakcijo.", d.name);

    // Copy every readable row into a fresh file; the damaged file is kept beside it.
    const std::vector<std::string> hadIndexes = unreadable ? std::vector<std::string>{} : presentIndexes(conn_->db, d.name);
    // The pages SQLite's own check names: their rows are kept, but counted as ones to check.
    std::vector<std::uint32_t> damagedPages;
    if (!unreadable) {
        try {
            static const std::regex pageRef(R"([Pp]age ([0-9]{1,10}))");
            Statement st(conn_->db, "PRAGMA " + quoteIdent(d.name) + ".integrity_check(1000)");
            while (st.step()) {
                const std::string line = st.column(0).asText();
                for (std::sregex_iterator it(line.begin(), line.end(), pageRef), end; it != end; ++it)
                    damagedPages.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1].str())));
            }
        } catch (const StoreError&) {
        }
    }
    const fs::path file = tableFile(d.name);
    if (!unreadable) detach(d.name);
    const SalvagedFile salvaged = salvageTableFile(file, d.name, damagedPages);

    const fs::path fresh = stagedRepairFile(file);
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::remove(fs::path(fresh.string() + "-journal"), ec);
    std::int64_t kept = 0, doubtful = 0;
    try {
        FileConnection out(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        auto run = [&](const std::string& sql) {
            Statement st(out.db, sql);
            while (st.step()) {
            }
        };
        run("PRAGMA journal_mode=DELETE");
        run("PRAGMA synchronous=FULL");
        run("BEGIN");
        run(createTableSql(d, "main"));
        for (const auto& idx : indexesOf(d)) {
            const bool wanted = std::any_of(d.ownIndexes.begin(), d.ownIndexes.end(), [&](const IndexDef& o) { return o.name == idx.name; }) ||
                                std::any_of(hadIndexes.begin(), hadIndexes.end(), [&](const std::string& n) { return equalsNoCase(n, idx.name); });
            if (wanted) run(createIndexSql(idx, "main"));
        }
        const auto fields = d.storedFields();
        std::string sql = "INSERT OR IGNORE INTO " + quoteIdent(d.name) + " (rowid";
        for (const FieldDef* f : fields) sql += ", " + quoteIdent(f->name);
        sql += ") VALUES (?1";
        for (size_t i = 0; i < fields.size(); ++i) sql += ", ?" + std::to_string(i + 2);
        sql += ")";
        Statement ins(out.db, sql);
        for (const auto& record : salvaged.records) {
            const auto row = rowOf(d, record);
            if (!row) continue;
            ins.bind(1, Value(static_cast<long long>(record.rowId)));
            for (size_t i = 0; i < row->size(); ++i) ins.bind(static_cast<int>(i + 2), (*row)[i]);
            try {
                if (!ins.step()) {
                    const int n = sqlite3_changes(out.db);
                    kept += n;
                    if (record.doubtful) doubtful += n;
                }
            } catch (const StoreError&) {
                // a row that breaks a unique index cannot be kept
            }
            ins.reset();
        }
        if (d.hasAutoInc()) {
            // Numbers already given out stay given out, also those of rows that were lost.
            const long long seq = salvaged.sequence.value_or(0);
            run("UPDATE sqlite_sequence SET seq = max(" + std::to_string(seq) + ", (SELECT COALESCE(MAX(rowid), 0) FROM " + quoteIdent(d.name) +
                ")) WHERE name = '" + d.name + "'");
            run("INSERT INTO sqlite_sequence (name, seq) SELECT '" + d.name + "', " + std::to_string(seq) +
                " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = '" + d.name + "')");
        }
        run("COMMIT");
    } catch (...) {
        fs::remove(fresh, ec);
        if (!unreadable) attach(d, file);
        throw;
    }

    // The swap never leaves the table without its file: the damaged original first gets a
    // second name (a hard link, or a copy where the share has none), its journal goes with
    // it, and then one rename puts the repaired file in place. A kill at any point leaves
    // either the damaged file or the repaired one under the table's name; a staged file
    // left behind is removed by the next opening of the database.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path keptFile = fs::path(file.string() + ".poskodovana-" + std::to_string(stamp));
    for (int i = 2; fs::exists(keptFile, ec); ++i) keptFile = fs::path(file.string() + ".poskodovana-" + std::to_string(stamp) + "-" + std::to_string(i));
    fs::create_hard_link(file, keptFile, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(file, keptFile, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) {
        fs::remove(fresh, ec);
        if (!unreadable) attach(d, file);
        throw StoreError(ErrorCode::AccessDenied, "Poškodovane datoteke ni mogoče shraniti ob strani: " + file.string(), d.name);
    }
    const fs::path journal(file.string() + "-journal");
    if (fs::exists(journal, ec)) fs::rename(journal, fs::path(keptFile.string() + "-journal"), ec);
    syncDirectory(file.parent_path());
    fs::rename(fresh, file, ec);
    if (ec) {
        fs::remove(fresh, ec);
        if (!unreadable) attach(d, file);
        throw StoreError(ErrorCode::AccessDenied, "Popravljene datoteke ni mogoče postaviti na mesto: " + file.string(), d.name);
    }
    syncDirectory(file.parent_path());
    attach(d, file);
    result.kind = RepairResult::Rebuilt;
    result.rowsSaved = kept;
    result.rowsDoubtful = doubtful;
    result.keptFile = keptFile;
    return result;
}

// Verifies before asking for exclusive access, which is then held until the function returns and
// so covers the whole repair. done stays at its default when the table is sound, inaccessible or
// in use elsewhere.
RepairAttempt verifyAndRepair(Database& db, std::string_view table) {
    RepairAttempt a;
    a.found = db.verify(table);
    if (a.found.ok || a.found.inaccessible) return a;
    std::unique_ptr<Database::ExclusiveAccess> exclusive;
    try {
        exclusive = db.lockExclusive(table);
    } catch (const StoreError&) {
        a.inUseElsewhere = true;
        return a;
    }
    a.done = db.repair(table);
    return a;
}

std::string doubtfulRowsText(std::int64_t rows) {
    return "od tega je " + countText(rows, Rows) + " s strani datoteke, ki niso bile cele, zato so njihove vrednosti lahko spremenjene; " +
           "te vrstice preverite.";
}

// Stays in the table's own directory, so the swap is a rename within one file system.
// removeStagedRepairs finds leftovers by the same rule.
fs::path stagedRepairFile(const fs::path& tableFile) { return fs::path(tableFile.string() + ".nova"); }

void removeStagedRepairs(Database& db) {
    if (db.onServer()) return;
    if (db.kind() == DatabaseKind::Memory) return;
    for (const TableDef* d : tablesOf(db.kind())) {
        const fs::path file = findTableFile(db.directory(), d->name);
        if (file.empty()) continue;
        const fs::path staged = stagedRepairFile(file);
        std::error_code ec;
        if (!fs::exists(staged, ec)) continue;
        // A repair in progress on another workstation holds the table to itself.
        try {
            auto exclusive = db.lockExclusive(d->name);
            fs::remove(staged, ec);
            fs::remove(fs::path(staged.string() + "-journal"), ec);
        } catch (const StoreError&) {
        }
    }
}

}  // namespace orv::store
