// Text for the UPN QR code, which carries ISO-8859-2 (Latin-2): one byte a character, with the
// Slovenian letters and those of most Central European names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::output::payment {

// UTF-8 text as ISO-8859-2, at most maxChars characters (so at most maxChars bytes). A character
// Latin-2 lacks becomes a close one so that a name stays readable on the bank's screen: a letter
// its accent taken off (à → a, ñ → n), typographic quotes and dashes their plain forms, the euro
// sign E, anything else '?'. Line breaks, tabs and other control characters become blanks,
// because a line feed ends a field of the code. Malformed UTF-8 bytes become '?'.
std::string toLatin2(std::string_view utf8, size_t maxChars);

}  // namespace orv::output::payment
