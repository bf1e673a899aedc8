// Linked into every test program: Qt's windows go to the offscreen platform unless the run says
// otherwise, so a test program started by hand or by ctest needs no display.
#include <cstdlib>

namespace {

const bool offscreenByDefault = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

}  // namespace
