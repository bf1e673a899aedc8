// "Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)": default interest stops growing
// on the day it reaches the principal. Shared by the default-interest engines.
#pragma once

#include "core/Date.h"

namespace orv::engines {

// Running values of the calculation the rule reads.
struct StopRuleState {
    double initialPrincipal = 0.0;  // Amount, after the changeover Amount / 239.64
    double totalDebtChanges = 0.0;
    double totalInterest = 0.0;
    double balance = 0.0;
    bool conformalStopSeen = false;  // set by the rule when it tests a conformal period
};

// The period the rule looks at, with its full length.
struct StopRulePeriod {
    int method = 0;
    double principal = 0.0;  // the principal interest runs on (without revaluation interest)
    double rate = 0.0;       // annual, percent
    Date start;
    Date end;
    long days = 0;
    int yearBasis = 365;
    double factor = 0.0;     // growth factor of the full period
};

struct StopRuleOutcome {
    bool stopped = false;  // the period is cut short and is the last one
    long days = 0;         // the (possibly shortened) period
    Date end;
    double factor = 0.0;
};

// Applies the rule to one period (the caller checks the check box). With allowReturn the stop
// is withdrawn when the stop day would fall after 22.5.2007 (periods of the walk); the closing
// period passes false.
StopRuleOutcome ApplyStopRule(const StopRulePeriod& p, StopRuleState& s, bool allowReturn);

}  // namespace orv::engines
