// A debt-change list (PlaciloZam / PlaciloPog) as the rows of the editable grid. Edits stay
// pending until the row is left, posted or cancelled, except a new date, which is posted at
// once and relabels the row's currency; a new row nobody typed into is dropped when left.
#pragma once

#include "grid/DataSetTableModel.h"
#include "store/DataSet.h"

#include <functional>
#include <optional>
#include <string>

namespace orv::calc {

enum DebtColumn : int { D_DATUM, D_ZNESEK, D_DOLG, D_VALUTA, D_OPOMBA, DebtColumnCount };

// The columns: the date, the decrease and the increase of the debt, the currency (shown, never
// edited) and the note.
std::vector<grid::GridColumn> debtChangeColumns();

class DebtChangeModel final : public grid::DataSetTableModel {
    Q_OBJECT
public:
    // currencyOf: the currency rule of the tab, applied to a row's date.
    DebtChangeModel(store::DataSet& list, std::function<std::string(std::optional<Date>)> currencyOf, QObject* parent = nullptr);

    store::DataSet& list() const { return dataSet(); }
    bool deleteRow(int row) { return removeRow(row); }

    double sumZnesek() const { return sum(D_ZNESEK); }
    double sumDolg() const { return sum(D_DOLG); }

    bool setCell(int row, int column, const store::Value& v) override;

protected:
    QVariant extraData(int row, int column, int role) const override;

private:
    std::function<std::string(std::optional<Date>)> currencyOf_;
};

}  // namespace orv::calc
