// Invented rate tables for the benchmarks, 1990-2026 without a hole: R and TOM for every
// month, ZOM for every half-year. The shipped tables start in 2007 and hold no R at all, so a
// revalued calculation over them never revalues anything and a benchmark on them would time
// an empty path. The figures are made up; they only keep the rough shape of the real ones:
// R and TOM a few percent a month in 1990 falling to about 0.1 %, ZOM from 30 % down to 8 %.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/Date.h"
#include "engines/Types.h"

namespace orv::bench {

struct InventedRates {
    std::vector<engines::ZobrestRow> zobrest;
    std::vector<engines::TomRow> tom;
    std::vector<engines::RobrestRow> robrest;
};

inline double roundedToCents(double v) { return std::round(v * 100.0) / 100.0; }

// Monthly R of the n-th month from January 1990, in percent; a small ripple keeps
// neighbouring months apart, so every rate row really changes the rate.
inline double inventedMonthlyR(int n) { return roundedToCents(0.1 + 3.9 * std::exp(-n / 30.0) + 0.05 * (n % 3)); }

// Monthly TOM of the n-th month from January 1990, in percent.
inline double inventedMonthlyTom(int n) { return roundedToCents(0.1 + 2.9 * std::exp(-n / 36.0) + 0.02 * (n % 4)); }

// The annual rate a monthly rate compounds to, in percent (TOM's LSTOPNJA).
inline double compoundedAnnual(double monthly) { return roundedToCents((std::pow(1.0 + monthly / 100.0, 12) - 1.0) * 100.0); }

inline InventedRates inventedRates() {
    InventedRates out;
    const Date lastMonth = Date::fromYmd(2026, 12, 1);
    int n = 0;
    for (Date m = Date::fromYmd(1990, 1, 1); !(m > lastMonth); m = m.addMonths(1), ++n) {
        const Date end = m.addMonths(1).addDays(-1);
        out.robrest.push_back({m, end, inventedMonthlyR(n), {}, {}, {}});
        const double monthlyTom = inventedMonthlyTom(n);
        out.tom.push_back({m, end, monthlyTom, {}, compoundedAnnual(monthlyTom), {}});
    }
    for (int y = 1990; y <= 2026; ++y) {
        const double zom = 30.0 - 0.6 * (y - 1990);
        out.zobrest.push_back({Date::fromYmd(y, 1, 1), Date::fromYmd(y, 6, 30), roundedToCents(zom), {}, {}, {}});
        out.zobrest.push_back({Date::fromYmd(y, 7, 1), Date::fromYmd(y, 12, 31), roundedToCents(zom - 0.3), {}, {}, {}});
    }
    return out;
}

// Rows carrying revaluation of their own period. The changeover row is left out: it shows
// the running total, which would count a revaluation twice.
inline std::size_t revaluationRows(const engines::EngineResult& r) {
    std::size_t n = 0;
    for (const auto& row : r.rows)
        if (row.IND != "EUR" && row.O_REVAL != 0.0) ++n;
    return n;
}

// Whether a calculation revalued anything at all: a benchmark named for revaluation must not
// time a run that never got there.
inline bool revalues(const engines::EngineResult& r) {
    return r.summary.TotalRevalInterest != 0.0 && revaluationRows(r) > 0;
}

}  // namespace orv::bench
