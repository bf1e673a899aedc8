#include "output/rtf/RtfText.h"

#include "core/Cp1250.h"

#include <cstdio>
#include <unordered_map>

namespace orv::output {

namespace {

// Decodes one UTF-8 sequence at s[i]; the text is valid UTF-8 (writers make it so).
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + static_cast<size_t>(len) > s.size()) len = 1;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    return cp;
}

std::string unicodeEscape(char32_t cp) {
    auto one = [](unsigned v) {
        const int n = v > 32767 ? static_cast<int>(v) - 65536 : static_cast<int>(v);
        return "\\u" + std::to_string(n) + "?";
    };
    if (cp < 0x10000) return one(static_cast<unsigned>(cp));
    const char32_t v = cp - 0x10000;
    return one(static_cast<unsigned>(0xD800 + (v >> 10))) + one(static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
}

}  // namespace

std::string rtfEscape(std::string_view utf8) {
    static thread_local std::unordered_map<char32_t, std::string> cache;
    const std::string valid = isValidUtf8(utf8) ? std::string(utf8) : toValidUtf8(utf8);
    std::string out;
    out.reserve(valid.size() + 8);
    for (size_t i = 0; i < valid.size();) {
        const size_t start = i;
        const char32_t cp = nextCodePoint(valid, i);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            out += "\\line ";
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp < 0x20) {
            // other control characters have no place in a document
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            auto it = cache.find(cp);
            if (it == cache.end()) {
                const auto conv = utf8ToCp1250(valid.substr(start, i - start));
                // \uN for readers that know Unicode, followed (\uc1) by the code page 1250 byte
                // for those that do not, or '?' where code page 1250 has no such character
                std::string enc = unicodeEscape(cp);
                if (!conv.lossy && conv.text.size() == 1) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\'%02x", static_cast<unsigned char>(conv.text[0]));
                    enc.pop_back();  // the '?' fallback
                    enc += buf;
                }
                it = cache.emplace(cp, std::move(enc)).first;
            }
            out += it->second;
        }
    }
    return out;
}

}  // namespace orv::output
