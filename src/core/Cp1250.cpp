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

}  // namespace orv
