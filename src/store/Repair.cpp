// Verification and repair of one table file.
#include "core/Text.h"
#include "store/Database.h"
#include "store/Ddl.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const fs::path& file, int flags) {
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string msg = sqliteMessage(db);
            sqlite3_close(db);
            db = nullptr;
            throw StoreError(ErrorCode::AccessDenied, "Datoteke " + file.string() + " ni mogoče odpreti: " + msg);
        }
        sqlite3_busy_timeout(db, 10000);
    }
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// Layout problems of an attached table, empty when it matches its declaration.
std::string layoutProblem(sqlite3* db, const std::string& schema, const TableDef& def) {
    Statement st(db, "PRAGMA " + quoteIdent(schema) + ".table_info(" + quoteIdent(def.name) + ")");
    std::vector<std::pair<std::string, std::string>> cols;
    while (st.step()) cols.emplace_back(st.column(1).asText(), st.column(2).asText());
    if (cols.empty()) return "tabela \"" + def.name + "\" v datoteki manjka";
    const auto fields = def.storedFields();
    if (cols.size() != fields.size())
        return "tabela \"" + def.name + "\" ima " + std::to_string(cols.size()) + " polj namesto " + std::to_string(fields.size());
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
        Statement q(db, "SELECT name FROM " + quoteIdent(schema) + ".sqlite_master WHERE type='index' AND sql IS NOT NULL");
        while (q.step()) r.push_back(q.column(0).asText());
    } catch (const StoreError&) {
    }
    return r;
}

// Reads every row that can still be read. After a damaged stretch it probes further and
// further ahead by rowid, so rows behind a bad page are not given up.
std::vector<std::vector<Value>> readableRows(const fs::path& file, const TableDef& def, std::string& note) {
    std::vector<std::vector<Value>> rows;
    Connection src(file, SQLITE_OPEN_READONLY);
    // Lets SQLite read a file shorter than its header claims (a truncated copy) instead of refusing it whole.
    sqlite3_exec(src.db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    std::string actualName = def.name;
    std::map<std::string, int> present;  // upper-case column name -> position in the file
    try {
        Statement t(src.db, "SELECT name FROM sqlite_master WHERE type='table' AND name = ?1 COLLATE NOCASE");
        t.bind(1, Value(def.name));
        if (!t.step()) {
            note = "v datoteki ni tabele";
            return rows;
        }
        actualName = t.column(0).asText();
        Statement info(src.db, "PRAGMA table_info(" + quoteIdent(actualName) + ")");
        while (info.step()) present[toUpperAscii(info.column(1).asText())] = static_cast<int>(present.size());
    } catch (const StoreError& e) {
        note = e.what();
        return rows;
    }
    const auto fields = def.storedFields();
    std::string sql = "SELECT rowid";
    for (const FieldDef* f : fields) sql += present.count(toUpperAscii(f->name)) ? ", " + quoteIdent(f->name) : ", NULL";
    sql += " FROM " + quoteIdent(actualName) + " WHERE rowid > ?1 ORDER BY rowid";

    bool started = false;  // a first query has been tried
    std::int64_t last = 0;  // highest rowid read so far (rowids are positive)
    std::int64_t skip = 0;
    for (int failures = 0; failures < 80;) {
        try {
            Statement st(src.db, sql);
            st.bind(1, Value(static_cast<long long>(started ? last + skip : INT64_MIN)));
            started = true;
            while (st.step()) {
                skip = 0;
                last = st.column(0).asInt();
                std::vector<Value> row;
                row.reserve(fields.size() + 1);
                row.push_back(Value(static_cast<long long>(last)));
                for (size_t i = 0; i < fields.size(); ++i) row.push_back(st.column(static_cast<int>(i + 1), fields[i]->type));
                rows.push_back(std::move(row));
            }
            break;  // reached the end
        } catch (const StoreError&) {
            ++failures;
            started = true;
            skip = skip == 0 ? 1 : skip * 2;
            if (skip > (std::int64_t{1} << 40)) break;
            note = "del vrstic ni berljiv";
        }
    }
    return rows;
}

}  // namespace

VerifyReport Database::verify(std::string_view table) {
    const TableDef& d = def(table);
    VerifyReport r;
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
        Statement st(db_, "PRAGMA " + quoteIdent(schema) + ".integrity_check");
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
        const std::string layout = layoutProblem(db_, schema, d);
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

void Database::repair(std::string_view table) {
    const TableDef& d = def(table);
    if (kind_ == DatabaseKind::Memory) return;
    const bool unreadable = isDamaged(d.name);
    if (!unreadable && !tableExists(d.name)) {
        createTable(d);
        return;
    }
    const VerifyReport report = verify(d.name);
    if (report.ok) {
        exec("REINDEX " + quoteIdent(d.name) + "." + quoteIdent(d.name));
        return;
    }
    if (inTransaction()) throw StoreError(ErrorCode::General, "Popravila ni mogoče izvesti med transakcijo.", d.name);

    // Copy every readable row into a fresh file; the damaged file is kept beside it.
    const std::vector<std::string> hadIndexes = unreadable ? std::vector<std::string>{} : presentIndexes(db_, d.name);
    const fs::path file = tableFile(d.name);
    if (!unreadable) detach(d.name);
    std::string note;
    const auto rows = readableRows(file, d, note);

    const fs::path fresh = fs::path(file.string() + ".nova");
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::remove(fs::path(fresh.string() + "-journal"), ec);
    {
        Connection out(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        auto run = [&](const std::string& sql) {
            Statement st(out.db, sql);
            while (st.step()) {
            }
        };
        run("PRAGMA journal_mode=DELETE");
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
        for (const auto& row : rows) {
            for (size_t i = 0; i < row.size(); ++i) ins.bind(static_cast<int>(i + 1), row[i]);
            try {
                ins.step();
            } catch (const StoreError&) {
                // a row that breaks a required field or a unique index cannot be kept
            }
            ins.reset();
        }
        if (d.hasAutoInc()) run("UPDATE sqlite_sequence SET seq = (SELECT COALESCE(MAX(rowid), 0) FROM " + quoteIdent(d.name) + ") WHERE name = " + "'" + d.name + "'");
        run("COMMIT");
    }
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const fs::path kept = fs::path(file.string() + ".poskodovana-" + std::to_string(stamp));
    fs::rename(file, kept, ec);
    if (ec) throw StoreError(ErrorCode::AccessDenied, "Poškodovane datoteke ni mogoče preimenovati: " + file.string(), d.name);
    fs::remove(fs::path(file.string() + "-journal"), ec);
    fs::rename(fresh, file, ec);
    if (ec) {
        fs::rename(kept, file, ec);
        throw StoreError(ErrorCode::AccessDenied, "Popravljene datoteke ni mogoče postaviti na mesto: " + file.string(), d.name);
    }
    attach(d, file);
}

}  // namespace orv::store
