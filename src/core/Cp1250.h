// Windows-1250 <-> UTF-8 through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

namespace orv {

struct ConversionResult {
    std::string text;
    bool lossy = false;  // some character had no cp1250 form (written as '?') or the input was malformed
};

ConversionResult utf8ToCp1250(std::string_view utf8);
ConversionResult cp1250ToUtf8(std::string_view cp1250);

}  // namespace orv
