// Default (late-payment) interest at the statutory rate ZOM, without revaluation (kind 1).
#pragma once

#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// Runs one calculation. `zobrest` in any order; `changes` in entry order (used only with
// rq.WithDebtChanges). Assumes CheckDefaultInput has passed.
EngineResult CalculateDefaultInterest(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                      const std::vector<DebtChange>& changes);

}  // namespace orv::engines
