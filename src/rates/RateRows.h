// The rows of a rate table as they are stored, for a view that shows them raw (the debug window).
#pragma once

#include "store/Database.h"

namespace orv::rates {

// The statement the rows of ZOBREST are read with, shown beside them.
inline constexpr const char* ZomRowsStatement = "SELECT ODDAT, DODAT, STOPNJA FROM ZOBREST ORDER BY ODDAT";
store::QueryResult zomRows(store::Database& shared);

}  // namespace orv::rates
