// Default interest with revaluation by R (28.3.1992 - 4.8.1995) and the ZOM-TOM variants (kind 2).
#pragma once

#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// Runs one calculation. Rate tables in any order; `changes` in entry order (used only with
// rq.WithDebtChanges). Assumes CheckDefaultInput has passed.
EngineResult CalculateDefaultInterestRevalued(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                              const std::vector<TomRow>& tom, const std::vector<RobrestRow>& robrest,
                                              const std::vector<DebtChange>& changes);

}  // namespace orv::engines
