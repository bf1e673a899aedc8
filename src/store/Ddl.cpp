#include "store/Ddl.h"

#include "core/Text.h"
#include "store/SqliteStatement.h"

namespace orv::store {

std::string declaredType(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Date: return "DATE";
        case FieldType::DateTime: return "DATETIME";
        case FieldType::Float: return "FLOAT";
        case FieldType::Currency: return "CURRENCY";
        case FieldType::Integer:
        case FieldType::AutoInc: return "INTEGER";
        case FieldType::Boolean: return "BOOLEAN";
        case FieldType::Text: return "VARCHAR(" + std::to_string(f.width) + ")";
        case FieldType::Memo: return "TEXT";
        case FieldType::Blob: return "BLOB";
    }
    return "TEXT";
}

std::string createTableSql(const TableDef& def, const std::string& schema) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoteIdent(schema) + "." + quoteIdent(def.name) + " (";
    bool first = true;
    for (const FieldDef* f : def.storedFields()) {
        if (!first) sql += ", ";
        first = false;
        sql += quoteIdent(f->name) + " " + declaredType(*f);
        if (f->type == FieldType::AutoInc) sql += " PRIMARY KEY AUTOINCREMENT";
        if (f->required) sql += " NOT NULL";
        if (f->type == FieldType::Text) sql += " CHECK(length(" + quoteIdent(f->name) + ") <= " + std::to_string(f->width) + ")";
    }
    sql += ")";
    return sql;
}

std::string createIndexSql(const IndexDef& idx, const std::string& schema) {
    std::string sql = std::string("CREATE ") + (idx.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + quoteIdent(schema) + "." +
                      quoteIdent(idx.name) + " ON " + quoteIdent(idx.table) + " (";
    for (size_t i = 0; i < idx.fields.size(); ++i) {
        if (i) sql += ", ";
        sql += quoteIdent(idx.fields[i]);
        if (idx.noCase) sql += " COLLATE NOCASE";
    }
    sql += ")";
    return sql;
}

std::vector<IndexDef> indexesOf(const TableDef& def) {
    std::vector<IndexDef> r = def.ownIndexes;
    if (def.database == DatabaseKind::Shared)
        for (const auto& idx : sharedIndexes())
            if (equalsNoCase(idx.table, def.name)) r.push_back(idx);
    return r;
}

}  // namespace orv::store
