// The result of a calculation as its spreadsheet and HTML exports write it, built without a
// window so that the window's export and the command line's write the same file: what was
// calculated above the table, the columns the result grid shows for the kind of calculation,
// the note and a marker of the changed rows, and the rows in groups by currency (a tolar
// calculation runs in tolars up to the changeover and in euro after it), each group closed by
// its totals. Amounts are held rounded to the cents they show, so that a sum over the cells
// is the sum of what the reader sees.
#pragma once

#include "calc/CalcService.h"
#include "engines/Types.h"
#include "output/export/GridTable.h"

#include <QString>

#include <vector>

namespace orv::output {

// The caption and the mark of the column that marks changed rows (engines::changedRow).
inline constexpr const char* ChangedRowCaption = "Sprememba";
inline constexpr const char* ChangedRowMark = "*";

// The title, then "Obdobje: od 01.01.2020 do 31.12.2024", "Glavnica: 1.000,00 EUR",
// "Način obrestovanja: linearno".
std::vector<QString> resultHeading(const calc::CalcRequest& request);

// rows: the result in the grid's order, each with its currency (engines::labelCurrencies);
// columns: the engine's settings of its result grid.
GridTable resultTable(const calc::CalcRequest& request, const engines::GridColumnSettings& columns,
                      const std::vector<engines::ObracunRow>& rows);

}  // namespace orv::output
