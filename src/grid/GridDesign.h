// What an editable grid over a data set shows and how it behaves: its columns (field, caption,
// width, the kind of cell), its navigator, and the few ways the grids of the program differ.
#pragma once

#include "ui/NavigatorWidget.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace orv::grid {

enum class CellKind {
    Date,      // dd.MM.yyyy, centred; the date editor with its calendar and today buttons
    Amount,    // 1.234,56, right; thousands grouped while typed
    Rate,      // 7,50, right; digits, dot and comma only
    Number,    // shown with two decimals, edited with every decimal it has
    Integer,   // a whole number, right
    Text,      // one line
    LongText,  // several lines: one line in the grid, a box of a few lines to edit
};

struct GridColumn {
    std::string field;
    QString caption;
    int width = 0;  // at least this wide (besides its caption and a whole value)
    CellKind kind = CellKind::Text;
    bool editable = true;    // a column that is not takes no focus either
    int maxLength = 0;       // of a text; 0: as the field allows
    bool stretch = false;    // takes the width the other columns leave
    bool hidden = false;
    bool emptyIsNull = true; // an emptied cell stores no value, else an empty text
    QString editorName = QStringLiteral("CellEdit");
};

// The row header: row numbers, the mark of the row being edited ("✎") or added ("*"), or none.
enum class RowHeader { Numbers, PendingMark, Hidden };

// A refused typed value: the editor stays open on it until it is right or Esc, or the cell is
// closed keeping its value and the message follows.
enum class Refusal { KeepEditing, RevertCell };

struct GridDesign {
    QString viewName;
    QString navigatorName;
    std::vector<GridColumn> columns;
    bool editable = true;
    std::vector<ui::NavButton> buttons;
    std::map<ui::NavButton, QString> hints;
    bool navigatorOnTop = false;
    bool navigatorDeletes = true;  // false: its Delete button stays disabled
    bool deleteKey = true;         // the Delete key deletes the current row (by the rules)
    QString deleteNavigatorName;   // a second navigator below with only its Delete button
    RowHeader rowHeader = RowHeader::Numbers;
    Refusal refusal = Refusal::KeepEditing;
    bool editOnOpen = false;         // opening a cell editor starts editing the record (and locks it)
    bool editNewRow = true;          // Insert opens the editor of the new row's first cell
    bool tabPastEndAppends = false;  // Tab past the last cell adds a row
    bool footer = false;             // a footer row under the grid for sums
};

}  // namespace orv::grid
