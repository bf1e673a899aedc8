// Debt changes of the calculation being worked on, in the order they were entered.
#pragma once

#include "engines/Types.h"
#include "store/Database.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace orv::calc {

// "PlaciloZam" or "PlaciloPog". Entry order is the order the rows were written; a row
// without a date cannot be placed on the timeline and is left out.
std::vector<engines::DebtChange> loadDebtChanges(store::Database& work, const std::string& table);

struct DebtChangeFileError : std::runtime_error {
    DebtChangeFileError(int line, const std::string& what);
    int line;
};

// A UTF-8 file with the header Datum;Znesek;Dolg;Valuta;Opomba; a field may be in double
// quotes with "" for a quote inside. Dates dd.mm.yyyy or ISO, amounts "1.234,56" or "1234.56",
// an empty amount is 0.
std::vector<engines::DebtChange> readDebtChangeCsv(const std::filesystem::path& file);

}  // namespace orv::calc
