// What each engine changes on its result grid before it writes rows: column visibility and
// captions, as data for the grid to apply. Captions an engine sets stay until another changes them.
#pragma once

#include "engines/Types.h"

namespace orv::engines {

GridColumnSettings DefaultInterestColumns(bool withDebtChanges);            // kind 1
GridColumnSettings DefaultInterestRevaluedColumns(bool withDebtChanges);    // kind 2
GridColumnSettings ContractualInterestColumns(bool withDebtChanges);        // kind 3
GridColumnSettings ContractualInterestRevaluedColumns(bool withDebtChanges);// kind 4

}  // namespace orv::engines
