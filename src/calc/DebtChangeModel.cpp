#include "calc/DebtChangeModel.h"

#include "calc/CalcFront.h"
#include "ui/DateFieldWidget.h"
#include "core/Amount.h"

#include <QBrush>
#include <QColor>
#include <QDate>

namespace orv::calc {

namespace {

constexpr const char* DebtFields[DebtColumnCount] = {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"};

QDate toQ(Date d) { return QDate(d.year(), d.month(), d.day()); }

}  // namespace

DebtChangeModel::DebtChangeModel(store::DataSet& list, std::function<std::string(std::optional<Date>)> currencyOf, QObject* parent)
    : QAbstractTableModel(parent), list_(list), currencyOf_(std::move(currencyOf)) {
    for (int c = 0; c < DebtColumnCount; ++c) fieldIdx_[c] = list_.def().fieldIndex(DebtFields[c]);
}

void DebtChangeModel::resetAll() {
    beginResetModel();
    endResetModel();
    emit totalsChanged();
}

void DebtChangeModel::reload() {
    if (list_.state() != store::DataSetState::Insert) touched_ = false;
    resetAll();
}

int DebtChangeModel::pendingRow() const {
    switch (list_.state()) {
    case store::DataSetState::Edit: return list_.recNo();
    case store::DataSetState::Insert: return list_.recordCount();
    default: return -1;
    }
}

store::Value DebtChangeModel::valueOf(int row, int column) const {
    if (row == pendingRow()) return list_.field(DebtFields[column]);
    return list_.valueAt(row, fieldIdx_[column]);
}

bool DebtChangeModel::postMoving() {
    const int pending = pendingRow();
    // The posted record takes its place by date: the rows between move by one, and the views
    // keep their current cell and open editor on the same records.
    emit layoutAboutToBeChanged();
    bool ok = false;
    try {
        ok = list_.post();
    } catch (...) {
        emit layoutChanged();
        throw;
    }
    if (ok) {
        const int moved = list_.recNo();
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& i : from) {
            int r = i.row();
            if (r == pending) {
                r = moved;
            } else {
                r = r > pending ? r - 1 : r;
                r = r >= moved ? r + 1 : r;
            }
            to << index(r, i.column());
        }
        changePersistentIndexList(from, to);
        touched_ = false;
    }
    emit layoutChanged();
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    emit totalsChanged();
    return ok;
}

int DebtChangeModel::postPending() {
    if (pendingRow() < 0) return -1;
    if (!postMoving()) return -1;
    emit recordMoved(list_.recNo());
    return list_.recNo();
}

void DebtChangeModel::cancelPending() {
    const int pending = pendingRow();
    if (pending < 0) return;
    if (list_.state() == store::DataSetState::Insert) {
        beginRemoveRows({}, pending, pending);
        list_.cancel();
        endRemoveRows();
    } else {
        list_.cancel();
        emit dataChanged(index(pending, 0), index(pending, DebtColumnCount - 1));
    }
    touched_ = false;
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    emit totalsChanged();
}

int DebtChangeModel::appendRow() {
    if (!list_.active()) return -1;
    if (pendingRow() >= 0) postPending();
    const int row = list_.recordCount();
    beginInsertRows({}, row, row);
    list_.append();
    touched_ = false;
    endInsertRows();
    emit totalsChanged();
    return row;
}

bool DebtChangeModel::deleteRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    if (row == pendingRow() && list_.state() == store::DataSetState::Insert) {
        cancelPending();
        return true;
    }
    if (pendingRow() >= 0) list_.cancel();
    list_.moveTo(row);
    const bool ok = list_.remove();
    touched_ = false;
    resetAll();
    return ok;
}

int DebtChangeModel::leavePending(int row) {
    const int pending = pendingRow();
    if (pending < 0 || row == pending) return row;
    if (pendingIsUntouchedNew()) {
        cancelPending();
        return row;
    }
    const int other = row > pending ? row - 1 : row;
    if (!postMoving()) return row;
    const int moved = list_.recNo();
    return other >= moved ? other + 1 : other;
}

bool DebtChangeModel::beginEditAt(int row) {
    if (row == pendingRow()) return true;
    row = leavePending(row);
    if (row >= list_.recordCount()) return false;
    list_.moveTo(row);
    return list_.edit();
}

double DebtChangeModel::sumZnesek() const {
    double s = 0;
    for (int r = 0; r < rowCount(); ++r) s += valueOf(r, D_ZNESEK).asFloat();
    return s;
}

double DebtChangeModel::sumDolg() const {
    double s = 0;
    for (int r = 0; r < rowCount(); ++r) s += valueOf(r, D_DOLG).asFloat();
    return s;
}

int DebtChangeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !list_.active()) return 0;
    return list_.recordCount() + (list_.state() == store::DataSetState::Insert ? 1 : 0);
}

int DebtChangeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DebtColumnCount; }

QVariant DebtChangeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int c = index.column();
    const store::Value v = valueOf(index.row(), c);
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case D_DATUM: return ui::dateText(v.asDate());
        case D_ZNESEK:
        case D_DOLG: return v.isNull() ? QString() : amountText(v.asFloat());
        default: return QString::fromStdString(v.asText());
        }
    case Qt::EditRole:
        switch (c) {
        case D_DATUM: {
            const auto d = v.asDate();
            return d ? QVariant(toQ(*d)) : QVariant();
        }
        case D_ZNESEK:
        case D_DOLG: return v.asFloat();
        default: return QString::fromStdString(v.asText());
        }
    case Qt::TextAlignmentRole:
        switch (c) {
        case D_DATUM:
        case D_VALUTA: return int(Qt::AlignCenter);
        case D_ZNESEK:
        case D_DOLG: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::BackgroundRole: return c == D_DOLG ? QVariant(DecreaseBackground) : QVariant();
    case Qt::ForegroundRole: return c == D_DOLG ? QVariant(QColor(Qt::red)) : QVariant();
    default: return {};
    }
}

bool DebtChangeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() == D_VALUTA) return false;
    int row = index.row();
    if (!beginEditAt(row)) return false;
    row = pendingRow();
    const int c = index.column();
    switch (c) {
    case D_DATUM: {
        const QDate q = value.toDate();
        if (!q.isValid()) return false;
        const Date d = Date::fromYmd(q.year(), q.month(), q.day());
        list_.setField("Datum", d);
        list_.setField("Valuta", currencyOf_(d));
        // The new date is posted at once; the row takes its place by date.
        touched_ = true;
        emit valueAccepted(c);
        postMoving();
        return true;
    }
    case D_ZNESEK:
    case D_DOLG: list_.setField(DebtFields[c], value.toDouble()); break;
    default: list_.setField(DebtFields[c], value.toString().toStdString()); break;
    }
    touched_ = true;
    emit dataChanged(this->index(row, 0), this->index(row, DebtColumnCount - 1));
    emit totalsChanged();
    emit valueAccepted(c);
    return true;
}

QVariant DebtChangeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section == pendingRow() ? (list_.state() == store::DataSetState::Insert ? QStringLiteral("*") : QStringLiteral("✎")) : QString();
        return {};
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= DebtColumnCount) return {};
    static const char* const captions[DebtColumnCount] = {"Datum", "Zmanjšanje", "Povečanje", "Valuta", "Opomba"};
    return QString::fromUtf8(captions[section]);
}

Qt::ItemFlags DebtChangeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == D_VALUTA) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace orv::calc
