#include "output/report/MailAttachment.h"

#include <string_view>

namespace orv::output {

namespace {

std::string safePart(const std::string& s) {
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        const bool unusable = u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        out.push_back(unusable ? '_' : c);
    }
    // the title's padding blanks would stand around the dash
    while (!out.empty() && out.back() == ' ') out.pop_back();
    size_t start = 0;
    while (start < out.size() && out[start] == ' ') ++start;
    return out.substr(start);
}

}  // namespace

std::string mailAttachmentName(const std::string& naziv, const std::string& nazivIzracuna) {
    return safePart(naziv) + "-" + safePart(nazivIzracuna) + ".doc";
}

std::string mailBodyText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace orv::output
