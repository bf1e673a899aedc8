#include "engines/StopRule.h"

#include <algorithm>

#include "engines/LegalDates.h"
#include "engines/PeriodMath.h"
#include "engines/Types.h"

namespace orv::engines {

StopRuleOutcome ApplyStopRule(const StopRulePeriod& p, StopRuleState& s, bool allowReturn) {
    const StopRuleOutcome unchanged{false, p.days, p.end, p.factor};
    if (p.end < ZomTomFrom || !(p.start < StopRuleUntil)) return unchanged;

    double threshold = 0.0;
    double counted = 0.0;
    if (p.method == Conformal) {
        threshold = s.initialPrincipal + s.totalDebtChanges;
        counted = s.totalInterest;
        s.conformalStopSeen = true;
    } else {
        threshold = s.conformalStopSeen ? s.initialPrincipal : std::max(p.principal, s.initialPrincipal);
        counted = s.balance - threshold;
    }
    if (p.principal * p.factor + counted < threshold) return unchanged;

    // The last day on which the interest does not exceed the threshold; none when it already
    // reached it. The search stops after the period's own length plus one day: past that the
    // interest no longer grows (a rate or principal not above 0), and the full period stands.
    long t = 0;
    if (!(counted >= threshold)) {
        const long limit = std::max(p.days, 0L) + 1;
        long found = limit + 1;
        for (long d = 1; d <= limit; ++d) {
            const double f = growthFactor(p.method, p.rate, static_cast<double>(d) / p.yearBasis);
            if (p.principal * f + counted > threshold) {
                found = d;
                break;
            }
        }
        t = found - 1;
        if (found > limit) t = p.days;
    }

    const Date stopDay = p.start.addDays(t);
    if (allowReturn && stopDay > StopRuleUntil) return unchanged;
    return {true, t, stopDay, growthFactor(p.method, p.rate, static_cast<double>(t) / p.yearBasis)};
}

}  // namespace orv::engines
