#include "app/AppState.h"

namespace orv::app {

std::string dirText(const std::filesystem::path& dir) {
    std::string s = dir.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (s != "/") s.push_back('/');
    return s;
}

QString dirQText(const std::filesystem::path& dir) { return QString::fromStdString(dirText(dir)); }

}  // namespace orv::app
