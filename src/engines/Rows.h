// Helpers for result rows: the note of a debt change and the browse order of OBRACUN.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// The change's own note; without one (empty), "Zmanjšanje dolga" for a decrease and
// "Povečanje dolga" otherwise.
std::string debtChangeNote(const std::optional<std::string>& note, double change);

// The default-interest engines: as debtChangeNote, and a note of blanks only (a new row in the
// window starts with " ") counts as none, so a change entered in the window is labelled like
// the same change read from a file.
std::string defaultInterestDebtChangeNote(const std::optional<std::string>& note, double change);

// True when a row kind (IND / Ind, three letters) is `kind`; cheaper than a string compare in
// the walks, which test every timeline row.
inline bool isKind(const std::string& ind, const char (&kind)[4]) {
    return ind.size() == 3 && ind[0] == kind[0] && ind[1] == kind[1] && ind[2] == kind[2];
}

// Whether the result grid marks a row as a change: a debt change, the changeover to the euro
// (EUR), a transition of the calculation (FAR) or the stop rule (STP). The grid colours these
// rows, the report shades them and the exports mark them.
inline bool changedRow(std::string_view ind, double debtChange) {
    return debtChange != 0.0 || ind == "EUR" || ind == "FAR" || ind == "STP";
}

// Positions of `rows` in the order OBRACUN is browsed: by O_OD, rows of one O_OD in the
// order they were written.
std::vector<std::size_t> browseOrder(const std::vector<ObracunRow>& rows);

// The rows themselves in browse order.
std::vector<ObracunRow> inBrowseOrder(const std::vector<ObracunRow>& rows);

// The currency of a row starting on `from` in a calculation in `requestCurrency`: a tolar
// calculation is in euro from the changeover (1.1.2007) on; any other keeps its currency.
std::string rowCurrency(std::string_view requestCurrency, Date from);
// Sets every row's currency by rowCurrency.
void labelCurrencies(std::vector<ObracunRow>& rows, std::string_view requestCurrency);

}  // namespace orv::engines
