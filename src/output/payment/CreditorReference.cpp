#include "output/payment/CreditorReference.h"

#include "output/payment/Iban.h"

#include <cctype>

namespace orv::output::payment {

namespace {

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string normalisedReference(std::string_view reference) { return normalisedIban(reference); }

std::optional<std::string> siReference(std::string_view typed) {
    const std::string body = normalisedReference(typed);
    if (body.empty() || body.size() > 22) return std::nullopt;
    for (char c : body) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return "SI00" + body;
}

std::optional<std::string> rfReference(std::string_view typed) {
    const std::string body = normalisedReference(typed);
    if (body.empty() || body.size() > 21) return std::nullopt;
    for (char c : body) {
        if (!isAlnum(c)) return std::nullopt;
    }
    // Check digits 00 stand in while the remainder is taken, with "RF00" moved to the end;
    // 98 minus that remainder makes the whole reference leave 1, as an IBAN does.
    const int rest = *mod97(body + "RF00");
    const int check = 98 - rest;
    std::string out = "RF";
    out += static_cast<char>('0' + check / 10);
    out += static_cast<char>('0' + check % 10);
    return out + body;
}

bool isValidRfReference(std::string_view typed) {
    const std::string ref = normalisedReference(typed);
    if (ref.size() < 5 || ref.size() > 25 || ref.compare(0, 2, "RF") != 0) return false;
    if (!std::isdigit(static_cast<unsigned char>(ref[2])) || !std::isdigit(static_cast<unsigned char>(ref[3])))
        return false;
    for (char c : ref) {
        if (!isAlnum(c)) return false;
    }
    return mod97(ref.substr(4) + ref.substr(0, 4)) == 1;
}

}  // namespace orv::output::payment
