// Texts of the calculation summary: an amount with its currency ("1.234,56 EUR").
#pragma once

#include <string>
#include <string_view>

#include "engines/Types.h"

namespace orv::engines {

// The suffix the totals of a calculation are shown with, and whether that means euro
// after a tolar calculation: "EUR" (inEur true) or "SIT" for a tolar calculation,
// else the request's own currency code.
struct TotalsCurrency {
    std::string code;
    bool inEur = false;
};

// Tolar calculation whose amounts end in euro (last date after 31.12.2006) -> "EUR", true;
// a tolar calculation otherwise -> "SIT"; any other currency -> that code.
TotalsCurrency totalsCurrency(std::string_view currency, Date lastDate);

// "%n " + code: thousands separated by '.', two decimals after ','.
std::string amountText(double value, std::string_view code);

// Fills GlobGlavnica, GlobObresti and GlobPlacila (and GlobRObresti when withReval) and
// AmountsInEur from the totals already in s.
void setSummaryTexts(CalculationSummary& s, const TotalsCurrency& c, bool withReval);

}  // namespace orv::engines
