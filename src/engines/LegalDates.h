// Fixed dates of the legal rules the engines apply.
#pragma once

#include "core/Constants.h"
#include "core/Date.h"

namespace orv::engines {

inline const Date RevaluationFrom = Date::fromYmd(1992, 3, 28);  // first day of revaluation by R
inline const Date RevaluationTo = Date::fromYmd(1995, 8, 4);     // last day of revaluation by R
inline const Date TomReplacesR = Date::fromYmd(1995, 8, 5);      // TOM instead of R (contractual kind 2)
inline const Date TomAugust1995 = Date::fromYmd(1995, 8, 1);     // start of the August 1995 TOM period
inline const Date RTableLastSafeEnd = Date::fromYmd(2001, 3, 1); // R alone covers requests up to this day
inline const Date StretchRevaluedAfter = Date::fromYmd(2001, 1, 31); // the stretch past the last rate period is revalued only for requests ending after it
inline const Date OrdinaryZomUntil = Date::fromYmd(2001, 12, 31);
inline const Date ZomTomFrom = Date::fromYmd(2002, 1, 1);        // ZOM - TOM, and the stop rule window start
inline const Date ConformalUntil = Date::fromYmd(2003, 6, 27);   // last day of the conformal method
inline const Date LinearFrom = Date::fromYmd(2003, 6, 28);
inline const Date StopRuleUntil = Date::fromYmd(2007, 5, 22);    // end of the stop rule window

}  // namespace orv::engines
