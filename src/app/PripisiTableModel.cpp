#include "app/PripisiTableModel.h"

#include "store/DataSet.h"

namespace orv::app {

PripisiTableModel::PripisiTableModel(store::DataSet& ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {}

const char* PripisiTableModel::fieldOf(int column) {
    switch (column) {
        case P_ST: return "PripisID";
        case P_OPIS: return "Opis";
        default: return "Pripis";
    }
}

int PripisiTableModel::editingRow() const {
    if (!ds_.active()) return -1;
    if (ds_.state() == store::DataSetState::Insert) return ds_.recordCount();
    if (ds_.state() == store::DataSetState::Edit) return ds_.recNo();
    return -1;
}

int PripisiTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_.active()) return 0;
    return ds_.recordCount() + (ds_.state() == store::DataSetState::Insert ? 1 : 0);
}

int PripisiTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant PripisiTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
    const char* field = fieldOf(index.column());
    const store::Value v =
        index.row() == editingRow() ? ds_.field(field) : ds_.valueAt(index.row(), ds_.def().fieldIndex(field));
    if (v.isNull()) return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    if (index.column() == P_ST) return static_cast<qlonglong>(v.asInt());
    QString text = QString::fromStdString(v.asText());
    if (role == Qt::DisplayRole && index.column() == P_PRIPIS) {
        // one line in the grid; the whole text in the editor and the tooltip
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return text;
}

QVariant PripisiTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case P_ST: return QStringLiteral("Št.");
        case P_OPIS: return QStringLiteral("Opis");
        case P_PRIPIS: return QStringLiteral("Vsebina");
        default: return {};
    }
}

Qt::ItemFlags PripisiTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != P_ST) f |= Qt::ItemIsEditable;
    return f;
}

bool PripisiTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == P_ST) return false;
    if (editingRow() != index.row() && (!beginRowEdit || !beginRowEdit(index.row()))) return false;
    if (editingRow() != index.row()) return false;
    const QString text = value.toString();
    ds_.setField(fieldOf(index.column()), text.isEmpty() ? store::Value() : store::Value(text.toStdString()));
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

void PripisiTableModel::reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace orv::app
