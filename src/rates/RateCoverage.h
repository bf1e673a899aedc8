// What a rate table covers: its rows joined into periods where each starts the day after the
// previous one ends (or inside it), and the holes between them. A calculation over a hole has
// no rate for those days.
#pragma once

#include "rates/OfficialRows.h"

#include <string>
#include <vector>

namespace orv::rates {

struct Period {
    Date from, to;
    bool operator==(const Period&) const = default;
};

struct Coverage {
    std::vector<Period> covered;  // in date order
    std::vector<Period> holes;    // between the covered periods
};

// Of the rows of `table` among `rows`.
Coverage coverageOf(const std::vector<ExistingRow>& rows, RateTable table);

// "01.01.2007 – 31.12.2026"
std::string periodText(const Period& p);

}  // namespace orv::rates
