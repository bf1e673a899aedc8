// Debt changes of the calculation being worked on, in the order they were entered.
#pragma once

#include "engines/Types.h"
#include "store/Database.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::calc {

// "PlaciloZam" or "PlaciloPog". Entry order is the order the rows were written; a row
// without a date cannot be placed on the timeline and is left out.
std::vector<engines::DebtChange> loadDebtChanges(store::Database& work, const std::string& table);

// The currency of a debt change: the tab's currency, except that a tolar tab labels a change
// dated after 31.12.2006 "EUR" (a change without a date counts as before). The window labels
// every change so, and a change read from a file must carry this label or none.
std::string debtChangeCurrency(const std::string& tabCurrency, std::optional<Date> date);

struct DebtChangeFileError : std::runtime_error {
    // line 0: the file as a whole (cannot be read, too large); the message is then `what` alone.
    DebtChangeFileError(int line, const std::string& what);
    int line;
};

// A file with the header Datum;Znesek;Dolg;Valuta;Opomba; a field may be in double quotes with
// "" for a quote inside. UTF-8, or code page 1250 when the file is not UTF-8 (a UTF-8 byte-order
// mark makes it UTF-8 whatever follows). Dates dd.mm.yyyy or ISO, amounts as parseAmount reads
// them, an empty amount is 0. A change without a currency gets debtChangeCurrency(currency, date);
// one with a currency the calculation in `currency` cannot have is refused with its line.
std::vector<engines::DebtChange> readDebtChangeCsv(const std::filesystem::path& file, const std::string& currency);

}  // namespace orv::calc
