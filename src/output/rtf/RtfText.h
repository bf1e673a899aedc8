// Text as RTF writes it: every character past ASCII as \uN followed by its fallback for readers
// that do not know Unicode, the code page 1250 byte \'xx (the Slovenian letters and most of
// Central Europe) or '?' where that code page has none; the three characters RTF reserves
// escaped and a line break as \line.
#pragma once

#include <string>
#include <string_view>

namespace orv::output {


std::string rtfEscape(std::string_view utf8);

}  // namespace orv::output
