#include "core/Amount.h"

#include "core/Number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace orv {

std::string formatAmount(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (decimals < 0) decimals = 0;
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);

    // Digits as a person would read the stored value (15 significant digits), then
    // decimal rounding half away from zero.
    const std::string sci = formatScientific(a, 14);  // d.dddddddddddddde±XX
    const size_t e = sci.find('e');
    std::string mant;
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') mant.push_back(sci[i]);
    int exp10 = 0;
    const char* expBegin = sci.data() + e + 1;
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, sci.data() + sci.size(), exp10);
    // mant holds 15 digits; value = 0.mant * 10^(exp10+1)
    int pointPos = exp10 + 1;  // digits before the decimal point
    std::string intPart, fracPart;
    if (pointPos <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<size_t>(-pointPos), '0') + mant;
    } else if (pointPos >= static_cast<int>(mant.size())) {
        intPart = mant + std::string(static_cast<size_t>(pointPos) - mant.size(), '0');
    } else {
        intPart = mant.substr(0, static_cast<size_t>(pointPos));
        fracPart = mant.substr(static_cast<size_t>(pointPos));
    }
    if (static_cast<int>(fracPart.size()) < decimals + 1) fracPart.append(static_cast<size_t>(decimals + 1) - fracPart.size(), '0');
    const bool roundUp = fracPart[static_cast<size_t>(decimals)] >= '5';
    std::string digits = intPart + fracPart.substr(0, static_cast<size_t>(decimals));
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string ip = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    std::string fp = digits.substr(digits.size() - static_cast<size_t>(decimals));
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);

    std::string grouped;
    const int n = static_cast<int>(ip.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped.push_back('.');
        grouped.push_back(ip[static_cast<size_t>(i)]);
    }
    const bool allZero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !allZero) ? "-" : "";
    out += grouped;
    if (decimals > 0) {
        out.push_back(',');
        out += fp;
    }
    return out;
}

std::string formatAmountWith(double value, std::string_view suffix) {
    std::string s = formatAmount(value, 2);
    s.push_back(' ');
    s.append(suffix);
    return s;
}

std::optional<double> parseAmount(std::string_view text) { return readAmount(text).value; }

AmountReading readAmount(std::string_view text) {
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (text.substr(i, 2) == "\xc2\xa0") {  // no-break space, as some programs group thousands
            ++i;
            continue;
        }
        if (text.substr(i, 3) == "\xe2\x80\xaf") {  // narrow no-break space
            i += 2;
            continue;
        }
        s.push_back(c);
    }
    if (s.empty()) return {};
    std::string sign;
    if (s[0] == '-' || s[0] == '+') {
        sign = s.substr(0, 1);
        s.erase(0, 1);
    }
    const auto comma = s.find(',');
    std::string norm;
    if (comma != std::string::npos) {
        if (s.find(',', comma + 1) != std::string::npos) return {};
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '.') {
                if (i > comma) return {};
                continue;  // thousands separator
            }
            norm.push_back(s[i] == ',' ? '.' : s[i]);
        }
    } else {
        const auto dots = static_cast<size_t>(std::count(s.begin(), s.end(), '.'));
        const auto dot = s.find('.');
        // Several dots group thousands, and so does a lone dot with one to three digits
        // before it (not starting with 0) and exactly three after ("1.000" is a thousand); any other lone dot
        // is a decimal point ("1.5", "1234.56").
        const bool grouping = dots > 1 || (dots == 1 && dot >= 1 && dot <= 3 && s[0] != '0' && s.size() - dot - 1 == 3);
        for (char c : s)
            if (c != '.' || !grouping) norm.push_back(c);
    }
    for (char c : norm)
        if (!((c >= '0' && c <= '9') || c == '.')) return {};
    if (norm.empty() || norm == ".") return {};
    const auto v = parseNumber(sign + norm);
    if (v && std::fabs(*v) < MaxAmount) return {v, false};
    // A number with more digits before its point than the reader holds is too large too.
    const std::string whole = norm.substr(0, norm.find('.'));
    const auto first = whole.find_first_not_of('0');
    const bool tooLarge = v || (first != std::string::npos && whole.size() - first > 15);
    return {std::nullopt, tooLarge};
}

GroupedText regroupWhileTyping(std::string_view text, size_t cursor) {
    cursor = std::min(cursor, text.size());
    const size_t comma = std::min(text.find(','), text.size());
    std::string sign, digits;
    size_t digitsBeforeCursor = 0;
    for (size_t i = 0; i < comma; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            if (i < cursor) ++digitsBeforeCursor;
        } else if ((c == '-' || c == '+') && digits.empty() && sign.empty()) {
            sign.push_back(c);
        }
    }
    GroupedText out;
    out.text = sign;
    const size_t n = digits.size();
    size_t placed = 0;
    out.cursor = cursor <= comma && digitsBeforeCursor == 0 ? sign.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.text.push_back('.');
        out.text.push_back(digits[i]);
        if (++placed == digitsBeforeCursor && cursor <= comma) out.cursor = out.text.size();
    }
    const size_t commaAt = out.text.size();
    out.text.append(text.substr(comma));
    if (cursor > comma) out.cursor = commaAt + (cursor - comma);
    return out;
}

bool wholeCents(double value) {
    const double c = std::round(value * 100.0) / 100.0;
    return std::fabs(value - c) <= 1e-9 * std::max(1.0, std::fabs(value));
}

std::optional<std::string> ambiguousNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const std::string t(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    const size_t dot = t.find('.');
    if (dot == std::string::npos || t.find_first_of(".,", dot + 1) != std::string::npos) return std::nullopt;
    const size_t before = dot - i, after = t.size() - dot - 1;
    if (before < 1 || before > 3 || after != 3 || t[i] == '0') return std::nullopt;
    for (; i < t.size(); ++i)
        if (i != dot && !std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    std::string comma = t, joined = t;
    comma[dot] = ',';
    joined.erase(dot, 1);
    return t + ": ali je mišljeno " + comma + " ali " + joined + "? Napišite " + comma + " ali " + joined + ".";
}

}  // namespace orv
