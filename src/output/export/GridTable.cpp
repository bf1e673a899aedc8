#include "output/export/GridTable.h"

#include "core/Amount.h"

#include <algorithm>
#include <cmath>

namespace orv::output {

size_t GridTable::rowCount() const {
    size_t n = 0;
    for (const auto& g : groups) n += g.rows.size();
    return n;
}

double columnTotal(const GridGroup& group, size_t column) {
    double sum = 0;
    for (const auto& row : group.rows)
        if (column < row.size() && row[column].number) sum += *row[column].number;
    return std::round(sum * 100.0) / 100.0;
}

QString columnTotalText(const GridGroup& group, size_t column) {
    int decimals = 0;
    bool grouped = false;
    for (const auto& row : group.rows)
        if (column < row.size() && row[column].number) {
            decimals = std::max(decimals, row[column].decimals);
            grouped = grouped || row[column].grouped;
        }
    const double sum = columnTotal(group, column);
    if (!grouped) return QString::number(sum, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    return QString::fromStdString(formatAmount(sum, decimals));
}

GridCell gridCell(const QModelIndex& index) {
    GridCell cell;
    cell.text = index.data(Qt::DisplayRole).toString();
    if (cell.text.isEmpty()) return cell;
    const QVariant value = index.data(Qt::EditRole);
    switch (value.typeId()) {
    case QMetaType::QDate:
        if (value.toDate().isValid()) cell.date = value.toDate();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        cell.number = value.toDouble();
        const qsizetype comma = cell.text.indexOf(QLatin1Char(','));
        cell.decimals = comma < 0 ? 0 : static_cast<int>(cell.text.size() - comma - 1);
        cell.grouped = cell.text.contains(QLatin1Char('.')) || std::abs(*cell.number) >= 1000.0;
        break;
    }
    default:
        break;
    }
    return cell;
}

namespace {

std::vector<GridCell> rowOf(const QAbstractItemModel& model, int row, const QModelIndex& parent, const std::vector<GridColumn>& columns) {
    std::vector<GridCell> cells;
    cells.reserve(columns.size());
    for (const GridColumn& c : columns) cells.push_back(gridCell(model.index(row, c.source, parent)));
    return cells;
}

}  // namespace

GridTable gridTable(const QAbstractItemModel& model, const std::vector<GridColumn>& columns) {
    GridTable t;
    t.columns = columns;
    for (GridColumn& c : t.columns)
        if (c.caption.isEmpty()) c.caption = model.headerData(c.source, Qt::Horizontal, Qt::DisplayRole).toString();
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        const QModelIndex first = model.index(r, 0);
        const int children = model.rowCount(first);
        if (children > 0) {
            GridGroup g;
            g.caption = first.data(Qt::DisplayRole).toString();
            g.rows.reserve(static_cast<size_t>(children));
            for (int k = 0; k < children; ++k) g.rows.push_back(rowOf(model, k, first, columns));
            t.groups.push_back(std::move(g));
            continue;
        }
        if (t.groups.empty() || !t.groups.back().caption.isEmpty()) {
            t.groups.emplace_back();
            t.groups.back().rows.reserve(static_cast<size_t>(rows - r));
        }
        t.groups.back().rows.push_back(rowOf(model, r, {}, columns));
    }
    return t;
}

std::vector<GridColumn> shownColumns(const QAbstractItemModel& model, const std::vector<bool>& hidden, const std::vector<QString>& keys) {
    std::vector<GridColumn> out;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (static_cast<size_t>(c) < hidden.size() && hidden[static_cast<size_t>(c)]) continue;
        const QString key = static_cast<size_t>(c) < keys.size() && !keys[static_cast<size_t>(c)].isEmpty() ? keys[static_cast<size_t>(c)]
                                                                                                              : QStringLiteral("Stolpec%1").arg(c + 1);
        out.push_back({c, key, model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), {}, false});
    }
    return out;
}

}  // namespace orv::output
