// A data set as the rows of an editable grid. The row being edited shows the record buffer,
// a row being added is shown below the last one; edits stay pending until the row is left,
// posted or cancelled. How a record is stored or removed (the messages, the record conflicts,
// the question before a delete) is the rule of its table, given as RowRules.
#pragma once

// Qt's headers first: moc reads the standard library's <concepts> only after them
#include <QAbstractTableModel>

#include "grid/GridDesign.h"
#include "store/DataSet.h"

#include <functional>
#include <string_view>
#include <vector>

namespace orv::grid {

// Each rule returns false when the record stays as it was (still pending, or kept).
struct RowRules {
    std::function<bool(store::DataSet&)> post;    // the pending record; default DataSet::post
    std::function<bool(store::DataSet&)> remove;  // the current record; default DataSet::remove
    bool dropUntouchedNew = false;                // leaving a new row nobody typed into drops it
};

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetTableModel(store::DataSet& ds, std::vector<GridColumn> columns, bool editable, RowRules rules = {}, QObject* parent = nullptr);

    store::DataSet& dataSet() const { return ds_; }
    const std::vector<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int c) const { return columns_[static_cast<size_t>(c)]; }

    store::Value value(int row, int column) const;  // the record buffer for the pending row
    QString text(int row, int column) const;        // as shown
    QString editText(int row, int column) const;    // as an editor starts
    double sum(int column) const;                   // of every row shown, the pending one as edited

    // The row whose record buffer is open (edited or added); -1 when none.
    int pendingRow() const;
    bool pendingIsUntouchedNew() const;
    // Changes whenever a row becomes pending or stops being so: a deferred step that was meant
    // for one pending row does nothing once another one is pending.
    quint64 pendingSerial() const { return serial_; }

    // Makes row the record being edited, leaving another pending row first; false when it
    // cannot be edited now (the other row stays pending, or the record is locked).
    bool beginEditAt(int row);
    // Puts a value into a cell, starting the edit of its row; false when it is refused.
    virtual bool setCell(int row, int column, const store::Value& v);
    // Posts the pending record; the row it has afterwards, or -1 when nothing was posted.
    int postPending();
    void cancelPending();
    // Leaves the pending row for `row`: a new row nobody typed into is dropped when the rules
    // say so, otherwise the record is posted. Returns where the record shown at `row` is
    // afterwards, or -1 when the pending row stays (its post was refused).
    int leavePending(int row);
    // Adds a new row below the last one (the data set fills in its defaults); its row, or -1.
    int appendRow();
    // Removes the record at row by the rules (which may ask first); false when it stays.
    bool removeRow(int row);
    // The data set was opened, closed, re-read or moved behind the model.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // EditRole values: a QDate (or text) for a date, a number for the numeric kinds, text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row header shows the mark of the pending row instead of row numbers.
    void setPendingMark(bool on) { pendingMark_ = on; }

signals:
    // A value was accepted into a row (a form sets its unsaved-change flag).
    void valueAccepted(int column);
    // A post moved the edited record to another row.
    void recordMoved(int row);
    void totalsChanged();
    // A record was stored or removed: lists that offer the records read them again.
    void stored();

protected:
    // Further roles of a cell (colours) for a table that has them.
    virtual QVariant extraData(int row, int column, int role) const;
    void markTouched() { touched_ = true; }
    // Posts keeping the views' current cell and open editor on the same records.
    bool postMoving();

private:
    store::Value fromVariant(const GridColumn& c, const QVariant& v) const;

    store::DataSet& ds_;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIndex_;
    bool editable_;
    RowRules rules_;
    bool touched_ = false;
    bool pendingMark_ = false;
    quint64 serial_ = 0;
};

}  // namespace orv::grid
