#include "rates/RateRows.h"

namespace orv::rates {

store::QueryResult zomRows(store::Database& shared) { return shared.query(ZomRowsStatement); }

}  // namespace orv::rates
