#include "engines/PeriodMath.h"

#include <cmath>

#include "engines/Types.h"

namespace orv::engines {

int yearBasis(Date d) { return Date::isLeapYear(d.year()) ? 366 : 365; }

int daysOfMonth(Date d) { return Date::daysInMonth(d.year(), d.month()); }

double growthFactor(int method, double ratePercent, double fraction) {
    if (method == Conformal) return std::pow(1.0 + ratePercent / 100.0, fraction) - 1.0;
    return ratePercent / 100.0 * fraction;
}

}  // namespace orv::engines
