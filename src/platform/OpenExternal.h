// Opening a file or a link with the program the desktop associates with it (xdg-open on Linux,
// the shell's association on Windows). The one place that hands anything to another program
// to open; the name is passed as one argument, never through a shell.
#pragma once

#include <QString>
#include <QUrl>

namespace orv::platform {

// False when no program took it.
bool openExternal(const QUrl& url);
bool openFileExternally(const QString& path);

}  // namespace orv::platform
