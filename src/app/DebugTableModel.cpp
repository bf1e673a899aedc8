#include "app/DebugTableModel.h"

#include "rates/RateRows.h"

#include "ui/SlovenianLocale.h"

#include <QDate>
#include <QDateTime>

namespace orv::app {

void DebugTableModel::setTable(DebugTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int DebugTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(table_.rows.size()); }

int DebugTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(table_.columns.size()); }

QVariant DebugTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= table_.rows.size()) return {};
    const auto& row = table_.rows[index.row()];
    if (index.column() < 0 || index.column() >= row.size()) return {};
    const QVariant& v = row[index.column()];
    switch (role) {
        case Qt::DisplayRole:
            if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QLatin1String(ui::DateDisplayFormat));
            if (v.typeId() == QMetaType::Double) return ui::slovenianLocale().toString(v.toDouble(), 'f', 4);
            return v;
        case Qt::EditRole: return v;
        case Qt::TextAlignmentRole:
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default: return {};
    }
}

QVariant DebugTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 0 && section < table_.columns.size() ? QVariant(table_.columns[section]) : QVariant();
}

}  // namespace orv::app

#include "store/Database.h"

namespace orv::app {

namespace {

QVariant toVariant(const store::Value& v) {
    const auto& s = v.storage();
    if (const auto* b = std::get_if<bool>(&s)) return *b;
    if (const auto* i = std::get_if<std::int64_t>(&s)) return static_cast<qlonglong>(*i);
    if (const auto* d = std::get_if<double>(&s)) return *d;
    if (const auto* t = std::get_if<std::string>(&s)) {
        // a date column read by a plain statement arrives as its stored ISO text
        if (t->size() == 10 && (*t)[4] == '-' && (*t)[7] == '-')
            if (const auto d = Date::parse(*t)) return ui::toQDate(*d);
        return QString::fromStdString(*t);
    }
    if (const auto* dt = std::get_if<Date>(&s)) return ui::toQDate(*dt);
    if (const auto* ts = std::get_if<DateTime>(&s)) return QString::fromStdString(ts->toString());
    return {};
}

}  // namespace

DebugTable rateRowsDebugTable(store::Database& shared) {
    DebugTable t;
    t.queryText = QString::fromLatin1(rates::ZomRowsStatement);
    const store::QueryResult r = rates::zomRows(shared);
    for (const auto& c : r.columns) t.columns << QString::fromStdString(c);
    for (const auto& row : r.rows) {
        QList<QVariant> out;
        for (const auto& v : row) out << toVariant(v);
        t.rows << out;
    }
    return t;
}

}  // namespace orv::app
