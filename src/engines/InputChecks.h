// The checks the Calculate command runs before an engine, and the request values it derives.
// Each check returns the text of the first refusal (shown to the user), or nullopt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Date.h"

namespace orv::engines {

// Amount above 0, both dates given, DateFrom not after DateTo (equal dates pass).
std::optional<std::string> CheckDefaultInput(std::optional<Date> DateFrom, std::optional<Date> DateTo, double Amount);

// As CheckDefaultInput, with the rate tested after the amount: with revaluation it must not be
// negative, without revaluation it must be above 0.
std::optional<std::string> CheckContractualInput(std::optional<Date> DateFrom, std::optional<Date> DateTo,
                                                 double Amount, double Rate, bool withRevaluation);

// The refusal of a contractual revaluation by R alone (kinds 0 and 1) for an end date after
// 1.3.2001, when the R table no longer covers the period: two lines joined by a carriage return.
std::optional<std::string> RevaluationRMessage(int RevalKind, Date DateTo);

// The caption of a revaluation kind (0, 1, 2), as the title and the kind-2 transition row use it.
std::string RevalKindCaption(int RevalKind);


// The share of R / TOM as the engine receives it: the fraction cut off (99.7 -> 99).
int ShareRFromInput(double share);

}  // namespace orv::engines
