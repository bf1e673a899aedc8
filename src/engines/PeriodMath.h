// Day counts and growth factors shared by the engines. Nothing is rounded.
#pragma once

#include "core/Date.h"

namespace orv::engines {

// 366 when the calendar year of d is a leap year, else 365.
int yearBasis(Date d);

// Days of the calendar month in which d lies.
int daysOfMonth(Date d);

// Growth of one unit over `fraction` of the rate's period (a year or a month):
// conformal (1 + rate/100)^fraction - 1, linear rate/100 * fraction. rate in percent.
double growthFactor(int method, double ratePercent, double fraction);

}  // namespace orv::engines
