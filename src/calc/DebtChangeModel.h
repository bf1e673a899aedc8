// A debt-change list (PlaciloZam / PlaciloPog) as an editable table model over its data set.
// A row being edited shows the edit buffer; a row being added is shown below the last one.
// Edits stay pending until the row is left, posted or cancelled, except a new date, which is
// posted at once and then relabels the row's currency.
#pragma once

#include "store/DataSet.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <string>

namespace orv::calc {

enum DebtColumn : int { D_DATUM, D_ZNESEK, D_DOLG, D_VALUTA, D_OPOMBA, DebtColumnCount };

class DebtChangeModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // currencyOf: the currency rule of the tab, applied to a row's date.
    DebtChangeModel(store::DataSet& list, std::function<std::string(std::optional<Date>)> currencyOf, QObject* parent = nullptr);

    store::DataSet& list() { return list_; }

    // The data set was opened, closed, refreshed or changed behind the model.
    void reload();

    // Row of the record being edited or added; -1 when none.
    int pendingRow() const;
    // A row added and not yet touched by the user.
    bool pendingIsUntouchedNew() const { return list_.state() == store::DataSetState::Insert && !touched_; }
    // Posts a pending edit; returns the row the record now has (-1 when nothing was pending).
    int postPending();
    void cancelPending();
    // Leaves the pending row for `row`: an untouched new row is dropped, an edit posted.
    // Returns where the record shown at `row` is afterwards.
    int leavePending(int row);
    // Adds a new row below the last one (the data set fills in its defaults); returns its row.
    int appendRow();
    bool deleteRow(int row);

    double sumZnesek() const;
    double sumDolg() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // EditRole values: a QDate for the date, a double for the amounts, a string for the note.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A value was accepted into a row (the tab sets its unsaved-change flag).
    void valueAccepted(int column);
    // A post moved the edited record to another row.
    void recordMoved(int row);
    void totalsChanged();

private:
    store::Value valueOf(int row, int column) const;
    bool postMoving();
    bool beginEditAt(int row);
    int rowOfRecord(std::int64_t rowId) const;
    void resetAll();

    store::DataSet& list_;
    std::function<std::string(std::optional<Date>)> currencyOf_;
    bool touched_ = false;
    int fieldIdx_[DebtColumnCount] = {};
};

}  // namespace orv::calc
