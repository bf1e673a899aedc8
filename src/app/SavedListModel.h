// The models of the page "Shranjeno": the saved calculations grouped by partner (a group row
// per partner name with the number of its calculations, the calculations below it), and the
// debt changes of one saved calculation with their sums. Read-only; filled from
// records::readSavedList / readSavedDebtChanges.
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QAbstractItemModel>
#include <QAbstractTableModel>

#include "records/SavedCalculations.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orv::app {

class SavedListModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column : int { C_PARTNER, C_NUMBER, C_TITLE, C_SAVED, C_FROM, C_TO, C_AMOUNT, C_CURRENCY, ColumnCount };

    using QAbstractItemModel::QAbstractItemModel;

    // Entries in list order (by partner name, letter case ignored); names equal but for the
    // letter case make one group.
    void setEntries(std::vector<records::SavedEntry> entries);

    bool isGroup(const QModelIndex& index) const { return index.isValid() && index.internalId() == 0; }
    std::optional<std::int64_t> numberAt(const QModelIndex& index) const;
    const records::SavedEntry* entryAt(const QModelIndex& index) const;
    QModelIndex indexOfNumber(std::int64_t number, int column = 0) const;
    // The calculation rows in the order shown (for the navigator).
    std::vector<QModelIndex> calculationRows() const;
    int groupCount() const { return static_cast<int>(groups_.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        QString name;
        int first = 0;  // into entries_
        int count = 0;
    };
    std::vector<records::SavedEntry> entries_;
    std::vector<Group> groups_;
};

class SavedChangesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int { C_NUMBER, C_DATE, C_DECREASE, C_INCREASE, C_CURRENCY, C_NOTE, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<records::SavedDebtChange> rows);
    double sumDecrease() const;
    double sumIncrease() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<records::SavedDebtChange> rows_;
};

}  // namespace orv::app
