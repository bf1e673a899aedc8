// Texts of the calculation summary: an amount with its currency ("1.234,56 EUR").
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// What is owed after `rows` (in the order written) on a claim of `amount`: every interest row
// adds its interest to the unpaid interest; an increase adds to the principal; a decrease settles
// the unpaid interest first and the principal with the rest, as the linear walks do; the
// changeover row converts everything to euro. Revaluation interest of kind 2 belongs to the
// principal (that engine adds it there and charges interest on it); that of kind 4 is settled by
// decreases together with the interest, as that engine does, so it counts as interest.
OwedPosition owedFromRows(const std::vector<ObracunRow>& rows, double amount);

// Sets Owed from the rows and its text GlobDolg in the totals' currency.
void setOwed(CalculationSummary& s, const std::vector<ObracunRow>& rows, double amount, const TotalsCurrency& c);

// "Odprta glavnica 1.000,00 EUR · Neplačane obresti … · Plačane obresti … · Skupaj za plačilo …"
std::string owedText(const OwedPosition& o, std::string_view code);

}  // namespace orv::engines
