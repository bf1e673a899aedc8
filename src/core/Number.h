// Numbers in machine form ("11.58", "1.5e-3"), read and written the same whatever locale the
// process follows: the window calls setlocale(LC_ALL, ""), and under a Slovenian locale the C
// library's strtod and printf would read and write decimal commas.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The shortest text that reads back as the same double ("0.1", "1e+300"), or with
// `significant` digits in %g style when given (1..17).
std::string formatNumber(double value, int significant = 0);

// %.<decimals>e style: "1.23456000000000e+03".
std::string formatScientific(double value, int decimals);

// Reads an optional sign, digits with at most one decimal point and an optional exponent,
// nothing else (no blanks, no grouping, no "inf" or "nan"). nullopt when the text is not
// such a number or its value is not finite.
std::optional<double> parseNumber(std::string_view text);

}  // namespace orv
