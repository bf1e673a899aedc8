#include "core/Cp1250.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace orv {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv ne pozna pretvorbe ") + from + " -> " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts, replacing what cannot be converted by '?'. skipUnit tells how many input
    // bytes one unconvertible character takes.
    template <typename SkipUnit>
    ConversionResult run(std::string_view in, SkipUnit skipUnit) {
        ConversionResult r;
        r.text.reserve(in.size() * 2);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char buf[512];
        while (inLeft > 0) {
            char* outPtr = buf;
            size_t outLeft = sizeof buf;
            const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            r.text.append(buf, static_cast<size_t>(outPtr - buf));
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL: one character cannot be converted
                const size_t n = std::min(inLeft, skipUnit(std::string_view(inPtr, inLeft)));
                inPtr += n;
                inLeft -= n;
                r.text.push_back('?');
                r.lossy = true;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return r;
    }

private:
    iconv_t cd_;
};

size_t utf8Unit(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    size_t n = 1;
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    // never step over a following lead byte of a malformed sequence
    for (size_t i = 1; i < n && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    return n;
}

}  // namespace

ConversionResult utf8ToCp1250(std::string_view utf8) {
    Iconv cv("CP1250", "UTF-8");
    return cv.run(utf8, utf8Unit);
}

ConversionResult cp1250ToUtf8(std::string_view cp1250) {
    Iconv cv("UTF-8", "CP1250");
    return cv.run(cp1250, [](std::string_view) { return size_t{1}; });
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of s, 0 when there is none (RFC 3629:
// the second byte's range depends on the first, which rules out overlong forms, surrogates
// and code points past U+10FFFF).
size_t wellFormedAt(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

size_t invalidUtf8At(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t n = wellFormedAt(bytes.substr(i));
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t n = wellFormedAt(bytes.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

size_t undefinedCp1250At(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98) return i;
    }
    return std::string_view::npos;
}

}  // namespace orv
