// A grid as the exporters write it: the shown columns with their captions, and the rows with
// the text each cell shows and, where the cell holds one, its number or date. Rows may sit in
// groups (the saved calculations under their partner). Built from a model without a window.
#pragma once

#include <QAbstractItemModel>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace orv::output {

struct GridCell {
    QString text;                  // what the grid shows
    std::optional<double> number;  // a number cell: its value
    int decimals = 0;              // ... and the decimals its text shows
    bool grouped = false;          // ... with thousands separators in its text
    std::optional<QDate> date;     // a date cell
};

struct GridColumn {
    int source = 0;  // column of the model
    QString key;     // a name fit for an XML element ("O_OD", "NazivIzracuna")
    QString caption;
    // The spreadsheet format of every number of the column ("#,##0.00"); empty: each number
    // cell takes the format of its own text.
    QString numberFormat;
    bool sums = false;  // the column adds up: a group's totals row holds its sum
};

struct GridGroup {
    QString caption;             // "" for rows outside any group
    std::vector<std::vector<GridCell>> rows;
    // Not empty: the group ends with a totals row so labelled, holding the sum of each summing
    // column over the group's rows.
    QString totalsCaption;
};

struct GridTable {
    std::vector<QString> heading;  // lines above the table, the title first
    std::vector<QString> footing;  // lines below it (a legend)
    std::vector<GridColumn> columns;
    std::vector<GridGroup> groups;  // a flat table is one group without a caption
    size_t rowCount() const;
};

// The sum of a summing column over a group's rows, in whole cents as the cells show them.
double columnTotal(const GridGroup& group, size_t column);
// The text of that sum as the column's cells show their numbers (decimals, thousands separators).
QString columnTotalText(const GridGroup& group, size_t column);

// The cell of a model index: DisplayRole gives the text; an EditRole value that is a QDate or
// a number makes it a date or number cell (an empty text stays an empty cell).
GridCell gridCell(const QModelIndex& index);

// The model's rows under the given columns (the captions from its header). Top-level rows
// that have children become groups captioned by their first column's text, with their child
// rows; other top-level rows are rows of the table.
GridTable gridTable(const QAbstractItemModel& model, const std::vector<GridColumn>& columns);

// The columns of a model whose source column is not in `hidden`, keyed by `keys` (by source
// column; a missing key becomes "Stolpec<n>").
std::vector<GridColumn> shownColumns(const QAbstractItemModel& model, const std::vector<bool>& hidden, const std::vector<QString>& keys);

}  // namespace orv::output
