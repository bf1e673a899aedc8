// Small text helpers shared by every layer (UTF-8 aware where it matters).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

std::string toUpperAscii(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);  // ASCII letters; the system's names are ASCII
size_t utf8Length(std::string_view s);                       // characters, not bytes
std::string trimmed(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);

}  // namespace orv
