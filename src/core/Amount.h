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

// Amounts and rates at or beyond this size are refused: the grids, the reports and the
// arithmetic in double (15 significant digits) are made for less.
inline constexpr double MaxAmount = 1e15;

// The one reader of numbers that people type or write into files, whatever the locale of the
// process: "1.234,56", "1234,56", "1.234.567", "-12", blanks (also no-break spaces) ignored.
// With a comma the dots group thousands. Without one, several dots group thousands, and so
// does a lone dot with 1–3 digits before it (the first not 0) and exactly three after ("1.000" is a thousand,
// as the window has always read it); any other lone dot is a decimal point ("1234.56", "8.5").
// nullopt when the text is not a number, is not finite, or reaches MaxAmount.
std::optional<double> parseAmount(std::string_view text);

// parseAmount with the reason of a refusal: tooLarge for a well-formed number at or beyond
// MaxAmount (or too long to be represented), so that a window can say so.
struct AmountReading {
    std::optional<double> value;
    bool tooLarge = false;
};
AmountReading readAmount(std::string_view text);

// An amount of money is a whole number of cents: 12,345 is refused where an amount is entered.
bool wholeCents(double value);
inline constexpr const char* CentsOnlyText = "Znesek ima lahko največ dve decimalni mesti!";

// Outside the window (the command line, input files) nobody groups digits while typing, so a
// number with one dot and exactly three digits after it ("5.125", "12.500", "1.000") may mean
// either reading. The refusal that names both ("5.125: ali je mišljeno 5,125 ali 5125? Napišite
// 5,125 ali 5125."), or nullopt for every other form, which keeps its one reading.
std::optional<std::string> ambiguousNumber(std::string_view text);

// An amount being typed, its thousands grouped again as the accountant reads them: the digits
// before the decimal comma get a dot every three, the sign, the comma and what follows it stay
// as typed. cursor (a byte position) moves with the digits it stood after.
struct GroupedText {
    std::string text;
    size_t cursor = 0;
};
GroupedText regroupWhileTyping(std::string_view text, size_t cursor);

// What the window takes from a person typing: at most 13 digits before the decimal comma, so
// that every figure derived from it still fits its column and the 15 significant digits of
// the arithmetic; rates up to 1 000 %.
inline constexpr double MaxTypedAmount = 1e13;
inline constexpr double MaxTypedRate = 1000.0;
inline constexpr const char* AmountTooLargeText = "Znesek je prevelik (največ 9.999.999.999.999,99).";
inline constexpr const char* RateTooLargeText = "Obrestna mera je prevelika!";

}  // namespace orv
