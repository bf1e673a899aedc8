// The reusable report notes (Pripisi) as rows of a grid: the number "Št." (never edited), the
// short description Opis and the text "Vsebina" (Pripis). Rows are read from the data set in
// its browse order; the record being edited or inserted shows its record buffer.
#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>

namespace orv::store {
class DataSet;
class Value;
}  // namespace orv::store

namespace orv::app {

enum PripisiColumn { P_ST = 0, P_OPIS = 1, P_PRIPIS = 2 };

class PripisiTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PripisiTableModel(store::DataSet& ds, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    static const char* fieldOf(int column);
    int editingRow() const;  // the row whose record buffer is open, -1 when none
    void reload();

    // Makes a row the record being edited before a typed value goes into it (set by the grid,
    // which posts another pending row first); false when the row cannot be edited now.
    std::function<bool(int row)> beginRowEdit;

private:
    store::DataSet& ds_;
};

}  // namespace orv::app
