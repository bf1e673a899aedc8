// Amount texts in Slovenian form: thousands separated by '.', decimals by ','.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// "1.234,56", "-1.234,56". Rounds half away from zero on the value as it would be
// written with 15 significant digits, so 1.005 shows as 1,01 the way a user typed it.
std::string formatAmount(double value, int decimals = 2);

// formatAmount + " " + suffix ("%n EUR"); suffix empty gives "%n " as the amount texts use.
std::string formatAmountWith(double value, std::string_view suffix);

// Reads "1.234,56", "1234,56", "1234.56", "1.234.567", "-12", blanks ignored. With a comma the
// dots group thousands; without one, a single dot is the decimal point (machine form: "100.000"
// is 100) and several dots group thousands. nullopt when the text is not a number.
std::optional<double> parseAmount(std::string_view text);

}  // namespace orv
