#include "store/SqliteStatement.h"

#include "core/ErrorText.h"
#include "core/Text.h"
#include "store/StoreError.h"

#include <cstring>

namespace orv::store {

std::string quoteIdent(std::string_view name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r.push_back('"');
        r.push_back(c);
    }
    r.push_back('"');
    return r;
}

namespace errortext_codes = orv::errortext::sqlite;
static_assert(errortext_codes::Perm == SQLITE_PERM && errortext_codes::Busy == SQLITE_BUSY && errortext_codes::Locked == SQLITE_LOCKED &&
              errortext_codes::NoMem == SQLITE_NOMEM && errortext_codes::ReadOnly == SQLITE_READONLY && errortext_codes::IoErr == SQLITE_IOERR &&
              errortext_codes::Corrupt == SQLITE_CORRUPT && errortext_codes::Full == SQLITE_FULL && errortext_codes::CantOpen == SQLITE_CANTOPEN &&
              errortext_codes::Protocol == SQLITE_PROTOCOL && errortext_codes::NotADb == SQLITE_NOTADB &&
              errortext_codes::ReadOnlyDbMoved == SQLITE_READONLY_DBMOVED);

// Every message of the engine that reaches a user goes through here: the Slovenian sentence
// of what happened and what to do, SQLite's own words after it.
std::string sqliteMessage(sqlite3* db) { return db ? explainSqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db)) : "SQLite"; }

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail_);
    if (rc != SQLITE_OK) {
        const std::string msg = sqliteMessage(db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        const int primary = rc & 0xff;  // extended result codes are on
        const int code = (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? ErrorCode::Corrupt : ErrorCode::General;
        throw StoreError(code, "Napaka v stavku SQL: " + msg);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int index, const Value& v, bool copy) {
    const auto& s = v.storage();
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(s)) rc = sqlite3_bind_null(stmt_, index);
    else if (auto b = std::get_if<bool>(&s)) rc = sqlite3_bind_int(stmt_, index, *b ? 1 : 0);
    else if (auto i = std::get_if<std::int64_t>(&s)) rc = sqlite3_bind_int64(stmt_, index, *i);
    else if (auto d = std::get_if<double>(&s)) rc = sqlite3_bind_double(stmt_, index, *d);
    else if (auto t = std::get_if<std::string>(&s)) rc = sqlite3_bind_text(stmt_, index, t->data(), static_cast<int>(t->size()), keep);
    else if (auto dt = std::get_if<Date>(&s)) {
        const std::string iso = dt->toIso();
        rc = sqlite3_bind_text(stmt_, index, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    } else if (auto ts = std::get_if<DateTime>(&s)) {
        const std::string iso = ts->toIso();
        rc = sqlite3_bind_text(stmt_, index, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
    } else if (auto bl = std::get_if<Blob>(&s)) {
        rc = sqlite3_bind_blob64(stmt_, index, bl->data(), bl->size(), keep);
    }
    if (rc != SQLITE_OK) throw StoreError(ErrorCode::General, "Napaka pri vezavi parametra: " + sqliteMessage(db_));
}

bool Statement::bindNamed(std::string_view name, const Value& v) {
    // Parameter names are case-insensitive like every name of the system: ":Od" and ":od" are one.
    bool bound = false;
    for (int i = 1; i <= parameterCount(); ++i) {
        const std::string p = parameterName(i);
        if (p.size() > 1 && equalsNoCase(std::string_view(p).substr(1), name)) {
            bind(i, v);
            bound = true;
        }
    }
    return bound;
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

std::string Statement::parameterName(int index) const {
    const char* n = sqlite3_bind_parameter_name(stmt_, index);
    return n ? n : "";
}

void Statement::reset(bool clearBindings) {
    sqlite3_reset(stmt_);
    if (clearBindings) sqlite3_clear_bindings(stmt_);
}

bool Statement::step() {
    rc_ = sqlite3_step(stmt_);
    if (rc_ == SQLITE_ROW) return true;
    if (rc_ == SQLITE_DONE) return false;
    const std::string msg = sqliteMessage(db_);
    const int primary = rc_ & 0xff;  // extended result codes are on
    const int code = (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? ErrorCode::Corrupt
                     : (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ? ErrorCode::AccessDenied
                     : (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE || sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY)
                         ? ErrorCode::KeyViolation
                     : (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_NOTNULL) ? ErrorCode::RequiredField
                                                                                    : ErrorCode::General;
    throw StoreError(code, msg);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

Value Statement::column(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: {
            const char* decl = sqlite3_column_decltype(stmt_, i);
            if (decl && equalsNoCase(decl, "BOOLEAN")) return Value(sqlite3_column_int64(stmt_, i) != 0);
            if (decl && (equalsNoCase(decl, "FLOAT") || equalsNoCase(decl, "CURRENCY")))
                return Value(static_cast<double>(sqlite3_column_int64(stmt_, i)));
            return Value(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
        }
        case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt_, i));
        case SQLITE_BLOB: {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, i));
            const int n = sqlite3_column_bytes(stmt_, i);
            return Value(Blob(p, p + n));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            std::string s(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
            const char* decl = sqlite3_column_decltype(stmt_, i);
            if (decl && equalsNoCase(decl, "DATE")) {
                if (auto d = Date::parse(s)) return Value(*d);
            } else if (decl && equalsNoCase(decl, "DATETIME")) {
                if (auto d = DateTime::parse(s)) return Value(*d);
            }
            return Value(std::move(s));
        }
    }
}

Value Statement::column(int i, FieldType type) const {
    const int t = sqlite3_column_type(stmt_, i);
    if (t == SQLITE_NULL) return {};
    switch (type) {
        case FieldType::Date: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            if (auto d = Date::parse(p ? p : "")) return Value(*d);
            return {};
        }
        case FieldType::DateTime: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            if (auto d = DateTime::parse(p ? p : "")) return Value(*d);
            return {};
        }
        case FieldType::Float:
        case FieldType::Currency: return Value(sqlite3_column_double(stmt_, i));
        case FieldType::Integer:
        case FieldType::AutoInc: return Value(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
        case FieldType::Boolean: return Value(sqlite3_column_int64(stmt_, i) != 0);
        case FieldType::Text:
        case FieldType::Memo: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return Value(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i))));
        }
        case FieldType::Blob: {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, i));
            const int n = sqlite3_column_bytes(stmt_, i);
            return Value(Blob(p, p + n));
        }
    }
    return {};
}

}  // namespace orv::store
