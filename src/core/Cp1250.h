// Windows-1250 <-> UTF-8 through the C library's iconv, and the checks that tell which of the
// two a file people bring us is written in: older Slovenian programs write code page 1250.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

struct ConversionResult {
    std::string text;
    bool lossy = false;  // some character had no cp1250 form (written as '?') or the input was malformed
};

ConversionResult utf8ToCp1250(std::string_view utf8);
ConversionResult cp1250ToUtf8(std::string_view cp1250);

// Offset of the first byte that is not part of well-formed UTF-8 (an overlong form, a surrogate
// or a code point past U+10FFFF counts as malformed); npos when the whole text is UTF-8.
std::size_t invalidUtf8At(std::string_view bytes);
inline bool isValidUtf8(std::string_view bytes) { return invalidUtf8At(bytes) == std::string_view::npos; }

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that
// a writer of UTF-8 formats never passes on bytes a reader would reject.
std::string toValidUtf8(std::string_view bytes);

// Offset of the first byte that code page 1250 leaves without a character (0x81, 0x83, 0x88,
// 0x90, 0x98); npos when there is none. A text with such a byte is not cp1250.
std::size_t undefinedCp1250At(std::string_view bytes);

}  // namespace orv
