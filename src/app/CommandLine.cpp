#include "app/CommandLine.h"

namespace orv::app {

bool isDebugArgument(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first().toLower() == QLatin1String("debug");
}

}  // namespace orv::app
