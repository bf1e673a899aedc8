// The group " Opombe na izpisih " of the page "Izpisi": the reusable notes (Pripisi) in the
// editable grid with its navigator. The number "Št." is never edited (and not shown), Opis is
// a line of at most 40 characters, Vsebina a text of a few lines (Ctrl+Enter or Shift+Enter
// break a line). The model's stored() tells the lists that offer the notes to read them again.
#pragma once

#include "grid/DataSetGridWidget.h"
#include "ui/MessageService.h"

namespace orv {
class Clock;
}
namespace orv::store {
class DataSet;
}

namespace orv::app {

enum PripisiColumn { P_ST = 0, P_OPIS = 1, P_PRIPIS = 2 };

grid::DataSetGridWidget* makeNotesGrid(store::DataSet& ds, ui::MessageService& messages, const Clock& clock, QWidget* parent = nullptr);

}  // namespace orv::app
