// The row sources the reports print: RvObracun (every row of the last calculation, in the
// grid's order) and RvAmnac (the plan rows of one loan).
#pragma once

#include "engines/Types.h"
#include "output/report/FilledReport.h"
#include "store/Database.h"

#include <cstdint>

namespace orv::output {

// The rows of a calculation in the grid's order (the window's from OBRACUN through
// calc::readObracunRows, the command line's straight from the engine); a row is marked where the
// result grid colours it (a debt change, the changeover, a transition, the stop rule).
RowSource obracunRowSource(const std::vector<engines::ObracunRow>& rows);

// "Select * From Amnac Where Amnac.StKredita = :PStevilka" by instalment number.
RowSource amnacRowSource(store::Database& shared, std::int64_t loanNumber);

}  // namespace orv::output
