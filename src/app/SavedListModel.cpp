#include "app/SavedListModel.h"

#include "core/Amount.h"

#include <cctype>

namespace orv::app {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
QString dateText(const std::optional<Date>& d) { return d ? text(d->toString()) : QString(); }
QString amountText(double v) { return text(formatAmount(v, 2)); }

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

void SavedListModel::setEntries(std::vector<records::SavedEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    groups_.clear();
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const auto& name = entries_[static_cast<size_t>(i)].partnerName;
        if (groups_.empty() || !sameNoCase(entries_[static_cast<size_t>(groups_.back().first)].partnerName, name))
            groups_.push_back({text(name), i, 0});
        ++groups_.back().count;
    }
    endResetModel();
}

const records::SavedEntry* SavedListModel::entryAt(const QModelIndex& index) const {
    if (!index.isValid() || isGroup(index)) return nullptr;
    const Group& g = groups_[static_cast<size_t>(index.internalId() - 1)];
    return &entries_[static_cast<size_t>(g.first + index.row())];
}

std::optional<std::int64_t> SavedListModel::numberAt(const QModelIndex& index) const {
    const auto* e = entryAt(index);
    return e ? std::optional<std::int64_t>(e->number) : std::nullopt;
}

QModelIndex SavedListModel::indexOfNumber(std::int64_t number, int column) const {
    for (size_t g = 0; g < groups_.size(); ++g)
        for (int r = 0; r < groups_[g].count; ++r)
            if (entries_[static_cast<size_t>(groups_[g].first + r)].number == number) return createIndex(r, column, quintptr(g + 1));
    return {};
}

std::vector<QModelIndex> SavedListModel::calculationRows() const {
    std::vector<QModelIndex> rows;
    rows.reserve(entries_.size());
    for (size_t g = 0; g < groups_.size(); ++g)
        for (int r = 0; r < groups_[g].count; ++r) rows.push_back(createIndex(r, 0, quintptr(g + 1)));
    return rows;
}

QModelIndex SavedListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount) return {};
    if (!parent.isValid()) return row < static_cast<int>(groups_.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (!isGroup(parent) || parent.column() != 0) return {};
    if (row >= groups_[static_cast<size_t>(parent.row())].count) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex SavedListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isGroup(child)) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int SavedListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(groups_.size());
    if (isGroup(parent) && parent.column() == 0) return groups_[static_cast<size_t>(parent.row())].count;
    return 0;
}

int SavedListModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant SavedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (isGroup(index)) {
        // The grid groups by the hidden column "Partner"; its row says how many calculations it holds.
        const Group& g = groups_[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole && index.column() == 0) return QStringLiteral("Partner: %1 (%2)").arg(g.name).arg(g.count);
        return {};
    }
    const records::SavedEntry& e = *entryAt(index);
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
            case C_PARTNER: case C_NUMBER: case C_AMOUNT: return QVariant::fromValue(Right);
            default: return {};
        }
    }
    // A long title elided in its column is read in full from its hint.
    if (role == Qt::ToolTipRole && index.column() == C_TITLE) return text(e.title).trimmed();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case C_PARTNER: return e.partner ? QString::number(*e.partner) : QString();
        case C_NUMBER: return QString::number(e.number);
        case C_TITLE: return text(e.title).trimmed();
        case C_SAVED: return dateText(e.saved);
        case C_FROM: return dateText(e.from);
        case C_TO: return dateText(e.to);
        case C_AMOUNT: return e.amount ? amountText(*e.amount) : QString();
        case C_CURRENCY: return text(e.currency);
    }
    return {};
}

QVariant SavedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole && (section == C_PARTNER || section == C_NUMBER || section == C_AMOUNT)) return QVariant::fromValue(Right);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case C_PARTNER: return QStringLiteral("Št. part.");
        case C_NUMBER: return QStringLiteral("Izračun");
        case C_TITLE: return QStringLiteral("Naziv izracuna");
        case C_SAVED: return QStringLiteral("Datum");
        case C_FROM: return QStringLiteral("Od");
        case C_TO: return QStringLiteral("Do");
        case C_AMOUNT: return QStringLiteral("Znesek");
        case C_CURRENCY: return QStringLiteral("Valuta");
    }
    return {};
}

Qt::ItemFlags SavedListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // never editable: deleting has its own road
}

void SavedChangesModel::setRows(std::vector<records::SavedDebtChange> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

double SavedChangesModel::sumDecrease() const {
    double s = 0;
    for (const auto& r : rows_) s += r.decrease;
    return s;
}

double SavedChangesModel::sumIncrease() const {
    double s = 0;
    for (const auto& r : rows_) s += r.increase;
    return s;
}

int SavedChangesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

int SavedChangesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SavedChangesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& r = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == C_NUMBER || index.column() == C_DECREASE || index.column() == C_INCREASE) return QVariant::fromValue(Right);
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case C_NUMBER: return QString::number(r.number);
        case C_DATE: return dateText(r.date);
        case C_DECREASE: return amountText(r.decrease);
        case C_INCREASE: return amountText(r.increase);
        case C_CURRENCY: return text(r.currency);
        case C_NOTE: return text(r.note);
    }
    return {};
}

QVariant SavedChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole && (section == C_NUMBER || section == C_DECREASE || section == C_INCREASE)) return QVariant::fromValue(Right);
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case C_NUMBER: return QStringLiteral("Št.");
        case C_DATE: return QStringLiteral("Datum");
        case C_DECREASE: return QStringLiteral("Zmanjšanje");
        case C_INCREASE: return QStringLiteral("Povečanje");
        case C_CURRENCY: return QStringLiteral("Valuta");
        case C_NOTE: return QStringLiteral("Opomba");
    }
    return {};
}

}  // namespace orv::app
