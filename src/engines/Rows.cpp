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
    const CurrencyCode asked(requestCurrency), euro("EUR");
    const bool tolars = requestCurrency == "SIT";
    for (ObracunRow& r : rows) r.currency = tolars && r.O_OD > LastSitDay ? euro : asked;
}

}  // namespace orv::engines
