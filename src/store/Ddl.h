// Statements that create a table and its indexes from its layout. Internal to the store.
#pragma once

#include "store/Schema.h"

#include <string>

namespace orv::store {

std::string declaredType(const FieldDef& f);  // as PRAGMA table_info reports it
std::string createTableSql(const TableDef& def, const std::string& schema);
std::string createIndexSql(const IndexDef& idx, const std::string& schema);
// Indexes that belong in the table's file: its own orders and, for a shared table, the shared ones.
std::vector<IndexDef> indexesOf(const TableDef& def);

}  // namespace orv::store
