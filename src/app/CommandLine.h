// The command line of the program: the first argument "debug", in any letter case, turns
// on the debug mode; any later argument is ignored.
#pragma once

#include <QStringList>

namespace orv::app {

// arguments without the program name
bool isDebugArgument(const QStringList& arguments);

}  // namespace orv::app
