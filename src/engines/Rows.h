// Helpers for result rows: the note of a debt change and the browse order of OBRACUN.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// The change's own note; without one (empty), "Zmanjšanje dolga" for a decrease and
// "Povečanje dolga" otherwise.
std::string debtChangeNote(const std::optional<std::string>& note, double change);

// Positions of `rows` in the order OBRACUN is browsed: by O_OD, rows of one O_OD in the
// order they were written.
std::vector<std::size_t> browseOrder(const std::vector<ObracunRow>& rows);

// The rows themselves in browse order.
std::vector<ObracunRow> inBrowseOrder(const std::vector<ObracunRow>& rows);

}  // namespace orv::engines
