#include "app/RollUp.h"

#include <algorithm>

namespace orv::app {

RollUpPlan planRollUp(int clientHeight, bool rolledUp, int savedClientHeight) {
    RollUpPlan plan;
    if (!rolledUp && clientHeight > 0) {
        plan.rollingUp = true;
        plan.savedHeight = clientHeight;
        for (int h = clientHeight; h > 0;) {
            h = std::max(0, h - RollUpStep);
            plan.heights.push_back(h);
        }
        return plan;
    }
    plan.savedHeight = savedClientHeight;
    for (int h = 0; h < savedClientHeight;) {
        h = std::min(savedClientHeight, h + RollUpStep);
        plan.heights.push_back(h);
    }
    return plan;
}

}  // namespace orv::app
