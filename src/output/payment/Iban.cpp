#include "output/payment/Iban.h"

#include <array>
#include <cctype>
#include <utility>

namespace orv::output::payment {

namespace {

// Lengths of the countries our users pay into most; every other country is held to the general
// frame of the standard (15 to 34 characters), which still catches a dropped or doubled digit
// through the check digits.
constexpr std::array<std::pair<std::string_view, size_t>, 5> KnownLengths{{
    {"SI", 19}, {"HR", 21}, {"AT", 20}, {"DE", 22}, {"IT", 27},
}};

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string normalisedIban(std::string_view iban) {
    std::string out;
    for (size_t i = 0; i < iban.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(iban[i]);
        if (c == ' ' || c == '\t') continue;
        // U+00A0 (no-break space) as UTF-8, which a copied account number often carries
        if (c == 0xC2 && i + 1 < iban.size() && static_cast<unsigned char>(iban[i + 1]) == 0xA0) {
            ++i;
            continue;
        }
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

std::optional<int> mod97(std::string_view alphanumeric) {
    int rest = 0;
    for (char c : alphanumeric) {
        if (isDigit(c)) {
            rest = (rest * 10 + (c - '0')) % 97;
        } else if (isUpper(c)) {
            rest = (rest * 100 + (c - 'A' + 10)) % 97;
        } else {
            return std::nullopt;
        }
    }
    return rest;
}

std::optional<std::string> ibanError(std::string_view typed) {
    const std::string iban = normalisedIban(typed);
    if (iban.empty()) return "IBAN manjka.";
    if (iban.size() < 4 || !isUpper(iban[0]) || !isUpper(iban[1]) || !isDigit(iban[2]) || !isDigit(iban[3]))
        return "IBAN ni pravilen: začeti se mora z oznako države in dvema kontrolnima števkama.";
    for (char c : iban) {
        if (!isUpper(c) && !isDigit(c)) return "IBAN ni pravilen: vsebuje lahko le črke in številke.";
    }
    const std::string_view country = std::string_view(iban).substr(0, 2);
    bool known = false;
    for (const auto& [code, length] : KnownLengths) {
        if (code != country) continue;
        known = true;
        if (iban.size() != length)
            return "IBAN ni pravilen: dolžina za " + std::string(country) + " mora biti " + std::to_string(length) +
                   " znakov.";
    }
    if (!known && (iban.size() < 15 || iban.size() > 34))
        return "IBAN ni pravilen: dolžina mora biti od 15 do 34 znakov.";
    // The country code and check digits move to the end, so that a valid IBAN leaves 1.
    if (mod97(iban.substr(4) + iban.substr(0, 4)) != 1) return "IBAN ni pravilen: napačna kontrolna števka.";
    return std::nullopt;
}

}  // namespace orv::output::payment
