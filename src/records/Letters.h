// The letters of the workstation (Dopisi): one per report name, stored as the bytes of an RTF
// file; and the fields of the working header a letter of the calculation is filled from.
#pragma once

#include "core/Date.h"
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::records {

// The bytes of the letter whose ImeDopisa is `reportName` (letter case ignored); nullopt when
// there is none.
std::optional<std::string> letterBytes(store::Database& work, const std::string& reportName);

// Replaces the bytes of the letter named `name` (letter case ignored); false when there is none.
bool writeLetterBytes(store::Database& work, const std::string& name, const std::string& bytes);

// What a letter takes from the working header Izracun; all empty when there is no record.
struct LetterHeader {
    std::optional<Date> datum, datumOd, datumDo;
    std::string nazivIzracuna;
    std::optional<int> dniVLetu, metoda;
    std::optional<double> obrMera, delezR;
    std::optional<std::int64_t> stIzracuna;  // the number of the saved calculation it was loaded from
};
LetterHeader readLetterHeader(store::Database& work);

}  // namespace orv::records
