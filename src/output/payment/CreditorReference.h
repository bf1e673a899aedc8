// The creditor's reference that a payment carries back to the creditor: the Slovenian model 00
// (no check digit, "SI00" and the number of the calculation) and the international RF reference
// (ISO 11649), whose two check digits let the bank refuse a mistyped one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::output::payment {

// "SI00" + body; the body's blanks are dropped and it must be 1 to 22 digits (the whole reference
// at most 26 characters), else nullopt.
std::optional<std::string> siReference(std::string_view body);

// "RF" + check digits + body; the body's blanks are dropped, letters upper-cased, and it must be
// 1 to 21 letters or digits, else nullopt.
std::optional<std::string> rfReference(std::string_view body);

// An RF reference in any typed form ("RF18 5390 0754 7034") whose check digits agree.
bool isValidRfReference(std::string_view reference);

// The reference without blanks and in upper case, as a payment code carries it.
std::string normalisedReference(std::string_view reference);

}  // namespace orv::output::payment
