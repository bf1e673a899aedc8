// Contractual interest at one agreed annual rate, without revaluation (kind 3).
#pragma once

#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// Runs one calculation; `changes` in entry order (used only with rq.WithDebtChanges).
// Assumes CheckContractualInput has passed.
EngineResult CalculateContractualInterest(const ContractualRequest& rq, const std::vector<DebtChange>& changes);

}  // namespace orv::engines
