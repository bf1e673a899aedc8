// The one-row in-memory table through which the engines bring the tolar-to-euro
// changeover into their timeline.
#pragma once

#include "store/Database.h"

#include <string_view>

namespace orv::rates {

inline constexpr const char* EuroChangeoverNote = "Preračun iz SIT v EUR";

// Creates the named in-memory table when it does not exist; an existing one is left as it is.
void CreateMemoryTable(store::Database& memory, std::string_view table);

// Empties WEuroTable and writes its one row: 1.1.2007, 1.1.2007, "Preračun iz SIT v EUR".
void BuildEuroTable(store::Database& memory);

}  // namespace orv::rates
