// One rate table as an editable grid with its navigator: the ZOM, TOM and R pages of
// PageObrMere. Edits go into the data set's record buffer and are posted when the row is left
// or with the navigator's Post; the editing rules of RateEditRules guard them.
#pragma once

#include "grid/DataSetGridWidget.h"
#include "grid/GridDesign.h"
#include "ui/MessageService.h"

#include <string>

namespace orv {
class Clock;
}
namespace orv::store {
class DataSet;
}

namespace orv::rates {

// ZOBREST, TOM, ROBREST: columns, captions and widths of the three pages.
grid::GridDesign gridDesignFor(const std::string& table);

// The grid of one rate table: its cells refused by the rate rules, its rows posted and deleted
// by them (the question before a delete, the record conflicts).
grid::DataSetGridWidget* makeRateGrid(store::DataSet& ds, const std::string& table, ui::MessageService& messages, const Clock& clock,
                                      QWidget* parent = nullptr);

}  // namespace orv::rates
