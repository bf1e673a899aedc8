// A count and its word in the form Slovenian grammar asks after the number: one, two (dual),
// three and four (plural), and everything else (genitive plural). The last two digits decide,
// so 101 takes the form of 1, 102 of 2, 103 and 104 of 3, 105 to 120 and 100 that of 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

struct CountWord {
    std::string_view one;   // 1 vrstica
    std::string_view two;   // 2 vrstici
    std::string_view few;   // 3 vrstice, 4 vrstice
    std::string_view many;  // 0 vrstic, 5 vrstic
};

inline constexpr CountWord Rows{"vrstica", "vrstici", "vrstice", "vrstic"};
inline constexpr CountWord Days{"dan", "dneva", "dnevi", "dni"};
inline constexpr CountWord Calculations{"izračun", "izračuna", "izračuni", "izračunov"};
inline constexpr CountWord Partners{"partner", "partnerja", "partnerji", "partnerjev"};
inline constexpr CountWord Fields{"polje", "polji", "polja", "polj"};
inline constexpr CountWord Characters{"znak", "znaka", "znaki", "znakov"};

// The form of `word` that stands after the number n.
std::string_view countForm(std::int64_t n, const CountWord& word);

// "1 vrstica", "2 vrstici", "1.234 vrstic": the number with thousands grouped by dots.
std::string countText(std::int64_t n, const CountWord& word);

}  // namespace orv
