// The table of the debug window: column names and rows of values, read from a feed each
// time the window is refreshed. The calculation front feeds it the last timeline of the
// default-interest engine; until then it shows the ZOM rate rows that timeline starts from.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace orv::app {

struct DebugTable {
    QStringList columns;
    QList<QList<QVariant>> rows;
    QString queryText;  // what produced the rows, shown on the page "Query"
};

using DebugFeed = std::function<DebugTable()>;

class DebugTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(DebugTable table);
    const DebugTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DebugTable table_;
};

}  // namespace orv::app

namespace orv::store {
class Database;
}

namespace orv::app {

// Until the calculation front feeds the debug window, it shows the ZOM rate rows (ZOBREST)
// that the default-interest timeline starts from, with the statement that read them.
DebugTable rateRowsDebugTable(store::Database& shared);

}  // namespace orv::app
