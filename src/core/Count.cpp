#include "core/Count.h"

#include "core/Amount.h"

namespace orv {

std::string_view countForm(std::int64_t n, const CountWord& word) {
    const std::int64_t last = (n < 0 ? -n : n) % 100;
    if (last == 1) return word.one;
    if (last == 2) return word.two;
    if (last == 3 || last == 4) return word.few;
    return word.many;
}

std::string countText(std::int64_t n, const CountWord& word) {
    std::string s = formatAmount(static_cast<double>(n), 0);
    s.push_back(' ');
    s.append(countForm(n, word));
    return s;
}

}  // namespace orv
