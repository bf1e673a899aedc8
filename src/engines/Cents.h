// Money in whole cents. Every amount a result shows (interest, revaluation, principal, base,
// balance, totals) is rounded to cents, half away from zero, when it is produced, and every
// running amount again after each addition, so the printed figures add up to the cent.
#pragma once

#include <cmath>

namespace orv::engines {

inline double cents(double x) {
    const double y = x * 100.0;
    if (!(std::fabs(y) < 1e15)) return std::round(y) / 100.0;
    // std::round without its library call: adding and taking away 1.5 × 2^52 leaves the nearest
    // whole number (halves to even); a half is then taken away from zero
    constexpr double shift = 6755399441055744.0;
    double whole = (y + shift) - shift;
    if (std::fabs(y - whole) == 0.5) whole = y + std::copysign(0.5, y);
    return whole == 0.0 ? 0.0 : whole / 100.0;  // never "-0,00"
}

// a += b, kept in cents (a is in cents already, so adding nothing changes nothing)
inline void addCents(double& a, double b) {
    if (b != 0.0) a = cents(a + b);
}

}  // namespace orv::engines
