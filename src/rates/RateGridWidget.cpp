#include "rates/RateGridWidget.h"

#include "rates/RateEditRules.h"
#include "store/DataSet.h"

namespace orv::rates {

using grid::CellKind;
using ui::NavButton;

grid::GridDesign gridDesignFor(const std::string& table) {
    const QString od = QStringLiteral("Od datuma"), doo = QStringLiteral("Do datuma");
    grid::GridDesign s;
    if (table == "ZOBREST") {
        s.viewName = QStringLiteral("EditZobrestView");
        s.navigatorName = QStringLiteral("NavZobrest");
        s.columns = {{"ODDAT", od, 90, CellKind::Date},
                     {"DODAT", doo, 90, CellKind::Date},
                     {"STOPNJA", QStringLiteral("Letna zamudna obrestna mera (ZOM)"), 294, CellKind::Rate}};
    } else if (table == "TOM") {
        s.viewName = QStringLiteral("EditTomView");
        s.navigatorName = QStringLiteral("NavTom");
        s.columns = {{"TOM_OD", od, 90, CellKind::Date},
                     {"TOM_DO", doo, 90, CellKind::Date},
                     {"TOM", QStringLiteral("Mesečna obr. mera (TOM)"), 152, CellKind::Rate},
                     {"LSTOPNJA", QStringLiteral("Letna obr. mera (TOM)"), 140, CellKind::Number}};
        // cxDBNavigator5 under the TOM grid: only its Delete button, which asks first
        s.deleteNavigatorName = QStringLiteral("cxDBNavigator5");
    } else {
        s.viewName = QStringLiteral("EditRobrestView");
        s.navigatorName = QStringLiteral("NavRobrest");
        s.columns = {{"ODDAT", od, 90, CellKind::Date},
                     {"DODAT", doo, 90, CellKind::Date},
                     {"STOPNJA", QStringLiteral("Mesečna revalorizacijska obrestna mera (R)"), 292, CellKind::Rate}};
        s.editable = false;
    }
    s.buttons = {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last};
    if (s.editable) s.buttons.insert(s.buttons.end(), {NavButton::Insert, NavButton::Delete, NavButton::Post, NavButton::Cancel, NavButton::Refresh});
    s.hints = {{NavButton::First, QStringLiteral("Prva obrestna mera")},     {NavButton::Prior, QStringLiteral("Predhodna obrestna mera")},
               {NavButton::Next, QStringLiteral("Naslednja obrestna mera")}, {NavButton::Last, QStringLiteral("Zadnja obrestna mera")},
               {NavButton::Insert, QStringLiteral("Nova obrestna mera")},    {NavButton::Delete, QStringLiteral("Izbriši obrestno mero")}};
    s.navigatorOnTop = true;
    s.navigatorDeletes = false;  // the views do not delete; the Delete key and cxDBNavigator5 do
    s.refusal = grid::Refusal::KeepEditing;
    s.editOnOpen = true;  // a shared table: the record is locked while its row is edited
    return s;
}

grid::DataSetGridWidget* makeRateGrid(store::DataSet& ds, const std::string& table, ui::MessageService& messages, const Clock& clock,
                                      QWidget* parent) {
    grid::GridDesign design = gridDesignFor(table);
    grid::RowRules rules;
    rules.post = [&messages](store::DataSet& d) { return postRate(d, messages); };
    rules.remove = [&messages](store::DataSet& d) { return confirmAndDeleteRate(d, messages); };
    auto* model = new grid::DataSetTableModel(ds, design.columns, design.editable, std::move(rules));
    auto* g = new grid::DataSetGridWidget(model, std::move(design), messages, clock, parent);
    g->setReader([](const grid::GridColumn& c, const QString& text) -> grid::CellReading {
        const std::string t = text.toStdString();
        std::optional<std::string> why;
        if (c.kind == CellKind::Date) why = validateDateCell(t);
        else if (c.kind == CellKind::Rate) why = validateRateCell(t);  // the annual TOM is not validated
        if (why) return ui::utf8Text(*why);
        return grid::readCell(c, text);
    });
    return g;
}

}  // namespace orv::rates
