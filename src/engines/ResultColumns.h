// The columns of the result grids: every field of OBRACUN a grid has a column for, in the
// grid's order, with the caption and visibility a grid starts with, and what an engine's column
// settings make of them. The window's grids, the command line's table and the exports all take
// the columns of a kind of calculation from here, so they cannot drift apart.
#pragma once

#include "engines/Types.h"

#include <string>
#include <vector>

namespace orv::engines {

inline constexpr const char* DefaultResultGrid = "ZamObracunTableView";
inline constexpr const char* ContractualResultGrid = "PogObracunTableView";

// How a column's values read: a date, whole days, an amount of money, a rate in percent, text.
enum class ColumnFormat { Text, Date, Days, Amount, Rate };

struct ResultColumn {
    std::string field;    // "O_OD", "O_REAL", ...
    std::string caption;  // "Od", "Zamudne obresti", ...
    bool visible = true;
    ColumnFormat format = ColumnFormat::Text;
};

// The columns of a result grid as built: of kind 1 on the default grid, of kind 3 on the
// contractual grid (IND and the note hidden on both).
std::vector<ResultColumn> builtResultColumns(bool defaultGrid);

// An engine's settings applied to the columns of its grid; settings of the other grid change nothing.
void applyColumnSettings(std::vector<ResultColumn>& columns, bool defaultGrid, const GridColumnSettings& settings);

// The columns of the grid the settings are for, as built and then as the settings leave them.
std::vector<ResultColumn> resultColumnsFor(const GridColumnSettings& settings);

}  // namespace orv::engines
