#include "engines/Rows.h"

#include <algorithm>
#include <numeric>

#include "core/Constants.h"
#include "engines/Texts.h"

namespace orv::engines {

std::string debtChangeNote(const std::optional<std::string>& note, double change) {
    if (note && !note->empty()) return *note;
    return change < 0.0 ? text::DebtDecrease : text::DebtIncrease;
}

std::string defaultInterestDebtChangeNote(const std::optional<std::string>& note, double change) {
    if (note && note->find_first_not_of(" \t\r\n") == std::string::npos) return debtChangeNote(std::nullopt, change);
    return debtChangeNote(note, change);
}

std::vector<std::size_t> browseOrder(const std::vector<ObracunRow>& rows) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rows[a].O_OD < rows[b].O_OD; });
    return order;
}

std::vector<ObracunRow> inBrowseOrder(const std::vector<ObracunRow>& rows) {
    std::vector<ObracunRow> out;
    out.reserve(rows.size());
    for (std::size_t i : browseOrder(rows)) out.push_back(rows[i]);
    return out;
}

std::string rowCurrency(std::string_view requestCurrency, Date from) {
    if (requestCurrency == "SIT" && from > LastSitDay) return "EUR";
    return std::string(requestCurrency);
}

void labelCurrencies(std::vector<ObracunRow>& rows, std::string_view requestCurrency) {
    // the rule has two answers, before the changeover and after it: each is made once
    const CurrencyCode before(rowCurrency(requestCurrency, LastSitDay)), after(rowCurrency(requestCurrency, LastSitDay.addDays(1)));
    for (ObracunRow& r : rows) r.currency = r.O_OD > LastSitDay ? after : before;
}

}  // namespace orv::engines
