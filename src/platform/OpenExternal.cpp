#include "platform/OpenExternal.h"

#include <QDesktopServices>

namespace orv::platform {

bool openExternal(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

bool openFileExternally(const QString& path) { return openExternal(QUrl::fromLocalFile(path)); }

}  // namespace orv::platform
