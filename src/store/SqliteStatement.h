// RAII over one prepared SQLite statement, with our Value binding and reading: the SQLite
// engine under the store.
// Internal to the store.
#pragma once

#include "store/Schema.h"
#include "store/Value.h"

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace orv::store {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // copy false: the caller keeps v's text or bytes alive until the statement has stepped
    void bind(int index, const Value& v, bool copy = true);
    bool bindNamed(std::string_view name, const Value& v);  // name without ':'; false when absent
    int parameterCount() const;
    std::string parameterName(int index) const;  // with its ':' prefix
    void reset(bool clearBindings = true);

    // Steps once: true when a row is ready, false when done; throws on error.
    bool step();
    int rc() const { return rc_; }
    int columnCount() const;
    std::string columnName(int i) const;
    Value column(int i) const;                        // by storage class and declared type
    Value column(int i, FieldType type) const;        // by the field's type
    sqlite3_stmt* raw() const { return stmt_; }
    const char* tail() const { return tail_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    const char* tail_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string quoteIdent(std::string_view name);
std::string sqliteMessage(sqlite3* db);

}  // namespace orv::store
