#include "core/Delimited.h"

#include "core/Cp1250.h"

#include <algorithm>
#include <cstdio>

namespace orv {

DelimitedError::DelimitedError(int l, std::string r)
    : std::runtime_error(l > 0 ? "vrstica " + std::to_string(l) + ": " + r : r), line(l), reason(std::move(r)) {}

DelimitedReader::DelimitedReader(std::string_view text, DelimitedOptions options) : text_(text), options_(options) {}

bool DelimitedReader::next(DelimitedRecord& record) {
    if (pos_ >= text_.size()) return false;
    record.line = line_;
    record.fields.assign(1, std::string());
    const auto isQuote = [this](char c) { return c == '"' || (options_.singleQuotes && c == '\''); };
    char quote = 0;          // the quote of the open quoted field
    bool afterQuote = false;  // the current field was quoted and has been closed
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        std::string& field = record.fields.back();
        if (quote) {
            if (c == quote) {
                if (pos_ < text_.size() && text_[pos_] == quote) {
                    field.push_back(c);
                    ++pos_;
                } else {
                    quote = 0;
                    afterQuote = true;
                }
            } else {
                if (c == '\n') ++line_;
                field.push_back(c);
            }
            continue;
        }
        if (c == options_.separator) {
            record.fields.emplace_back();
            afterQuote = false;
        } else if (c == '\n') {
            ++line_;
            break;
        } else if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') {
            // the CR of CR LF; a CR alone is part of the value
        } else if (afterQuote) {
            if (c != ' ' && c != '\t') throw DelimitedError(record.line, "besedilo za zaključnim narekovajem");
        } else if (isQuote(c) && field.find_first_not_of(" \t") == std::string::npos) {
            field.clear();  // blanks before the opening quote are not part of the value
            quote = c;
        } else {
            field.push_back(c);
        }
    }
    if (quote) throw DelimitedError(record.line, "narekovaj ni zaprt");
    // A control character (NUL among them) is in no value a person typed; it would travel into
    // the register and from there into reports and files. Only its code is named, never echoed.
    for (size_t i = 0; i < record.fields.size(); ++i)
        for (char c : record.fields[i]) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(u));
                throw DelimitedError(record.line, "polje " + std::to_string(i + 1) + " vsebuje nedovoljen kontrolni znak (koda " + code + ")");
            }
        }
    return true;
}

std::string quotedField(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

namespace {

int lineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string byteText(char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return buf;
}

// "UTF-16" or "UTF-32" when the bytes are text in one of those (by its mark, or by the zero
// bytes every ASCII character has there), nullptr otherwise.
const char* wideEncoding(const std::string& b) {
    auto starts = [&](std::string_view mark) { return b.size() >= mark.size() && std::string_view(b).substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\x00\x00"sv) || starts("\x00\x00\xFE\xFF"sv)) return "UTF-32";
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv)) return "UTF-16";
    const size_t n = std::min<size_t>(b.size(), 4096) & ~size_t{3};
    if (n < 4) return nullptr;
    size_t zeros[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i)
        if (b[i] == '\0') ++zeros[i % 4];
    const size_t quarter = n / 4;
    // ASCII in UTF-32: three zero bytes of every four; in UTF-16: one of every two.
    if ((zeros[1] + zeros[2] >= quarter * 2 * 9 / 10) && (zeros[0] >= quarter * 9 / 10 || zeros[3] >= quarter * 9 / 10)) return "UTF-32";
    if (zeros[0] + zeros[2] >= (n / 2) * 9 / 10 || zeros[1] + zeros[3] >= (n / 2) * 9 / 10) return "UTF-16";
    return nullptr;
}

// Whether a line has a character outside ASCII and is valid UTF-8 (written by a UTF-8 editor).
bool utf8Line(std::string_view line) {
    bool wide = false;
    for (char c : line) wide = wide || static_cast<unsigned char>(c) >= 0x80;
    return wide && invalidUtf8At(std::string(line)) == std::string::npos;
}

}  // namespace

std::string userTextToUtf8(std::string bytes) {
    if (const char* wide = wideEncoding(bytes))
        throw DelimitedError(0, std::string("Datoteka je v ") + wide + "; shranite jo kot UTF-8 ali Windows-1250.");
    // The mark holds no line break, so offsets after it still give the right line.
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (bom) bytes.erase(0, 3);
    const size_t bad = invalidUtf8At(bytes);
    if (bad == std::string::npos) return bytes;
    if (bom) throw DelimitedError(lineAt(bytes, bad), "bajt " + byteText(bytes[bad]) + " ni del znaka UTF-8, datoteka pa se začne z oznako UTF-8");
    if (const size_t undefined = undefinedCp1250At(bytes); undefined != std::string::npos)
        throw DelimitedError(lineAt(bytes, undefined), "bajt " + byteText(bytes[undefined]) + " ni znak ne v UTF-8 ne v kodni strani 1250");
    // Not UTF-8 as a whole, so read as code page 1250: a line with letters written as UTF-8
    // would come out as other letters ("Ä" for "č"). A file of both is refused.
    size_t start = 0;
    for (int line = 1; start < bytes.size(); ++line) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        if (utf8Line(std::string_view(bytes).substr(start, end - start)))
            throw DelimitedError(line, "vrstica je zapisana v UTF-8, druge vrstice datoteke pa v kodni strani 1250 (Windows-1250); "
                                       "datoteko shranite v enem kodiranju");
        start = end + 1;
    }
    return cp1250ToUtf8(bytes).text;
}

}  // namespace orv
