// The models of the loan grid AmnacGrid: the loans grouped by partner (a group row per partner
// with the number of its loans, the loans below it, and under a loan with a plan one row that
// holds its plan), and the plan rows of one loan with their sums. Read-only; filled from
// loans::readLoanList / loans::readPlan.
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QAbstractItemModel>
#include <QAbstractTableModel>

#include "loans/AmortisationPlan.h"
#include "loans/LoanList.h"

#include <optional>
#include <vector>

namespace orv::app {

class LoanGridModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column : int { C_VRSTA, C_ZNESEK, C_VALUTA, C_OBRMERA, C_DOBA, C_ODPLACILO, ColumnCount };

    using QAbstractItemModel::QAbstractItemModel;

    // Groups by the partner's short name in Slovenian order (letter case ignored), loans without
    // a partner first; loans of a group by number.
    void setEntries(std::vector<loans::LoanListEntry> entries);

    bool isGroup(const QModelIndex& index) const { return index.isValid() && index.internalId() == 0; }
    bool isLoan(const QModelIndex& index) const { return index.isValid() && index.internalId() > 0 && index.internalId() < PlanBase; }
    bool isPlan(const QModelIndex& index) const { return index.isValid() && index.internalId() >= PlanBase; }
    // The loan of a loan row or of its plan row.
    const loans::LoanListEntry* entryAt(const QModelIndex& index) const;
    std::optional<int> numberAt(const QModelIndex& index) const;
    QModelIndex indexOfNumber(int stevilka, int column = 0) const;
    QModelIndex planIndexOf(const QModelIndex& loan) const;  // invalid when the loan has no plan rows
    // The loan rows in the order shown (for the navigator).
    std::vector<QModelIndex> loanRows() const;
    int groupCount() const { return static_cast<int>(groups_.size()); }

    // The height the row holding a plan asks for (its embedded grid).
    void setPlanRowHeight(int stevilka, int height);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr quintptr PlanBase = quintptr(1) << 24;
    struct Group {
        QString name;
        int first = 0;  // into entries_
        int count = 0;
    };
    int groupOfEntry(int entry) const;

    std::vector<loans::LoanListEntry> entries_;
    std::vector<Group> groups_;
    std::vector<int> planHeights_;  // per entry
};

class PlanTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int { C_ST, C_DATUM, C_OBROK, C_RUDIVUD, C_RAZDOLZNINA, C_OSTANEK, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<loans::AmnacRow> rows);
    const std::vector<loans::AmnacRow>& rows() const { return rows_; }
    // Sums of the instalments, their interest and principal parts.
    loans::PlanTotals totals() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<loans::AmnacRow> rows_;
};

}  // namespace orv::app
