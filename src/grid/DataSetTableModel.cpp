/*
 * Presents a data set as table rows and keeps row numbers right while one record is edited, added,
 * posted or removed. Reads by text(), data() and sum() go through value(), which picks between the
 * record buffer and the stored rows. Writes go through setCell(), which calls beginEditAt() to
 * leave another pending row and open the wanted one. Posting can re-sort the records, so a row
 * number held across a leave or a post is stale, and callers must go on with the returned one. The
 * data set's state says which row is pending; touched_ and serial_ add whether a new row was
 * changed and whether a deferred step still applies.
 */
#include "grid/DataSetTableModel.h"

#include "core/Amount.h"
#include "core/Number.h"

#include <QDate>

#include <algorithm>

namespace orv::grid {

namespace {

// The pair "\r\n" is replaced first, so "a\r\nb" becomes "a b" with one space and not two.
QString oneLine(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// As many decimals as the number has (up to 15 significant digits), decimal comma.
QString everyDecimal(double v) { return QString::fromStdString(formatNumber(v, 15)).replace(QLatin1Char('.'), QLatin1Char(',')); }

QString twoDecimals(double v) { return QString::fromStdString(formatAmount(v, 2)); }

bool numeric(CellKind k) { return k == CellKind::Amount || k == CellKind::Rate || k == CellKind::Number || k == CellKind::Integer; }

}  // namespace

DataSetTableModel::DataSetTableModel(store::DataSet& ds, std::vector<GridColumn> columns, bool editable, RowRules rules, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), columns_(std::move(columns)), editable_(editable), rules_(std::move(rules)) {
    // Runs parallel to columns_: value() looks up stored rows by these indexes, so both vectors
    // must keep the same order and length.
    for (const auto& c : columns_) fieldIndex_.push_back(ds_.def().fieldIndex(c.field));
}

// A new record has no place among the records yet, so its row is the record count: with 10 records
// (rows 0 to 9) it is row 10.
int DataSetTableModel::pendingRow() const {
    if (!ds_.active()) return -1;
    switch (ds_.state()) {
        case store::DataSetState::Edit: return ds_.recNo();
        case store::DataSetState::Insert: return ds_.recordCount();
        default: return -1;
    }
}

bool DataSetTableModel::pendingIsUntouchedNew() const { return ds_.active() && ds_.state() == store::DataSetState::Insert && !touched_; }

store::Value DataSetTableModel::value(int row, int column) const {
    // The pending row is tested before the range check, because a new row lies one past the last
    // record and would otherwise read as null. The test for row >= 0 keeps a row of -1 from
    // matching the -1 that means nothing is pending.
    if (row >= 0 && row == pendingRow()) return ds_.field(columns_[static_cast<size_t>(column)].field);
    if (row < 0 || row >= ds_.recordCount()) return {};
    return ds_.valueAt(row, fieldIndex_[static_cast<size_t>(column)]);
}

QString DataSetTableModel::text(int row, int column) const {
    const store::Value v = value(row, column);
    if (v.isNull()) return {};
    switch (columns_[static_cast<size_t>(column)].kind) {
        case CellKind::Date: {
            const auto d = v.asDate();
            return d ? QString::fromStdString(d->toString()) : QString();
        }
        case CellKind::Amount:
        case CellKind::Rate:
        case CellKind::Number: return twoDecimals(v.asFloat());
        case CellKind::Integer: return QString::number(v.asInt());
        case CellKind::Text: return QString::fromStdString(v.asText());
        case CellKind::LongText: return oneLine(QString::fromStdString(v.asText()));
    }
    return {};
}

// A Number is shown with two decimals but edited with all of them, and a LongText gets its line
// breaks back. The cell delegate compares the editor's text with this one to see whether anything
// was typed, so both must come from the same formatting; otherwise just leaving a cell would count
// as an edit.
QString DataSetTableModel::editText(int row, int column) const {
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (c.kind == CellKind::Number || c.kind == CellKind::LongText) {
        const store::Value v = value(row, column);
        if (v.isNull()) return {};
        return c.kind == CellKind::Number ? everyDecimal(v.asFloat()) : QString::fromStdString(v.asText());
    }
    return text(row, column);
}

double DataSetTableModel::sum(int column) const {
    double s = 0;
    for (int r = 0; r < rowCount(); ++r) s += value(r, column).asFloat();
    return s;
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_.active()) return 0;
    return ds_.recordCount() + (ds_.state() == store::DataSetState::Insert ? 1 : 0);
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(columns_.size()); }

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const GridColumn& c = columns_[static_cast<size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            // Handed over as a number and not as text, which leaves the formatting to the view's
            // delegate.
            if (c.kind == CellKind::Integer) {
                const store::Value v = value(index.row(), index.column());
                return v.isNull() ? QVariant() : QVariant(static_cast<qlonglong>(v.asInt()));
            }
            return text(index.row(), index.column());
        case Qt::EditRole: {
            const store::Value v = value(index.row(), index.column());
            switch (c.kind) {
                // Gives a QDate and not the shown text; fromVariant() takes that type back without
                // parsing.
                case CellKind::Date: {
                    const auto d = v.asDate();
                    return d ? QVariant(QDate(d->year(), d->month(), d->day())) : QVariant();
                }
                case CellKind::Amount:
                case CellKind::Rate:
                case CellKind::Number: return v.asFloat();
                case CellKind::Integer: return v.isNull() ? QVariant() : QVariant(static_cast<qlonglong>(v.asInt()));
                default: return editText(index.row(), index.column());
            }
        }
        case Qt::ToolTipRole:
            // a long text shows on one line; the whole of it in the tooltip
            return c.kind == CellKind::LongText ? editText(index.row(), index.column()) : QVariant();
        case Qt::TextAlignmentRole:
            if (c.kind == CellKind::Date || (c.kind == CellKind::Text && !c.editable)) return int(Qt::AlignCenter);
            return numeric(c.kind) ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return extraData(index.row(), index.column(), role);
    }
}

QVariant DataSetTableModel::extraData(int, int, int) const { return {}; }

store::Value DataSetTableModel::fromVariant(const GridColumn& c, const QVariant& v) const {
    // A null variant clears the cell whatever its kind; an empty string goes on to the rules of
    // the kind below.
    if (v.isNull()) return {};
    switch (c.kind) {
        case CellKind::Date: {
            if (v.typeId() == QMetaType::QDate) {
                const QDate q = v.toDate();
                return q.isValid() ? store::Value(Date::fromYmd(q.year(), q.month(), q.day())) : store::Value();
            }
            const auto d = Date::parse(v.toString().trimmed().toStdString());
            return d ? store::Value(*d) : store::Value();
        }
        case CellKind::Amount:
        case CellKind::Rate:
        case CellKind::Number:
            if (v.typeId() == QMetaType::QString) {
                const std::string t = v.toString().trimmed().toStdString();
                if (t.empty()) return {};
                if (const auto x = parseAmount(t)) return *x;
                return t;  // the table refuses what is not a number
            }
            return v.toDouble();
        case CellKind::Integer: return static_cast<std::int64_t>(v.toLongLong());
        case CellKind::Text:
        case CellKind::LongText: {
            const QString t = v.toString();
            if (t.isEmpty() && c.emptyIsNull) return {};
            return t.toStdString();
        }
    }
    return {};
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const GridColumn& c = columns_[static_cast<size_t>(index.column())];
    if (!editable_ || !c.editable) return false;
    const store::Value v = fromVariant(c, value);
    // fromVariant() gives null both for a cleared date and for text it cannot read. Only a null
    // variant counts as clearing; anything else that yields no date is refused here, before the
    // row is opened for editing.
    if (c.kind == CellKind::Date && !value.isNull() && v.isNull()) return false;  // not a date
    return setCell(index.row(), index.column(), v);
}

bool DataSetTableModel::setCell(int row, int column, const store::Value& v) {
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (!editable_ || !c.editable) return false;
    if (!beginEditAt(row)) return false;
    // Opening the row may have posted another one and shifted this one. If pending row 2 is posted
    // to row 5, a cell asked for at row 4 is now in row 3, so the signals below need the fresh
    // number.
    row = pendingRow();
    ds_.setField(c.field, v);
    // Set only after setField() has returned, so a new row does not count as touched if that call
    // throws.
    touched_ = true;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
    emit totalsChanged();
    emit valueAccepted(column);
    return true;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (!pendingMark_) return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return section == pendingRow() ? (ds_.state() == store::DataSetState::Insert ? QStringLiteral("*") : QStringLiteral("✎")) : QString();
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns_[static_cast<size_t>(section)].caption;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const GridColumn& c = columns_[static_cast<size_t>(index.column())];
    // The view's cursor movement takes only selectable cells as focusable, so leaving that flag
    // out makes Tab and the arrows pass over the cell. Read-only cells of other kinds stay
    // selectable.
    if (!c.editable && c.kind == CellKind::Text) return Qt::ItemIsEnabled;  // shown, never focused
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_ && c.editable) f |= Qt::ItemIsEditable;
    return f;
}

void DataSetTableModel::reload() {
    // Only a new row that is still pending keeps its mark, so that a reset in the middle of adding
    // does not make typed input look untouched and let leavePending() drop it.
    if (!ds_.active() || ds_.state() != store::DataSetState::Insert) touched_ = false;
    beginResetModel();
    endResetModel();
    emit totalsChanged();
}

bool DataSetTableModel::postMoving() {
    const int pending = pendingRow();
    const int rowsBefore = rowCount();
    // The rule may ask or tell the user first; the views hear of the change once it is made.
    bool ok = false;
    try {
        // May throw as well as return false. A throw resets the views and goes on to the caller,
        // while a plain refusal with the same row count sends no signal and leaves the views as
        // they were.
        ok = rules_.post ? rules_.post(ds_) : ds_.post();
    } catch (...) {
        reload();
        throw;
    }
    if (ok) {
        touched_ = false;
        // Makes steps deferred for this pending row, such as the queued leave in the view's
        // currentChanged(), do nothing when they run.
        ++serial_;
    }
    // A plain post keeps the count: 10 records and a new row are 11 rows before, and 11 records
    // after. A different count, or no current record, means the index mapping below would not
    // hold.
    if (rowCount() != rowsBefore || (ok && ds_.recNo() < 0)) {
        reload();  // the rule re-read the rows or dropped the new one: the views start over
    } else if (ok) {
        // The posted record takes its place in the browse order: the rows between move by one,
        // and the views keep their current cell and open editor on the same records.
        emit layoutAboutToBeChanged();
        const int moved = ds_.recNo();
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& i : from) {
            int r = i.row();
            if (r == pending) {
                r = moved;
            } else {
                // First closes the gap the record left, then opens one where it landed. With row 2
                // moved to 5, old row 4 becomes 3, old row 5 becomes 4, and old row 6 goes to 5
                // and back to 6.
                r = r > pending ? r - 1 : r;
                r = r >= moved ? r + 1 : r;
            }
            to << index(r, i.column());
        }
        changePersistentIndexList(from, to);
        emit layoutChanged();
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
        emit totalsChanged();
    }
    if (ok) emit stored();
    return ok;
}

int DataSetTableModel::postPending() {
    if (pendingRow() < 0) return -1;
    if (!postMoving()) return -1;
    // Sent after each successful post, also when the record kept its row.
    emit recordMoved(ds_.recNo());
    return ds_.recNo();
}

void DataSetTableModel::cancelPending() {
    const int pending = pendingRow();
    if (pending < 0) return;
    if (ds_.state() == store::DataSetState::Insert) {
        // A new row exists only in the Insert state, so cancelling takes a row away and has to
        // happen between the begin and end calls. A cancelled edit keeps its row and only changes
        // its contents.
        beginRemoveRows({}, pending, pending);
        ds_.cancel();
        endRemoveRows();
    } else {
        ds_.cancel();
        emit dataChanged(index(pending, 0), index(pending, columnCount() - 1));
    }
    touched_ = false;
    ++serial_;
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    emit totalsChanged();
}

int DataSetTableModel::leavePending(int row) {
    const int pending = pendingRow();
    if (pending < 0 || row == pending) return row;
    // The new row is the last one, so dropping it leaves the numbers of the rows above unchanged
    // and `row` can be returned as it is.
    if (rules_.dropUntouchedNew && pendingIsUntouchedNew()) {
        cancelPending();
        return row;
    }
    const int rowsBefore = rowCount();
    // The wanted row counted without the pending one, taken before the post while `pending` is
    // still right. For pending row 2 and wanted row 6 this is 5; if the record lands at 5, the
    // result is 6, and if it lands at 7, the result is 5.
    const int other = row > pending ? row - 1 : row;
    // A post can fail and still leave nothing pending, when the rule itself ended the edit. Then
    // the leave goes ahead, with the row limited to those that remain. The inner max keeps the
    // upper bound at 0 for an empty grid, since std::clamp needs a lower bound no greater than the
    // upper.
    if (!postMoving()) return pendingRow() >= 0 ? -1 : std::clamp(row, 0, std::max(0, rowCount() - 1));
    if (rowCount() != rowsBefore) return std::clamp(row, 0, std::max(0, rowCount() - 1));
    const int moved = ds_.recNo();
    return other >= moved ? other + 1 : other;
}

bool DataSetTableModel::beginEditAt(int row) {
    if (!editable_ || !ds_.active()) return false;
    if (row == pendingRow()) return true;
    row = leavePending(row);
    if (row < 0 || row >= ds_.recordCount()) return false;
    if (ds_.recNo() != row) ds_.moveTo(row);
    if (!ds_.edit()) return false;
    // Counted only once edit() has succeeded; a locked record leaves the serial as it was.
    ++serial_;
    emit headerDataChanged(Qt::Vertical, row, row);
    return true;
}

int DataSetTableModel::appendRow() {
    if (!editable_ || !ds_.active()) return -1;
    // recordCount() + 1 is past any pending row, so leavePending() cannot take it for the pending
    // row itself and return early.
    if (pendingRow() >= 0 && leavePending(ds_.recordCount() + 1) < 0) return -1;
    // Read after the leave, because a posted new row adds a record: with 10 records and a typed
    // row 10, the post makes 11 and the next new row is 11.
    const int row = ds_.recordCount();
    beginInsertRows({}, row, row);
    ds_.append();
    touched_ = false;
    ++serial_;
    endInsertRows();
    emit headerDataChanged(Qt::Vertical, 0, row);
    emit totalsChanged();
    return row;
}

bool DataSetTableModel::removeRow(int row) {
    if (!editable_ || row < 0 || row >= rowCount()) return false;
    const int pending = pendingRow();
    if (pending >= 0 && row != pending) {
        // another row being edited is stored first (or dropped when nobody typed into it)
        row = leavePending(row);
        if (row < 0) return false;
    }
    const bool newRow = row == pendingRow() && ds_.state() == store::DataSetState::Insert;
    // Without a remove rule a new row is just cancelled, as nothing has been stored. With one, the
    // rule is called for the new row too and decides.
    if (newRow && !rules_.remove) {
        cancelPending();
        return true;
    }
    // An edited row is already the current record, so no move is made and its edit stays open
    // while the rule decides.
    if (!newRow && ds_.recNo() != row && row < ds_.recordCount()) ds_.moveTo(row);
    // the rule may ask first: an edit of the row itself is dropped only with the record
    const bool ok = rules_.remove ? rules_.remove(ds_) : ds_.remove();
    if (ok) touched_ = false;
    // Counted even when the rule refuses, so a leave deferred before the question was asked does
    // not run afterwards.
    ++serial_;
    reload();
    // Removing a new row changes no stored record, so lists that offer the records need not read
    // them again.
    if (ok && !newRow) emit stored();
    return ok;
}

}  // namespace orv::grid
