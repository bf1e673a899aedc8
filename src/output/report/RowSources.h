// The row sources the reports print: RvObracun (every row of the last calculation, in the
// grid's order) and RvAmnac (the plan rows of one loan).
#pragma once

#include "engines/Types.h"
#include "output/report/FilledReport.h"
#include "loans/AmortisationPlan.h"

#include <vector>

namespace orv::output {

// The rows of a calculation in the grid's order (the window's from OBRACUN through
// calc::readObracunRows, the command line's straight from the engine); a row is marked where the
// result grid colours it (a debt change, the changeover, a transition, the stop rule). "Valuta"
// is the row's currency (engines::labelCurrencies), by which the report groups the rows.
RowSource obracunRowSource(const std::vector<engines::ObracunRow>& rows);

// The plan rows of one loan (loans::readPlan), by instalment number.
RowSource amnacRowSource(const std::vector<loans::AmnacRow>& rows);

}  // namespace orv::output
