// IBAN (ISO 13616) as people type it: blanks dropped, letters in upper case, checked by its length
// for the country and by its check digits, so that a mistyped account never reaches a payment code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::output::payment {

// The IBAN without blanks (also tabs and no-break spaces) and in upper case.
std::string normalisedIban(std::string_view iban);

// nullopt when the IBAN (in any typed form) is valid, else the reason in Slovenian:
// "IBAN manjka.", "IBAN ni pravilen: dolžina za SI mora biti 19 znakov.",
// "IBAN ni pravilen: napačna kontrolna števka." ...
std::optional<std::string> ibanError(std::string_view iban);

// The remainder modulo 97 of a text of digits and letters with every letter read as the two
// digits 10 (A) to 35 (Z), as both IBAN and RF references compute it; nullopt for any other
// character.
std::optional<int> mod97(std::string_view alphanumeric);

}  // namespace orv::output::payment
