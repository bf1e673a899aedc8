// Contractual interest on a principal revalued month by month by R, or by R up to 4.8.1995
// and TOM after it, in a chosen share (kind 4).
#pragma once

#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// Runs one calculation. Rate tables in any order; `changes` in entry order (used only with
// rq.WithDebtChanges). Assumes CheckContractualInput (with revaluation) has passed and that
// RevaluationRMessage gave no message.
EngineResult CalculateContractualInterestRevalued(const ContractualRevaluedRequest& rq, const std::vector<TomRow>& tom,
                                                  const std::vector<RobrestRow>& robrest,
                                                  const std::vector<DebtChange>& changes);

}  // namespace orv::engines
