#include "core/Delimited.h"

#include "core/Cp1250.h"

#include <algorithm>
#include <cstdio>

namespace orv {

DelimitedError::DelimitedError(int l, std::string r)
    : std::runtime_error("vrstica " + std::to_string(l) + ": " + r), line(l), reason(std::move(r)) {}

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

}  // namespace

std::string userTextToUtf8(std::string bytes) {
    // The mark holds no line break, so offsets after it still give the right line.
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (bom) bytes.erase(0, 3);
    const size_t bad = invalidUtf8At(bytes);
    if (bad == std::string::npos) return bytes;
    if (bom) throw DelimitedError(lineAt(bytes, bad), "bajt " + byteText(bytes[bad]) + " ni del znaka UTF-8, datoteka pa se začne z oznako UTF-8");
    if (const size_t undefined = undefinedCp1250At(bytes); undefined != std::string::npos)
        throw DelimitedError(lineAt(bytes, undefined), "bajt " + byteText(bytes[undefined]) + " ni znak ne v UTF-8 ne v kodni strani 1250");
    return cp1250ToUtf8(bytes).text;
}

}  // namespace orv
