// Money in whole cents. Every amount a result shows (interest, revaluation, principal, base,
// balance, totals) is rounded to cents, half away from zero, when it is produced, and every
// running amount again after each addition, so the printed figures add up to the cent.
#pragma once

#include <cmath>

namespace orv::engines {

// y rounded to a whole number, halves away from zero: std::round without its library call (adding
// and taking away 1.5 × 2^52 leaves the nearest whole number, halves to even; a half then goes
// away from zero).
inline double roundHalfAway(double y) {
    if (!(std::fabs(y) < 1e15)) return std::round(y);
    constexpr double shift = 6755399441055744.0;
    double whole = (y + shift) - shift;
    if (std::fabs(y - whole) == 0.5) whole = y + std::copysign(0.5, y);
    return whole;
}

inline double cents(double x) {
    const double whole = roundHalfAway(x * 100.0);
    return whole == 0.0 ? 0.0 : whole / 100.0;  // never "-0,00"
}

// A walk that keeps its running amounts as whole numbers of cents adds them exactly: an amount in
// euro as cents, and back where a row shows it.
inline double toCents(double euros) { return roundHalfAway(euros * 100.0); }
inline double fromCents(double wholeCents) { return wholeCents == 0.0 ? 0.0 : wholeCents / 100.0; }

// a += b, kept in cents (a is in cents already, so adding nothing changes nothing)
inline void addCents(double& a, double b) {
    if (b != 0.0) a = cents(a + b);
}

}  // namespace orv::engines
