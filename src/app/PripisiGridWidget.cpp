#include "app/PripisiGridWidget.h"

#include "store/DataSet.h"

namespace orv::app {

namespace {

using grid::CellKind;
using ui::NavButton;

constexpr const char* DeleteNoteQuestion = "Ali res želite izbrisati opombo?";

grid::GridDesign notesDesign() {
    grid::GridDesign s;
    s.viewName = QStringLiteral("PripisiView");
    s.navigatorName = QStringLiteral("PripisiNavigator");
    grid::GridColumn number{"PripisID", QStringLiteral("Št."), 0, CellKind::Integer};
    number.editable = false;
    number.hidden = true;
    grid::GridColumn opis{"Opis", QStringLiteral("Opis"), 150, CellKind::Text};
    opis.maxLength = 40;  // Opis is Text(40)
    grid::GridColumn pripis{"Pripis", QStringLiteral("Vsebina"), 0, CellKind::LongText};
    pripis.stretch = true;
    s.columns = {number, opis, pripis};
    s.buttons = {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last,
                 NavButton::Insert, NavButton::Delete, NavButton::Post, NavButton::Cancel};
    s.hints = {{NavButton::First, QStringLiteral("Prva opomba")},     {NavButton::Prior, QStringLiteral("Predhodna opomba")},
               {NavButton::Next, QStringLiteral("Naslednja opomba")}, {NavButton::Last, QStringLiteral("Zadnja opomba")},
               {NavButton::Insert, QStringLiteral("Nova opomba")},    {NavButton::Delete, QStringLiteral("Izbriši opombo")},
               {NavButton::Post, QStringLiteral("Shrani spremembe")}, {NavButton::Cancel, QStringLiteral("Prekliči spremembe")}};
    s.rowHeader = grid::RowHeader::Hidden;
    return s;
}

}  // namespace

grid::DataSetGridWidget* makeNotesGrid(store::DataSet& ds, ui::MessageService& messages, const Clock& clock, QWidget* parent) {
    grid::GridDesign design = notesDesign();
    grid::RowRules rules;
    rules.post = [&messages](store::DataSet& d) {
        const bool inserted = d.state() == store::DataSetState::Insert;
        try {
            if (!d.post()) return false;
        } catch (const std::exception& e) {
            messages.showError(ui::utf8Text(e.what()));
            return false;
        }
        if (inserted) d.refresh();  // the number the table gave the new note
        return true;
    };
    rules.remove = [&messages](store::DataSet& d) {
        if (d.state() == store::DataSetState::Insert) {  // a note not yet saved simply goes
            d.cancel();
            return true;
        }
        if (d.isEmpty() || d.recNo() < 0) return false;
        if (!messages.askYesNo(ui::utf8Text(DeleteNoteQuestion))) return false;
        return d.remove();
    };
    auto* model = new grid::DataSetTableModel(ds, design.columns, true, std::move(rules));
    return new grid::DataSetGridWidget(model, std::move(design), messages, clock, parent);
}

}  // namespace orv::app
