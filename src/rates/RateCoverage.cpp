/*
 * Sorts one table's rows by start day and merges them in a single pass, noting a hole wherever the
 * next row starts too late to join.
 */
#include "rates/RateCoverage.h"

#include <algorithm>

namespace orv::rates {

Coverage coverageOf(const std::vector<ExistingRow>& rows, RateTable table) {
    std::vector<Period> periods;
    for (const auto& r : rows)
        if (r.table == table && !(r.to < r.from)) periods.push_back({r.from, r.to});
    std::sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.from < b.from; });
    Coverage c;
    for (const auto& p : periods) {
        // After a period ending 31.12., a row from 1.1. joins it, while one from 2.1. leaves the
        // one-day hole 1.1. – 1.1.
        if (!c.covered.empty() && !(c.covered.back().to.addDays(1) < p.from)) {
            // A row lying inside the period must not shorten it.
            if (c.covered.back().to < p.to) c.covered.back().to = p.to;
            continue;
        }
        if (!c.covered.empty()) c.holes.push_back({c.covered.back().to.addDays(1), p.from.addDays(-1)});
        c.covered.push_back(p);
    }
    return c;
}

std::string periodText(const Period& p) { return p.from.toString() + " – " + p.to.toString(); }

}  // namespace orv::rates
