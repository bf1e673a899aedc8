#include "output/payment/Latin2.h"

#include <QString>

#include <iconv.h>

#include <optional>

namespace orv::output::payment {

namespace {

// One code point from the front of text; U+FFFD for a malformed sequence (one byte consumed).
char32_t nextCodePoint(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

// The C library's table of ISO-8859-2 (no transliteration: that would depend on the locale).
class Latin2Table {
public:
    Latin2Table() : cd_(iconv_open("ISO-8859-2", "UTF-32LE")) {}
    ~Latin2Table() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Latin2Table(const Latin2Table&) = delete;
    Latin2Table& operator=(const Latin2Table&) = delete;

    std::optional<char> byteOf(char32_t cp) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                      static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
        char out[4];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outPtr - out != 1)
            return std::nullopt;
        return out[0];
    }

private:
    iconv_t cd_;
};

std::optional<char> punctuation(char32_t cp) {
    switch (cp) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x00AB: case 0x00BB: case 0x2033: return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
    case 0x2026: return '.';
    case 0x20AC: return 'E';
    case 0x00A0: case 0x2007: case 0x202F: return ' ';
    default: return std::nullopt;
    }
}

char latin2Byte(char32_t cp, Latin2Table& table) {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return ' ';
    if (cp < 0x80) return static_cast<char>(cp);
    if (auto b = table.byteOf(cp)) return *b;
    if (auto p = punctuation(cp)) return *p;
    // A letter Latin-2 lacks keeps its base letter: the first character of its decomposition.
    const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_D);
    if (!decomposed.isEmpty() && decomposed.at(0).unicode() != cp) {
        const char32_t base = decomposed.at(0).unicode();
        if (base >= 0x20 && base < 0x7F) return static_cast<char>(base);
        if (auto b = table.byteOf(base)) return *b;
    }
    return '?';
}

}  // namespace

std::string toLatin2(std::string_view utf8, size_t maxChars) {
    Latin2Table table;
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size() && out.size() < maxChars) out += latin2Byte(nextCodePoint(utf8, pos), table);
    return out;
}

}  // namespace orv::output::payment
