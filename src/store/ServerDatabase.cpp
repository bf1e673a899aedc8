/*
 * Keeps the shared tables in one schema of a PostgreSQL server, reached through libpq. SQL goes
 * through exec or query, which turn named parameters into numbered ones and hand the statement to
 * run; run reconnects when the session is gone, and fail turns an error result into a StoreError.
 * The checked writes and ordered reads build their SQL from the table definitions, so a field name
 * from a caller has to match a definition first. Transaction depth and the number of held advisory
 * locks are shared state: run reads both to decide whether a statement may be repeated on a new
 * session.
 */
#include "store/ServerDatabase.h"

#include "core/Text.h"
#include "store/Ddl.h"
#include "store/SharedLocation.h"
#include "store/SqliteStatement.h"  // quoteIdent
#include "store/StoreError.h"

#include <charconv>
#include <limits>
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace orv::store {

// Owns the libpq connection. PQfinish closes the session, and the server then drops its advisory
// locks and any open transaction.
struct ServerDatabase::Connection {
    PGconn* pg = nullptr;
    ~Connection() {
        if (pg) PQfinish(pg);
    }
};

namespace {

// PostgreSQL's codes (SQLSTATE) that the store answers with its own.
constexpr const char* LockNotAvailable = "55P03";
constexpr const char* UniqueViolation = "23505";
constexpr const char* NotNullViolation = "23502";
constexpr const char* StringTooLong = "22001";
constexpr const char* UndefinedTable = "42P01";

// Advisory lock keys: (kind of lock, number). The kind carries the schema, so two offices in
// one server database do not lock each other out.
enum LockKind { SemaphoreLock = 1, TableLock = 2, InstallLockKind = 3 };

// Maps a schema name and a lock kind to the first key of an advisory lock. The mask clears the low
// four bits for the kind and the top two bits, so the result is not negative and kinds must stay
// below 16. Every program sharing the server has to compute the same number, or they stop seeing
// each other's locks.
std::int32_t lockClass(const std::string& schema, LockKind kind) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : schema) h = (h ^ c) * 16777619u;
    return static_cast<std::int32_t>((h & 0x3ffffff0u) | static_cast<std::uint32_t>(kind));
}

// Changes the letters A to Z and nothing else, whatever the locale, so the bytes of a UTF-8 letter
// such as "Č" pass through untouched.
std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Lowercases before quoting because PostgreSQL folds unquoted names to lower case: SQL that writes
// a table name without quotes, in any letter case, then still finds the table created here.
std::string serverIdent(std::string_view name) { return quoteIdent(lowerAscii(name)); }

// Column types for creating tables. kindOf in layoutProblem names the same types the way
// information_schema reports them, so a change here needs the matching change there.
std::string serverType(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Date: return "date";
        case FieldType::DateTime: return "timestamp(0)";
        case FieldType::Float:
        case FieldType::Currency: return "double precision";
        case FieldType::Integer:
        case FieldType::AutoInc: return "integer";
        case FieldType::Boolean: return "boolean";
        // The width must be at least 1, since PostgreSQL refuses varchar(0).
        case FieldType::Text: return "varchar(" + std::to_string(f.width) + ")";
        case FieldType::Memo: return "text";
        case FieldType::Blob: return "bytea";
    }
    return "text";
}

// Values travel as text; the server reads each in the type its place in the statement has.
struct TextParams {
    // The two vectors run in parallel, one entry per parameter; entry 0 belongs to $1.
    std::vector<std::string> text;
    std::vector<bool> null;
    void add(const Value& v) {
        const auto& s = v.storage();
        null.push_back(v.isNull());
        // A null still takes an empty text, so that the positions in both vectors stay equal.
        if (v.isNull()) text.emplace_back();
        else if (auto b = std::get_if<bool>(&s)) text.emplace_back(*b ? "true" : "false");
        else if (auto i = std::get_if<std::int64_t>(&s)) text.push_back(std::to_string(*i));
        else if (auto d = std::get_if<double>(&s)) {
            // The shortest text that reads back as the same double, with a point whatever the
            // process's locale (a Slovenian desktop writes numbers with a comma).
            char buf[40];
            const auto r = std::to_chars(buf, buf + sizeof buf, *d);
            text.emplace_back(buf, r.ptr);
        } else if (auto t = std::get_if<std::string>(&s)) text.push_back(*t);
        else if (auto day = std::get_if<Date>(&s)) text.push_back(day->toIso());
        else if (auto stamp = std::get_if<DateTime>(&s)) text.push_back(stamp->toIso());
        else if (auto bl = std::get_if<Blob>(&s)) {
            static const char* hex = "0123456789abcdef";
            // Hex digits let zero bytes through a parameter that ends at its first zero byte: the
            // bytes 0 and 171 become \x00ab.
            std::string h = "\\x";
            for (unsigned char c : *bl) {
                h.push_back(hex[c >> 4]);
                h.push_back(hex[c & 15]);
            }
            text.push_back(std::move(h));
        }
    }
    // The pointers lead into the strings of this object. It must outlive the statement, and
    // nothing may be added in between, as growing the vector can move the strings.
    std::vector<const char*> pointers() const {
        std::vector<const char*> p;
        for (size_t i = 0; i < text.size(); ++i) p.push_back(null[i] ? nullptr : text[i].c_str());
        return p;
    }
};

// ":Name" parameters become $1, $2 … (one number per name, any letter case); quotes, comments
// and the server's "::" casts are left alone.
std::string numberParameters(std::string_view sql, const Params& params, TextParams& out) {
    std::string r;
    // The position of a name in this list, plus one, is its number. "a = :x OR b = :X OR c = :y"
    // becomes "a = $1 OR b = $1 OR c = $2", with two values in out.
    std::vector<std::string> names;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A doubled quote needs no case of its own: 'it''s' is copied as two neighbouring
        // literals, 'it' and 's'. A literal that is not closed runs to the end of the text.
        if (c == '\'' || c == '"') {
            const size_t end = sql.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            r.append(sql.substr(i, stop - i));
            // One short of the next character to read, because the loop adds one.
            i = stop - 1;
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string_view::npos ? sql.size() : end;
            r.append(sql.substr(i, stop - i));
            i = stop - 1;
            continue;
        }
        // Both colons are consumed together. Taking just the first would leave ":regclass" of a
        // "::regclass" cast to be read as a parameter.
        if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            r.append("::");
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
            const std::string name(sql.substr(i + 1, j - i - 1));
            size_t n = 0;
            while (n < names.size() && !equalsNoCase(names[n], name)) ++n;
            // The value is added when the name is first met, which keeps out in step with names. A
            // name that params lacks is sent as NULL, and of several entries with the same name
            // the last one counts.
            if (n == names.size()) {
                names.push_back(name);
                Value v;
                for (const auto& [pn, pv] : params)
                    if (equalsNoCase(pn, name)) v = pv;
                out.add(v);
            }
            r += "$" + std::to_string(n + 1);
            i = j - 1;
            continue;
        }
        r.push_back(c);
    }
    return r;
}

// Statements of a script, split at ';' outside quotes and comments.
std::vector<std::string_view> statementsOf(std::string_view script) {
    // The pieces are views into script, so the caller's text must stay alive while they are used.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '\'' || c == '"') {
            const size_t end = script.find(c, i + 1);
            // Puts i on the closing quote, or on the last character when there is none, so the
            // loop goes on just behind the literal and a ';' inside it does not split.
            i = end == std::string_view::npos ? script.size() - 1 : end;
        } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            const size_t end = script.find('\n', i);
            i = end == std::string_view::npos ? script.size() - 1 : end;
        } else if (c == ';') {
            out.push_back(script.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(script.substr(start));
    std::vector<std::string_view> r;
    // Drops blank pieces: "a; b;" splits into "a", " b" and an empty rest. The server answers an
    // empty statement with a result that has no error code, which run would take for a lost
    // connection.
    for (auto s : out)
        if (!trimmed(s).empty()) r.push_back(s);
    return r;
}

// The server's text of a floating or numeric value, read without regard to the process's locale.
double parseServerNumber(const std::string& text) {
    double v = 0;
    // The whole text has to be consumed: "12.50" gives 12.5, while "12,5" stops at the comma and
    // ends in the exception below instead of passing as 12.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    throw StoreError(ErrorCode::General, "Strežnik je vrnil število, ki ga ni mogoče prebrati: " + text);
}

// Turns one cell of a text-format result into a Value, chosen by the type number the server gives
// the column. Dates count on the ISO DateStyle that prepareSession sets.
Value fromServer(const PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return {};
    const char* p = PQgetvalue(res, row, col);
    const std::string text(p, static_cast<size_t>(PQgetlength(res, row, col)));
    switch (PQftype(res, col)) {
        case 16: return Value(text == "t");                                 // boolean
        case 20: case 21: case 23: return Value(static_cast<long long>(std::stoll(text)));  // integers
        case 700: case 701: case 1700: return Value(parseServerNumber(text));  // floating, numeric
        case 1082:                                                          // date
            // A date the parser does not accept is handed on as text instead of failing the whole
            // query.
            if (auto d = Date::parse(text)) return Value(*d);
            return Value(text);
        case 1114: case 1184:                                               // timestamp
            // The first 19 characters are the date and time to the second, as in "2024-05-17
            // 08:30:00"; a fraction or a zone offset behind them is cut off.
            if (auto d = DateTime::parse(text.substr(0, 19))) return Value(*d);
            return Value(text);
        case 17: {                                                          // bytea, hex form
            Blob b;
            // Starts at 2 to pass over the leading \x and takes two digits per byte: \x0aff gives
            // 10 and 255.
            for (size_t i = 2; i + 1 < text.size(); i += 2) b.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
            return Value(std::move(b));
        }
        default: return Value(text);
    }
}

// Frees the result on every way out, also when fail throws while the result is still being read.
// PQclear accepts a null pointer.
struct Result {
    PGresult* res = nullptr;
    explicit Result(PGresult* r) : res(r) {}
    ~Result() { PQclear(res); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- DDL

std::vector<std::string> serverSchemaSql(const std::string& schema) {
    const std::string s = quoteIdent(schema);
    // The order matters when the list is run: the schema comes first, and each table comes before
    // its indexes. IF NOT EXISTS lets the list run again, but a table already there is not
    // altered; layoutProblem is what reports a difference.
    std::vector<std::string> out{"CREATE SCHEMA IF NOT EXISTS " + s};
    for (const TableDef* d : tablesOf(DatabaseKind::Shared)) {
        std::string sql = "CREATE TABLE IF NOT EXISTS " + s + "." + serverIdent(d->name) + " (";
        bool first = true;
        if (!d->hasAutoInc()) {
            // A table without a number of its own gets one: the order rows were written in.
            sql += serverIdent(ServerEntryKeyColumn) + " bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            first = false;
        }
        for (const FieldDef* f : d->storedFields()) {
            sql += (first ? "" : ", ") + serverIdent(f->name) + " " + serverType(*f);
            first = false;
            // BY DEFAULT lets an insert bring its own number. Such a number does not move the
            // counter, which is why insert and insertRows call followHighest.
            if (f->type == FieldType::AutoInc) sql += " GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            if (f->required) sql += " NOT NULL";
        }
        out.push_back(sql + ")");
        for (const auto& idx : indexesOf(*d)) {
            // Index names are the schema's on the server, not the table's: the table's name goes first.
            std::string i = std::string("CREATE ") + (idx.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + serverIdent(d->name + "_" + idx.name) +
                            " ON " + s + "." + serverIdent(d->name) + " (";
            // A noCase index is built on lower(field). orderedRows and browseRows sort by that
            // same expression, and the server can use the index for them only while both sides
            // agree.
            for (size_t k = 0; k < idx.fields.size(); ++k)
                i += (k ? ", " : "") + (idx.noCase ? "lower(" + serverIdent(idx.fields[k]) + ")" : serverIdent(idx.fields[k]));
            out.push_back(i + ")");
        }
    }
    return out;
}

// ---------------------------------------------------------------- connection

ServerDatabase::ServerDatabase(std::unique_ptr<Connection> conn, std::string schema) : conn_(std::move(conn)), schema_(std::move(schema)) {}

// Defined here, where Connection is a complete type, as the unique_ptr needs that to delete it.
ServerDatabase::~ServerDatabase() = default;

// Opens a second session with the same address, schema and settings. Advisory locks and
// transactions belong to a session, so the two objects can block each other like two separate
// processes.
std::unique_ptr<ServerDatabase> ServerDatabase::another() const {
    auto other = connect(address_, schema_);
    other->session_ = session_;
    return other;
}

std::unique_ptr<ServerDatabase> ServerDatabase::connect(const std::string& address, const std::string& schema) {
    auto conn = std::make_unique<Connection>();
    conn->pg = PQconnectdb(address.c_str());
    // PQconnectdb returns null only when memory runs out; any other failure gives an object that
    // holds the message. In both cases conn is released as the exception leaves.
    if (!conn->pg || PQstatus(conn->pg) != CONNECTION_OK) {
        const std::string why = conn->pg ? trimmed(PQerrorMessage(conn->pg)) : std::string("zmanjkalo je pomnilnika");
        throw StoreError(ErrorCode::General, "S strežnikom skupne baze (" + addressWithoutPassword(address) + ") ni povezave: " + why);
    }
    PQsetNoticeProcessor(conn->pg, [](void*, const char*) {}, nullptr);  // "already exists, skipping" and the like
    auto db = std::unique_ptr<ServerDatabase>(new ServerDatabase(std::move(conn), schema));
    db->address_ = address;
    db->prepareSession();
    return db;
}

namespace {

// Picks the StoreError code from the SQLSTATE of the result. res may be null, and the message then
// comes from the connection.
[[noreturn]] void failWith(PGconn* pg, const PGresult* res, std::string_view table = {}) {
    // One way here is a connection that drops again on the statement run repeats: sessionLost_ is
    // not set then, so fail passes the error on.
    if (PQstatus(pg) != CONNECTION_OK)
        throw StoreError(ErrorCode::General, "Povezava s strežnikom skupne baze je prekinjena; nič od tega ni bilo shranjeno. (" +
                                                 trimmed(PQerrorMessage(pg)) + ")",
                         std::string(table));
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const std::string why = trimmed(res ? PQresultErrorMessage(res) : PQerrorMessage(pg));
    const std::string code = state ? state : "";
    const std::string where = table.empty() ? std::string() : " (tabela \"" + std::string(table) + "\")";
    if (code == UniqueViolation) {
        // For a unique index the server gives the name of the index in this field. It is the
        // lowercase name serverSchemaSql made, so the definitions are put through the same steps
        // to find the one it belongs to; without a match the text for the primary key stays.
        const char* constraint = res ? PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME) : nullptr;
        // "<table>_<index>" on the server; the index's own name in the message
        std::string index = "primarni ključ";
        for (const TableDef* d : tablesOf(DatabaseKind::Shared))
            for (const auto& idx : indexesOf(*d))
                if (constraint && lowerAscii(d->name + "_" + idx.name) == constraint) index = idx.name;
        throw StoreError(ErrorCode::KeyViolation, "Podvojena vrednost v enoličnem indeksu \"" + index + "\"" + where + ".", std::string(table), {}, index);
    }
    if (code == NotNullViolation) {
        const char* col = res ? PQresultErrorField(res, PG_DIAG_COLUMN_NAME) : nullptr;
        throw StoreError(ErrorCode::RequiredField, "Polje \"" + std::string(col ? col : "") + "\"" + where + " mora imeti vrednost.", std::string(table),
                         col ? col : "");
    }
    if (code == StringTooLong) throw StoreError(ErrorCode::TextTooLong, "Besedilo je predolgo" + where + ": " + why, std::string(table));
    if (code == UndefinedTable) throw StoreError(ErrorCode::NoSuchTable, "Tabele ni na strežniku" + where + ": " + why, std::string(table));
    // lockTableNow and lockRecord recognise a refused lock by this AccessDenied code.
    if (code == LockNotAvailable) throw StoreError(ErrorCode::AccessDenied, "Tabelo ali zapis ima zaklenjen drug uporabnik" + where + ".", std::string(table));
    throw StoreError(ErrorCode::General, "Strežnik skupne baze je zavrnil stavek" + where + ": " + why, std::string(table));
}

}  // namespace

// ---------------------------------------------------------------- names and tables

const TableDef& ServerDatabase::def(std::string_view table) const {
    // Refuses tables of the other databases as well as unknown ones. The names that later go into
    // SQL come from the definition returned here, not from the caller's text.
    const TableDef* d = findTable(table);
    if (!d || d->database != DatabaseKind::Shared)
        throw StoreError(ErrorCode::NoSuchTable, "Tabela \"" + std::string(table) + "\" ne spada v skupno bazo.", std::string(table));
    return *d;
}

std::string ServerDatabase::quoted(std::string_view name) const { return serverIdent(name); }

// The schema is quoted exactly as given, while the table name is lowercased first.
std::string ServerDatabase::tableRef(std::string_view table) const { return quoteIdent(schema_) + "." + serverIdent(def(table).name); }

// Returns the name already quoted: the AutoInc field where the table has one, otherwise the
// identity column serverSchemaSql adds. Callers that need the bare name take off the first and
// last character.
std::string ServerDatabase::entryKey(const TableDef& d) const {
    for (const auto& f : d.fields)
        if (f.type == FieldType::AutoInc) return serverIdent(f.name);
    return serverIdent(ServerEntryKeyColumn);
}

// The position in the shared table list serves as the second key of the table's advisory lock, so
// programs working on one schema must agree on that order. The comparison is by address, so d must
// be the definition itself and not a copy.
int ServerDatabase::tableNumber(const TableDef& d) const {
    const auto all = tablesOf(DatabaseKind::Shared);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == &d) return static_cast<int>(i);
    return -1;
}

// PostgreSQL runs these statements inside a transaction like any others, so a failure part-way
// leaves none of the new tables behind.
void ServerDatabase::createSchema() {
    transaction([&] {
        for (const auto& sql : serverSchemaSql(schema_)) exec(sql);
    });
}

// information_schema lists only what the current user has some right to, so a table without any
// rights counts as missing.
bool ServerDatabase::tableExists(std::string_view table) {
    const TableDef& d = def(table);
    return !query("SELECT 1 FROM information_schema.tables WHERE table_schema = :s AND table_name = :t", {{"s", schema_}, {"t", lowerAscii(d.name)}})
                .rows.empty();
}

// Compares the columns with the definition in order and returns the first difference as text, or
// an empty string when there is none.
std::string ServerDatabase::layoutProblem(std::string_view table) {
    const TableDef& d = def(table);
    auto kindOf = [](const FieldDef& f) -> std::string {
        switch (f.type) {
            case FieldType::Date: return "date";
            case FieldType::DateTime: return "timestamp without time zone";
            case FieldType::Float:
            case FieldType::Currency: return "double precision";
            case FieldType::Integer:
            case FieldType::AutoInc: return "integer";
            case FieldType::Boolean: return "boolean";
            case FieldType::Text: return "character varying(" + std::to_string(f.width) + ")";
            case FieldType::Memo: return "text";
            case FieldType::Blob: return "bytea";
        }
        return "text";
    };
    struct Expected {
        std::string name, kind;
        bool required;
    };
    // The columns as serverSchemaSql creates them, in the same order: the entry key first where
    // the table has no AutoInc field, then the stored fields. An AutoInc field counts as required
    // because a primary key cannot be null.
    std::vector<Expected> expected;
    if (!d.hasAutoInc()) expected.push_back({ServerEntryKeyColumn, "bigint", true});
    for (const FieldDef* f : d.storedFields()) expected.push_back({lowerAscii(f->name), kindOf(*f), f->required || f->type == FieldType::AutoInc});
    // The length is joined to the type, so a Text field of width 30 comes back as "character
    // varying(30)", the form kindOf builds.
    const auto cols = query("SELECT column_name, CASE WHEN data_type = 'character varying' THEN data_type || '(' || character_maximum_length || ')' "
                            "ELSE data_type END, is_nullable FROM information_schema.columns WHERE table_schema = :s AND table_name = :t "
                            "ORDER BY ordinal_position",
                            {{"s", schema_}, {"t", lowerAscii(d.name)}});
    if (cols.rows.empty()) return "tabele \"" + d.name + "\" ni na strežniku";
    // Must come before the loop, which reads cols.rows[i] for each expected column.
    if (cols.rows.size() != expected.size())
        return "tabela \"" + d.name + "\" ima " + std::to_string(cols.rows.size()) + " stolpcev namesto " + std::to_string(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& row = cols.rows[i];
        if (row[0].asText() != expected[i].name)
            return "stolpec " + std::to_string(i + 1) + " je \"" + row[0].asText() + "\" namesto \"" + expected[i].name + "\"";
        if (row[1].asText() != expected[i].kind) return "polje \"" + expected[i].name + "\" je vrste " + row[1].asText() + " namesto " + expected[i].kind;
        if ((row[2].asText() == "NO") != expected[i].required)
            return std::string("polje \"") + expected[i].name + "\" " + (expected[i].required ? "mora imeti vrednost, na strežniku pa je ne potrebuje" : "na strežniku zahteva vrednost");
    }
    for (const auto& idx : indexesOf(d)) {
        // A missing ordinary index costs speed only; a missing unique one would let duplicates in.
        if (!idx.unique) continue;
        const std::string name = lowerAscii(d.name + "_" + idx.name);
        if (query("SELECT 1 FROM pg_indexes WHERE schemaname = :s AND indexname = :i", {{"s", schema_}, {"i", name}}).rows.empty())
            return "manjka enolični indeks \"" + idx.name + "\"";
    }
    return {};
}

std::vector<std::string> ServerDatabase::tableNames() {
    std::vector<std::string> r;
    for (const TableDef* d : tablesOf(DatabaseKind::Shared))
        if (tableExists(d->name)) r.push_back(d->name);
    return r;
}

// ---------------------------------------------------------------- SQL

PGresult* ServerDatabase::run(const std::string& sql, const std::vector<const char*>& values) {
    // No parameter types are given, so the server works them out from the statement. PQexecParams
    // takes a single statement per call, which is why exec splits a script first. The caller owns
    // the result, which may be null or an error.
    PGresult* res = PQexecParams(conn_->pg, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(res);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return res;
    // Gone: libpq says so, or the server's last word was its shutdown (class 57P), or the
    // failure is libpq's own (no code) or the connection's (class 08).
    const char* code = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const std::string state = code ? code : "";
    const bool gone = PQstatus(conn_->pg) != CONNECTION_OK || state.empty() || state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0;
    // An ordinary refusal, such as a duplicate key: the session is still good, and the caller
    // passes the result to fail.
    if (!gone) return res;
    // The session is gone (a server restarted, a network cut). A statement on its own is
    // tried once more on a new session; one inside a transaction is not, as the transaction
    // went with the session, and neither is one of a session that held locks, which the new
    // session would not hold.
    const bool retry = txDepth_ == 0 && heldLocks_ == 0;
    // Tells fail to report the lost session instead of the text of the single statement.
    sessionLost_ = !retry;
    wasInTransaction_ = txDepth_ > 0;
    // The transaction and the advisory locks ended with the old session, so both counts start
    // again from zero. A rollback() by the caller then sends nothing.
    txDepth_ = 0;
    heldLocks_ = 0;
    PQreset(conn_->pg);
    if (PQstatus(conn_->pg) != CONNECTION_OK) {
        // The old result goes back with the connection still down. The next statement finds it so,
        // comes through here again and makes a new attempt to connect.
        sessionLost_ = true;
        return res;
    }
    // PQreset opens a fresh session with the server's defaults, so encoding, date style and search
    // path have to be set again before anything else runs.
    prepareSession();
    if (!retry) return res;
    PQclear(res);
    return PQexecParams(conn_->pg, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
}

// Does not return: exec and query go on to read the result after calling it, which is sound only
// because each path here throws.
void ServerDatabase::fail(const pg_result* res) {
    if (sessionLost_) {
        // Cleared before throwing, so the loss is reported once and a later error is judged by its
        // own code.
        sessionLost_ = false;
        throw StoreError(ErrorCode::General, std::string("Povezava s strežnikom skupne baze je bila prekinjena; ") +
                                                 (wasInTransaction_ ? "nič od začetega shranjevanja ni bilo shranjeno" : "zaklepi te postaje so sproščeni") +
                                                 ". (" + trimmed(res ? PQresultErrorMessage(res) : PQerrorMessage(conn_->pg)) + ")",
                         {}, {}, "povezava");
    }
    failWith(conn_->pg, res);
}

void ServerDatabase::prepareSession() {
    // UTF8 and ISO dates are what fromServer reads. The search path lets SQL name the tables
    // without their schema. Sent through PQexec, which accepts several statements in one text.
    const std::string setup = "SET client_encoding TO 'UTF8'; SET DateStyle TO ISO; SET search_path TO " + quoteIdent(schema_);
    PQclear(PQexec(conn_->pg, setup.c_str()));
}

std::int64_t ServerDatabase::exec(std::string_view sqlOrScript, const Params& params) {
    std::int64_t changed = 0;
    // Each statement numbers its own parameters from $1, although all draw on the same params.
    // Outside a transaction each one is committed by itself, so a script that fails half-way keeps
    // what ran before.
    for (std::string_view statement : statementsOf(sqlOrScript)) {
        TextParams tp;
        const std::string sql = numberParameters(statement, params, tp);
        const auto values = tp.pointers();
        Result res(run(sql, values));
        const auto st = PQresultStatus(res.res);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(res.res);
        // PQcmdTuples also gives a count for rows returned, so the status check leaves selects
        // out: a script of an UPDATE of 3 rows and a SELECT of 10 returns 3.
        if (const char* n = PQcmdTuples(res.res); n && *n && st == PGRES_COMMAND_OK) changed += std::stoll(n);
    }
    return changed;
}

QueryResult ServerDatabase::query(std::string_view sql, const Params& params) {
    TextParams tp;
    const std::string text = numberParameters(sql, params, tp);
    const auto values = tp.pointers();
    Result res(run(text, values));
    // Takes one statement that returns rows. A command without a result set ends with another
    // status and is treated as a failure.
    if (PQresultStatus(res.res) != PGRES_TUPLES_OK) fail(res.res);
    QueryResult r;
    const int cols = PQnfields(res.res), rows = PQntuples(res.res);
    // Names come as the server holds them, in lower case; orderedRows puts the spelling of the
    // definition back.
    for (int c = 0; c < cols; ++c) r.columns.push_back(PQfname(res.res, c));
    r.rows.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        std::vector<Value> row;
        row.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c) row.push_back(fromServer(res.res, i, c));
        r.rows.push_back(std::move(row));
    }
    return r;
}

// ---------------------------------------------------------------- checked writes and reads

RowKey ServerDatabase::insert(std::string_view table, const std::vector<std::pair<std::string, Value>>& values) {
    const TableDef& d = def(table);
    std::string cols, marks;
    Params params;
    std::vector<const FieldDef*> given;
    for (const auto& [name, value] : values) {
        const FieldDef* f = d.field(name);
        if (!f || f->computed) throw StoreError(ErrorCode::NoSuchField, "Polje \"" + name + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, name);
        Value v = normaliseValue(d, *f, value);
        if (v.isNull() && f->required)
            throw StoreError(ErrorCode::RequiredField, "Polje \"" + f->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, f->name);
        given.push_back(f);
        // Parameters get names from a counter, p0, p1 and so on, so field names cannot clash: two
        // fields a and b give "(a, b) VALUES (:p0, :p1)".
        const std::string p = "p" + std::to_string(params.size());
        cols += (cols.empty() ? "" : ", ") + serverIdent(f->name);
        marks += (marks.empty() ? ":" : ", :") + p;
        params.emplace_back(p, std::move(v));
    }
    // Catches required fields the caller left out altogether; the loop above sees only those that
    // were given.
    for (const FieldDef* f : d.storedFields())
        if (f->required && std::find(given.begin(), given.end(), f) == given.end())
            throw StoreError(ErrorCode::RequiredField, "Polje \"" + f->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, f->name);
    const std::string sql = "INSERT INTO " + tableRef(d.name) + (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + marks + ")") +
                            " RETURNING " + entryKey(d);
    try {
        // RETURNING hands back the key in the same statement, so no second query has to guess
        // which row was added.
        const RowKey key = query(sql, params).rows.at(0).at(0).asInt();
        for (const FieldDef* f : given)
            if (f->type == FieldType::AutoInc) followHighest(d);
        return key;
    } catch (const StoreError& e) {
        // query does not know the table, so its errors arrive without one. The name is added here,
        // while code, field and index are kept for callers that test them.
        if (e.table().empty()) throw StoreError(e.code(), std::string(e.what()) + " (tabela \"" + d.name + "\")", d.name, e.field(), e.index());
        throw;
    }
}

void ServerDatabase::insertRows(std::string_view table, const std::vector<std::string>& fields, const std::vector<std::vector<Value>>& rows) {
    const TableDef& d = def(table);
    std::vector<const FieldDef*> fdefs;
    for (const auto& name : fields) {
        const FieldDef* f = d.field(name);
        if (!f || f->computed) throw StoreError(ErrorCode::NoSuchField, "Polje \"" + name + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, name);
        fdefs.push_back(f);
    }
    for (const FieldDef* f : d.storedFields())
        if (f->required && std::find(fdefs.begin(), fdefs.end(), f) == fdefs.end())
            throw StoreError(ErrorCode::RequiredField, "Polje \"" + f->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, f->name);
    // Validate everything before the first row is sent.
    TextParams all;
    for (const auto& row : rows) {
        // Without equal lengths, the values of every later row would slide into the wrong
        // parameters, since all lies flat, row after row.
        if (row.size() != fdefs.size()) throw StoreError(ErrorCode::General, "Število vrednosti se ne ujema s številom polj.", d.name);
        for (size_t i = 0; i < row.size(); ++i) {
            const Value v = normaliseValue(d, *fdefs[i], row[i]);
            if (v.isNull() && fdefs[i]->required)
                throw StoreError(ErrorCode::RequiredField, "Polje \"" + fdefs[i]->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name,
                                 fdefs[i]->name);
            all.add(v);
        }
    }
    if (rows.empty()) return;
    std::string head = "INSERT INTO " + tableRef(d.name) + " (";
    for (size_t i = 0; i < fdefs.size(); ++i) head += (i ? ", " : "") + serverIdent(fdefs[i]->name);
    head += ") VALUES ";
    // Points into all, which must stay unchanged until the last statement is sent.
    const auto values = all.pointers();
    const size_t width = std::max<size_t>(1, fdefs.size());
    // With 12 fields that is 2500 rows per statement, or 30000 parameters. The outer max keeps at
    // least one row, so the loop below advances.
    const size_t perStatement = std::max<size_t>(1, 30000 / width);  // well under the server's 65535 parameters
    // One transaction around all statements, so the rows go in together or not at all.
    transaction([&] {
        for (size_t first = 0; first < rows.size(); first += perStatement) {
            const size_t n = std::min(perStatement, rows.size() - first);
            std::string sql = head;
            for (size_t r = 0; r < n; ++r) {
                sql += r ? ", (" : "(";
                // Numbers start at $1 again in each statement: with 3 fields the second row gets
                // $4, $5 and $6. The chunk below is cut from first times the field count to match.
                for (size_t c = 0; c < fdefs.size(); ++c) sql += (c ? ", $" : "$") + std::to_string(r * fdefs.size() + c + 1);
                sql += ")";
            }
            const std::vector<const char*> chunk(values.begin() + static_cast<std::ptrdiff_t>(first * fdefs.size()),
                                                 values.begin() + static_cast<std::ptrdiff_t>((first + n) * fdefs.size()));
            Result res(run(sql, chunk));
            if (PQresultStatus(res.res) != PGRES_COMMAND_OK) {
                try {
                    fail(res.res);
                } catch (const StoreError& e) {
                    if (!e.table().empty()) throw;
                    throw StoreError(e.code(), std::string(e.what()) + " (tabela \"" + d.name + "\")", d.name, e.field(), e.index());
                }
            }
        }
        // Done once after all rows rather than per row, as followHighest reads the highest number
        // in the table.
        for (const FieldDef* f : fdefs)
            if (f->type == FieldType::AutoInc) followHighest(d);
    });
}

void ServerDatabase::update(std::string_view table, RowKey key, const std::vector<std::pair<std::string, Value>>& values) {
    const TableDef& d = def(table);
    if (values.empty()) return;
    std::string sql = "UPDATE " + tableRef(d.name) + " SET ";
    Params params;
    for (const auto& [name, value] : values) {
        const FieldDef* f = d.field(name);
        if (!f || f->computed) throw StoreError(ErrorCode::NoSuchField, "Polje \"" + name + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, name);
        Value v = normaliseValue(d, *f, value);
        // An AutoInc field is the primary key on the server, so it cannot be set to null even when
        // the definition does not mark it required.
        if (v.isNull() && (f->required || f->type == FieldType::AutoInc))
            throw StoreError(ErrorCode::RequiredField, "Polje \"" + f->name + "\" tabele \"" + d.name + "\" mora imeti vrednost.", d.name, f->name);
        const std::string p = "p" + std::to_string(params.size());
        sql += (params.empty() ? "" : ", ") + serverIdent(f->name) + " = :" + p;
        params.emplace_back(p, std::move(v));
    }
    // Cannot collide with the names above, which are all "p" and a number.
    params.emplace_back("k", Value(static_cast<long long>(key)));
    // A key that no longer exists changes no row and raises no error. Code that must notice this
    // calls lockRecord first, in the same transaction.
    exec(sql + " WHERE " + entryKey(d) + " = :k", params);
}

void ServerDatabase::remove(std::string_view table, RowKey key) {
    const TableDef& d = def(table);
    // As in update, a row already gone is not an error.
    exec("DELETE FROM " + tableRef(d.name) + " WHERE " + entryKey(d) + " = :k", {{"k", Value(static_cast<long long>(key))}});
}

// Returns the stored fields in layout order, the order lockRecord expects in asRead. found tells a
// missing row from one that was read.
std::vector<Value> ServerDatabase::readRow(std::string_view table, RowKey key, bool& found) {
    const TableDef& d = def(table);
    std::string sql = "SELECT ";
    const auto fields = d.storedFields();
    for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + serverIdent(fields[i]->name);
    auto r = query(sql + " FROM " + tableRef(d.name) + " WHERE " + entryKey(d) + " = :k", {{"k", Value(static_cast<long long>(key))}});
    found = !r.rows.empty();
    return found ? std::move(r.rows.front()) : std::vector<Value>{};
}

QueryResult ServerDatabase::orderedRows(std::string_view table, const std::vector<std::string>& fields, const RowOrder& order) {
    const TableDef& d = def(table);
    std::vector<const FieldDef*> wanted;
    if (fields.empty()) wanted = d.storedFields();
    for (const auto& name : fields) {
        const FieldDef* f = d.field(name);
        if (!f || f->computed) throw StoreError(ErrorCode::NoSuchField, "Polje \"" + name + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, name);
        wanted.push_back(f);
    }
    const char* dir = order.descending ? " DESC" : "";
    std::string sql = "SELECT ";
    for (size_t i = 0; i < wanted.size(); ++i) sql += (i ? ", " : "") + serverIdent(wanted[i]->name);
    sql += " FROM " + tableRef(d.name) + " ORDER BY ";
    for (const auto& key : order.keys) {
        const FieldDef* f = d.field(key);
        if (!f || f->computed) throw StoreError(ErrorCode::NoSuchField, "Polje \"" + key + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, key);
        // A field with a noCase index of its own is sorted by lower(field), so "b" comes between
        // "A" and "C".
        bool noCase = false;
        for (const auto& idx : indexesOf(d))
            if (idx.noCase && idx.fields.size() == 1 && equalsNoCase(idx.fields[0], f->name)) noCase = true;
        // nulls first, as the table files sort them
        sql += (noCase ? "lower(" + serverIdent(f->name) + ")" : serverIdent(f->name)) + dir + (order.descending ? " NULLS LAST" : " NULLS FIRST") + ", ";
    }
    // The entry key settles ties, so equal rows keep the order they were entered in. It takes the
    // same direction, which makes a descending list the exact reverse: a key a gives "a DESC NULLS
    // LAST, <entry key> DESC".
    sql += entryKey(d) + dir;
    if (order.limit) sql += " LIMIT " + std::to_string(*order.limit);
    auto r = query(sql);
    // Callers look for the names as the definition spells them, not in the server's lower case.
    r.columns.clear();
    for (const FieldDef* f : wanted) r.columns.push_back(f->name);
    return r;
}

std::vector<Database::KeyedRow> ServerDatabase::browseRows(std::string_view table, const std::string& rangeField, const Value& rangeValue) {
    const TableDef& d = def(table);
    std::string sql = "SELECT " + entryKey(d);
    std::vector<size_t> positions;
    for (size_t i = 0; i < d.fields.size(); ++i) {
        if (d.fields[i].computed) continue;
        sql += ", " + serverIdent(d.fields[i].name);
        // Remembers which field each selected column belongs to. With fields 0, 1 and 2, of which
        // 1 is computed, positions is {0, 2}.
        positions.push_back(i);
    }
    sql += " FROM " + tableRef(d.name);
    Params params;
    if (!rangeField.empty()) {
        const FieldDef* f = d.field(rangeField);
        if (!f || f->computed)
            throw StoreError(ErrorCode::NoSuchField, "Polje \"" + rangeField + "\" ne obstaja v tabeli \"" + d.name + "\".", d.name, rangeField);
        // A value that is null after normaliseValue selects no rows, since "= NULL" is not true
        // for any row.
        sql += " WHERE " + serverIdent(f->name) + " = :r";
        params.emplace_back("r", normaliseValue(d, *f, rangeValue));
    }
    sql += " ORDER BY ";
    for (const auto& key : d.browseOrder) {
        bool noCase = false;
        for (const auto& idx : indexesOf(d))
            if (idx.noCase && idx.fields.size() == 1 && equalsNoCase(idx.fields[0], key)) noCase = true;
        sql += (noCase ? "lower(" + serverIdent(key) + ")" : serverIdent(key)) + " NULLS FIRST, ";
    }
    sql += entryKey(d);
    const auto r = query(sql, params);
    std::vector<Database::KeyedRow> rows;
    rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        Database::KeyedRow k;
        k.key = row.at(0).asInt();
        // One slot per field of the definition, so an index into d.fields fits here too. Slots of
        // computed fields stay null for the caller to fill.
        k.values.resize(d.fields.size());
        for (size_t p = 0; p < positions.size(); ++p) k.values[positions[p]] = row.at(p + 1);
        rows.push_back(std::move(k));
    }
    return rows;
}

std::int64_t ServerDatabase::rowCount(std::string_view table) { return query("SELECT count(*) FROM " + tableRef(table)).rows.at(0).at(0).asInt(); }

void ServerDatabase::followHighest(const TableDef& d) {
    // A number given explicitly leaves the server's counter where it was; as in a table file,
    // the counter is moved past the highest number written, and never back.
    const std::string key = entryKey(d);
    // With the counter at 7 and a highest number of 12 it is set to 12 and the next row gets 13;
    // with a highest number of 5 the WHERE leaves no row and setval does not run. An unused
    // counter reads as null, hence the COALESCE. pg_get_serial_sequence parses its table argument
    // as an identifier but takes the column literally, so the table goes in quoted and the column
    // bare.
    query("SELECT setval(q.s, q.m, true) FROM (SELECT pg_get_serial_sequence(:t, :c) AS s, (SELECT MAX(" + key + ") FROM " + tableRef(d.name) +
              ") AS m) q WHERE q.m IS NOT NULL AND q.m > COALESCE(pg_sequence_last_value(q.s::regclass), 0)",
          {{"t", tableRef(d.name)}, {"c", lowerAscii(key.substr(1, key.size() - 2))}});
}

std::int64_t ServerDatabase::autoIncCounter(std::string_view table) {
    const TableDef& d = def(table);
    if (!d.hasAutoInc()) return 0;
    const std::string key = entryKey(d);
    // The greater of the two, because either can be ahead: after the newest rows are deleted the
    // counter may stand at 12 with 9 as the highest number left, and the answer is 12.
    return query("SELECT GREATEST(COALESCE(pg_sequence_last_value(pg_get_serial_sequence(:t, :c)::regclass), 0), COALESCE((SELECT MAX(" + key +
                     ") FROM " + tableRef(d.name) + "), 0))",
                 {{"t", tableRef(d.name)}, {"c", lowerAscii(key.substr(1, key.size() - 2))}})
        .rows.at(0)
        .at(0)
        .asInt();
}

// Sets the counter to n, or to the highest number present if that is greater: n = 20 with a
// highest of 12 makes the next number 21. Unlike followHighest, this can also lower a counter that
// stood higher.
void ServerDatabase::continueAutoIncAfter(std::string_view table, std::int64_t n) {
    const TableDef& d = def(table);
    if (!d.hasAutoInc()) return;
    const std::string key = entryKey(d);
    // setval(…, 0) is refused: a counter that gave nothing starts at 1 anyway
    query("SELECT setval(pg_get_serial_sequence(:t, :c), GREATEST(:n, COALESCE((SELECT MAX(" + key + ") FROM " + tableRef(d.name) +
              "), 0)), true) WHERE GREATEST(:n, COALESCE((SELECT MAX(" + key + ") FROM " + tableRef(d.name) + "), 0)) > 0",
          {{"t", tableRef(d.name)}, {"c", lowerAscii(key.substr(1, key.size() - 2))}, {"n", Value(static_cast<long long>(n))}});
}

void ServerDatabase::resetAutoInc(std::string_view table) {
    const TableDef& d = def(table);
    if (!d.hasAutoInc()) return;
    const std::string key = entryKey(d);
    // The false makes the value itself the next one handed out: a highest number of 12 gives 13
    // next, and an empty table starts again at 1. Numbers of deleted rows above the highest one
    // left are given out again.
    query("SELECT setval(pg_get_serial_sequence(:t, :c), COALESCE(MAX(" + key + "), 0) + 1, false) FROM " + tableRef(d.name),
          {{"t", tableRef(d.name)}, {"c", lowerAscii(key.substr(1, key.size() - 2))}});
}

// ---------------------------------------------------------------- transactions

void ServerDatabase::readSnapshot(const std::function<void()>& read) {
    // The isolation level belongs to the start of a transaction, so a snapshot cannot be opened
    // inside one that is already running.
    if (txDepth_ > 0) throw StoreError(ErrorCode::General, "Posnetka baze ni mogoče brati sredi spremembe.");
    // REPEATABLE READ makes every query in read see the database as it was at the first one,
    // whatever others commit meanwhile; READ ONLY makes the server refuse changes to the tables.
    exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // Set by hand in place of begin(), so that begin() and commit() pairs inside read only count
    // and do not end the snapshot.
    txDepth_ = 1;
    try {
        read();
    } catch (...) {
        rollback();
        throw;
    }
    commit();
}

void ServerDatabase::begin() {
    // Only the outermost begin reaches the server; inner ones just raise the depth. If BEGIN fails
    // the depth stays 0.
    if (txDepth_ == 0) exec("BEGIN");
    ++txDepth_;
}

void ServerDatabase::commit() {
    // Depth 0 here means that something inside rolled back or that the session was lost, so an
    // outer caller does not take its work for saved.
    if (txDepth_ == 0) throw StoreError(ErrorCode::General, "Transakcija je bila že preklicana.");
    // An inner commit saves nothing yet: from depth 2 it goes to 1 and returns, and the outer
    // commit sends the statement.
    if (--txDepth_ > 0) return;
    try {
        exec("COMMIT");
    } catch (const StoreError& e) {
        if (e.index() != "povezava") throw;
        // Whether the server received the commit before the session went is not known.
        throw StoreError(ErrorCode::General, "Povezava s strežnikom skupne baze je bila prekinjena ob potrditvi shranjevanja; ali je bilo shranjeno, "
                                             "ni znano. Preverite zapis, ko bo strežnik spet dosegljiv. (" + std::string(e.what()) + ")");
    }
}

void ServerDatabase::rollback() {
    if (txDepth_ == 0) return;
    // Ends the whole transaction at any depth, not just the inner level; an outer commit() then
    // throws.
    txDepth_ = 0;
    // Goes straight to libpq rather than through run, so it neither reconnects nor throws. Callers
    // use it inside catch blocks, where the first error must survive.
    Result res(PQexec(conn_->pg, "ROLLBACK"));
}

// ---------------------------------------------------------------- locks

// One of the server's advisory lock functions on (kind, number) of this schema; a lock taken or
// given back is counted, so that a lost session is known to have taken locks with it.
bool ServerDatabase::takeLock(const char* function, int kind, std::int64_t number) {
    // function goes into the SQL as it is, so it has to be a fixed name as in the callers below.
    // These locks belong to the session: a rollback does not free them, and a lock taken twice
    // must be given back twice.
    const bool got = query(std::string("SELECT ") + function + "(:c, :n)", {{"c", lockClass(schema_, static_cast<LockKind>(kind))}, {"n", number}})
                         .rows.at(0).at(0).asBool();
    if (got) ++heldLocks_;
    return got;
}

void ServerDatabase::giveBackLock(const char* function, int kind, std::int64_t number) {
    // The server answers false for a lock this session does not hold, for instance one lost in a
    // reconnect, and the count is then left alone. A count that stayed too high would stop run
    // from repeating statements.
    if (query(std::string("SELECT ") + function + "(:c, :n)", {{"c", lockClass(schema_, static_cast<LockKind>(kind))}, {"n", number}})
            .rows.at(0).at(0).asBool() &&
        heldLocks_ > 0)
        --heldLocks_;
}

// Does not wait: false means that another session holds the semaphore.
bool ServerDatabase::lockSemaphore(int number) { return takeLock("pg_try_advisory_lock", SemaphoreLock, number); }

void ServerDatabase::unlockSemaphore(int number) { giveBackLock("pg_advisory_unlock", SemaphoreLock, number); }

bool ServerDatabase::lockInstall(int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Tried before the clock is read, so waitMs = 0 still makes one attempt. With 250 ms the
        // attempts fall at about 0, 100, 200 and 300 ms.
        if (takeLock("pg_try_advisory_lock", InstallLockKind, 1)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void ServerDatabase::unlockInstall() { giveBackLock("pg_advisory_unlock", InstallLockKind, 1); }

void ServerDatabase::openTable(std::string_view table) {
    const TableDef& d = def(table);
    // Shared, so many sessions can have the table open at once; it conflicts only with the
    // exclusive lock of needTableToItself. Each successful openTable needs its own closeTable.
    if (!takeLock("pg_try_advisory_lock_shared", TableLock, tableNumber(d)))
        throw StoreError(ErrorCode::AccessDenied, "Tabela \"" + d.name + "\" je v izključni uporabi drugega procesa.", d.name);
}

void ServerDatabase::closeTable(std::string_view table) { giveBackLock("pg_advisory_unlock_shared", TableLock, tableNumber(def(table))); }

void ServerDatabase::needTableToItself(std::string_view table) {
    const TableDef& d = def(table);
    // Refused while another session has the table open. A shared lock of this same session does
    // not stand in the way. It binds only programs that ask for these locks; the table itself is
    // not locked on the server.
    if (!takeLock("pg_try_advisory_lock", TableLock, tableNumber(d)))
        throw StoreError(ErrorCode::AccessDenied, "Tabela \"" + d.name + "\" je odprta drugje; izključen dostop ni mogoč.", d.name);
}

void ServerDatabase::releaseTableToItself(std::string_view table) { giveBackLock("pg_advisory_unlock", TableLock, tableNumber(def(table))); }

// Unlike the advisory locks, this is a real table lock that holds off readers too, and the server
// frees it when the transaction ends. NOWAIT makes it fail at once instead of queueing.
void ServerDatabase::lockTableNow(std::string_view table) {
    const TableDef& d = def(table);
    if (!inTransaction()) throw StoreError(ErrorCode::General, "Tabelo se zaklene le v transakciji.", d.name);
    try {
        exec("LOCK TABLE " + tableRef(d.name) + " IN ACCESS EXCLUSIVE MODE NOWAIT");
    } catch (const StoreError& e) {
        if (e.code() != ErrorCode::AccessDenied) throw;
        // The whole transaction goes, with any outer levels and what was written in it, so the
        // caller has to start again from begin().
        rollback();  // the server has given the transaction up
        throw StoreError(ErrorCode::AccessDenied, "Tabela \"" + d.name + "\" je odprta drugje; izključen dostop ni mogoč.", d.name);
    }
}

// Locks one row until the transaction ends and checks that it still holds what the caller read.
// asRead must have the stored fields in layout order, as readRow returns them.
void ServerDatabase::lockRecord(std::string_view table, RowKey key, const std::vector<Value>& asRead) {
    const TableDef& d = def(table);
    if (!inTransaction()) throw StoreError(ErrorCode::General, "Zapis se zaklene le v transakciji.", d.name);
    std::string sql = "SELECT ";
    const auto fields = d.storedFields();
    for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + serverIdent(fields[i]->name);
    sql += " FROM " + tableRef(d.name) + " WHERE " + entryKey(d) + " = :k FOR UPDATE NOWAIT";
    // At least one attempt, even with a retry count of 0. A count of 5 and a wait of 200 ms means
    // five attempts with four pauses, 800 ms of waiting in all.
    const int tries = std::max(1, session_.lockRetryCount);
    for (int attempt = 0; attempt < tries; ++attempt) {
        // A refused lock aborts the transaction; the savepoint keeps what it did before.
        exec("SAVEPOINT obresti_zapis");
        try {
            const auto r = query(sql, {{"k", Value(static_cast<long long>(key))}});
            // Releasing the savepoint keeps the row lock, which passes to the surrounding
            // transaction.
            exec("RELEASE SAVEPOINT obresti_zapis");
            // Compared only once the lock is held, so nobody can change the row between this check
            // and the caller's write. A deleted row returns nothing and counts as changed.
            if (r.rows.empty() || r.rows.front() != asRead)
                throw StoreError(ErrorCode::RecordChanged, "Zapis v tabeli \"" + d.name + "\" je od branja spremenil ali izbrisal drug uporabnik.", d.name);
            return;
        } catch (const StoreError& e) {
            // Only a refused lock is worth another try. RecordChanged from just above passes
            // through here as well and goes on to the caller.
            if (e.code() != ErrorCode::AccessDenied) throw;
            // Makes the transaction usable again, so the next attempt can run, or the caller can
            // carry on after RecordLocked with its earlier changes intact.
            exec("ROLLBACK TO SAVEPOINT obresti_zapis");
        }
        if (attempt + 1 < tries) std::this_thread::sleep_for(std::chrono::milliseconds(session_.lockWaitMs));
    }
    throw StoreError(ErrorCode::RecordLocked, "Zapis v tabeli \"" + d.name + "\" ureja drug uporabnik.", d.name);
}

}  // namespace orv::store
