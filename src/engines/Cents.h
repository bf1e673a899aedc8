// Money in whole cents. Every amount a result shows (interest, revaluation, principal, base,
// balance, totals) is rounded to cents, half away from zero, when it is produced, and every
// running amount again after each addition, so the printed figures add up to the cent.
#pragma once

#include <cmath>

namespace orv::engines {

inline double cents(double x) {
    const double r = std::round(x * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;  // never "-0,00"
}

// a += b, kept in cents
inline void addCents(double& a, double b) { a = cents(a + b); }

}  // namespace orv::engines
