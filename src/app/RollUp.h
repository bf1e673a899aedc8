// The roll-up of the main window: a right click on its title (the header bar) shrinks the
// client area to nothing in steps of 40 pixels, the next one grows it back.
#pragma once

#include <vector>

namespace orv::app {

inline constexpr int RollUpStep = 40;

struct RollUpPlan {
    bool rollingUp = false;     // true: shrink to 0; false: grow back to savedHeight
    int savedHeight = 0;        // SavedClientHeight after the click
    std::vector<int> heights;   // the client heights to set, one after the other
};

// clientHeight: the current client height; rolledUp: the window is rolled up (its client
// height is 0, or as small as the platform lets it be).
RollUpPlan planRollUp(int clientHeight, bool rolledUp, int savedClientHeight);

}  // namespace orv::app
