// The layout of every table, declared once as data: creation, verification, repair
// and the grids' column defaults all read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::store {

enum class FieldType { Date, DateTime, Float, Currency, Integer, AutoInc, Boolean, Text, Memo, Blob };

enum class DatabaseKind { Working, Shared, Memory };

struct FieldDef {
    std::string name;
    FieldType type;
    int width = 0;  // characters, Text only
    bool required = false;
    std::string label;   // empty: shown under the field name
    std::string format;  // ",0.00", ",0.0000", "dd/mm/yyyy" or empty
    bool computed = false;  // derived on read, never stored

    const std::string& caption() const { return label.empty() ? name : label; }
};

struct IndexDef {
    std::string name;
    std::string table;
    std::vector<std::string> fields;
    bool unique = false;
    bool noCase = false;
};

struct TableDef {
    std::string name;
    DatabaseKind database;
    std::vector<FieldDef> fields;
    std::vector<std::string> browseOrder;  // fields; rows with equal keys stay in insertion order
    std::vector<IndexDef> ownIndexes;      // created with the table (the working tables' orders)
    // Holds only what is recomputed on demand (a calculation's result rows): its writes are
    // still atomic, but are not forced to the disk, since nothing is lost with them.
    bool scratch = false;

    const FieldDef* field(std::string_view fieldName) const;  // any letter case
    int fieldIndex(std::string_view fieldName) const;         // -1 when missing
    std::vector<const FieldDef*> storedFields() const;
    bool hasAutoInc() const;
};

const std::vector<TableDef>& allTables();
const TableDef* findTable(std::string_view name);  // any letter case
std::vector<const TableDef*> tablesOf(DatabaseKind kind);

// The thirteen shared indexes in the order the shared database creates them.
const std::vector<IndexDef>& sharedIndexes();

std::string_view typeName(FieldType t);
std::string_view databaseName(DatabaseKind kind);  // "LocalObresti", "MrezaObresti", "Memory"

}  // namespace orv::store
