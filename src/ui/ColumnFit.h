// Columns of a table shared out by what they hold: each text column gets the width of its
// longest text (at least its caption's), room left over goes to them in that proportion, and
// when the texts need more than there is, the wide columns give first and no column gets
// narrower than its caption. A long name is then shown whole while an empty column stays narrow.
#pragma once

#include <set>

class QTableView;

namespace orv::ui {

// Columns in `fixed` keep the width they have.
void fitColumnsToContent(QTableView* view, const std::set<int>& fixed);

}  // namespace orv::ui
