/*
 * Converts doubles to and from text through std::to_chars and std::from_chars, which ignore the
 * locale.
 */
#include "core/Number.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace orv {

std::string formatNumber(double value, int significant) {
    char buf[64];
    // to_chars writes no terminating zero, so the string is cut at the returned pointer.
    const auto r = significant > 0 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant)
                                   : std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string formatScientific(double value, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, decimals);
    return std::string(buf, r.ptr);
}

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes no '+' and would take "inf"/"nan": only digits, one point and an
    // exponent reach it.
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        ++i;
    }
    const std::string_view body = text.substr(i);
    // Looking at the first character after the sign turns away "inf", "nan" and a second sign such
    // as "+-5".
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    // The end pointer must reach the end of the text, so "1.5 " and "1,5" are refused; "1e999"
    // fails as out of range.
    if (r.ec != std::errc() || r.ptr != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

}  // namespace orv
