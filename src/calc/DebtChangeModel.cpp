#include "calc/DebtChangeModel.h"

#include "calc/CalcFront.h"

#include <QColor>

namespace orv::calc {

std::vector<grid::GridColumn> debtChangeColumns() {
    using grid::CellKind;
    grid::GridColumn datum{"Datum", QStringLiteral("Datum"), 0, CellKind::Date};
    datum.editorName = QStringLiteral("DatumEditor");
    grid::GridColumn znesek{"Znesek", QStringLiteral("Zmanjšanje"), 0, CellKind::Amount};
    znesek.editorName = QStringLiteral("ZnesekEditor");
    grid::GridColumn dolg{"Dolg", QStringLiteral("Povečanje"), 0, CellKind::Amount};
    dolg.editorName = QStringLiteral("ZnesekEditor");
    grid::GridColumn valuta{"Valuta", QStringLiteral("Valuta"), 0, CellKind::Text};
    valuta.editable = false;  // set by the currency rule from the date
    grid::GridColumn opomba{"Opomba", QStringLiteral("Opomba"), 0, CellKind::Text};
    opomba.editorName = QStringLiteral("OpombaEditor");
    opomba.maxLength = 100;
    opomba.stretch = true;
    opomba.emptyIsNull = false;
    return {datum, znesek, dolg, valuta, opomba};
}

DebtChangeModel::DebtChangeModel(store::DataSet& list, std::function<std::string(std::optional<Date>)> currencyOf, QObject* parent)
    : grid::DataSetTableModel(list, debtChangeColumns(), true, grid::RowRules{{}, {}, true}, parent), currencyOf_(std::move(currencyOf)) {}

bool DebtChangeModel::setCell(int row, int column, const store::Value& v) {
    if (column == D_DATUM) {
        const auto d = v.asDate();
        if (!d || !beginEditAt(row)) return false;
        list().setField("Datum", *d);
        list().setField("Valuta", currencyOf_(*d));
        // The new date is posted at once; the row takes its place by date.
        markTouched();
        emit valueAccepted(column);
        postMoving();
        return true;
    }
    // an emptied amount is 0
    if ((column == D_ZNESEK || column == D_DOLG) && v.isNull()) return grid::DataSetTableModel::setCell(row, column, 0.0);
    return grid::DataSetTableModel::setCell(row, column, v);
}

QVariant DebtChangeModel::extraData(int, int column, int role) const {
    if (column != D_DOLG) return {};
    if (role == Qt::BackgroundRole) return DecreaseBackground;
    if (role == Qt::ForegroundRole) return QColor(Qt::red);
    return {};
}

}  // namespace orv::calc
