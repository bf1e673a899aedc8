/*
 * Shows the records of a data set in an editable table with navigator buttons, and keeps three
 * positions in step: the data set's current record, the model's pending row and the view's current
 * cell. Button clicks arrive in navigate, which settles the open editor first, then the pending
 * row, and only then moves. After the data set is opened, closed or read again, sync reloads the
 * model and puts the selection back. Column widths are worked out again whenever the viewport
 * changes size.
 */
#include "grid/DataSetGridWidget.h"

#include "store/DataSet.h"

#include <QEvent>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::grid {

using ui::NavButton;

// The design parameter is moved into design_, so the body has to read design_ throughout. The view
// and the delegate must exist before fitColumns, which measures with both, and before the footer,
// which is built on the view.
DataSetGridWidget::DataSetGridWidget(DataSetTableModel* model, GridDesign design, ui::MessageService& messages, const Clock& clock, QWidget* parent)
    : QWidget(parent), model_(model), design_(std::move(design)), messages_(messages), reader_(readCell) {
    // Parenting passes ownership: the model is deleted together with this widget.
    model_->setParent(this);
    model_->setPendingMark(design_.rowHeader == RowHeader::PendingMark);
    view_ = new DataSetTableView(*this);
    view_->setObjectName(design_.viewName);
    delegate_ = new CellDelegate(*this, clock);
    view_->setItemDelegate(delegate_);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSortingEnabled(false);
    view_->setTabKeyNavigation(true);
    view_->setWordWrap(false);
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
    // a click on the current cell edits it, unless opening an editor locks the record
    if (!design_.editOnOpen) triggers |= QAbstractItemView::SelectedClicked;
    // NoEditTriggers stops only the user's own gestures; navigate and deleteCurrent therefore test
    // design_.editable themselves.
    view_->setEditTriggers(design_.editable ? triggers : QAbstractItemView::NoEditTriggers);

    // One fixed height for all rows, the font height plus 8: a 16 pixel font gives rows of 24.
    const int rowHeight = view_->fontMetrics().height() + 8;
    view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    switch (design_.rowHeader) {
        case RowHeader::Hidden: view_->verticalHeader()->setVisible(false); break;
        case RowHeader::PendingMark: view_->verticalHeader()->setFixedWidth(22); break;
        case RowHeader::Numbers: break;
    }
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view_->horizontalHeader()->setSectionsClickable(false);
    view_->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < model_->columnCount(); ++c) view_->setColumnHidden(c, model_->column(c).hidden);
    // The column widths depend on the viewport, whose size also changes when a scroll bar appears,
    // so its resize events are watched rather than those of this widget.
    view_->viewport()->installEventFilter(this);
    fitColumns();  // the needed widths already for a page not yet shown

    nav_ = new ui::NavigatorWidget(design_.navigatorName, design_.buttons, this, design_.hints);
    // The button stays visible but disabled. It may be absent from design_.buttons, hence the null
    // test.
    if (!design_.navigatorDeletes)
        if (QToolButton* del = nav_->button(NavButton::Delete)) del->setEnabled(false);
    connect(nav_, &ui::NavigatorWidget::clicked, this, &DataSetGridWidget::navigate);
    if (design_.footer) footer_ = new ui::GridFooterWidget(view_, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(footer_ ? 0 : 2);
    // The order of the addWidget calls is the order from top to bottom; the stretch of 1 gives
    // spare height to the table alone.
    if (design_.navigatorOnTop) layout->addWidget(nav_);
    layout->addWidget(view_, 1);
    if (footer_) layout->addWidget(footer_);
    if (!design_.navigatorOnTop) layout->addWidget(nav_);
    if (!design_.deleteNavigatorName.isEmpty()) {
        deleteNav_ = new ui::NavigatorWidget(design_.deleteNavigatorName, {NavButton::Delete}, this, design_.hints);
        // This button calls deleteCurrent directly, so it works even where navigatorDeletes is
        // false and navigate ignores Delete.
        connect(deleteNav_, &ui::NavigatorWidget::clicked, this, [this](NavButton) { deleteCurrent(); });
        layout->addWidget(deleteNav_);
    }

    connect(model_, &DataSetTableModel::recordMoved, this, [this](int row) { selectRow(row); });
    sync();
}

void DataSetGridWidget::reportError(const std::exception& e) { messages_.showError(ui::utf8Text(e.what())); }

// Each column gets at least its designed width, its caption and a whole value. Columns that
// stretch take what the others leave; without one, a wider grid shares the room out in the
// same proportions.
void DataSetGridWidget::fitColumns() {
    // First collects the needed width of each column, then applies the widths in one of two ways,
    // depending on whether a visible column stretches.
    const QFontMetrics fm(view_->font());
    const QFontMetrics header(view_->horizontalHeader()->font());
    // Amounts are measured in bold, the wider face, so that a bold figure fits as well.
    QFont bold = view_->font();
    bold.setBold(true);
    std::vector<int> need;
    int total = 0;
    bool stretch = false;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        int content = 0;
        switch (col.kind) {
            case CellKind::Date: content = delegate_->dateEditorWidth() - 4; break;
            case CellKind::Amount: content = QFontMetrics(bold).horizontalAdvance(QStringLiteral("9.999.999.999,99")) + 12; break;
            case CellKind::Rate:
            case CellKind::Number: content = fm.horizontalAdvance(QStringLiteral("-000,00")) + 16; break;
            case CellKind::Integer: content = fm.horizontalAdvance(QStringLiteral("00000")) + 12; break;
            case CellKind::Text:
            case CellKind::LongText: break;
        }
        // The largest demand wins: a designed width of 60, a caption of 50 + 24 and content of 70
        // give 74. Hidden columns still enter a 0, which keeps need indexed by column number.
        const int w = col.hidden ? 0 : std::max({col.width, header.horizontalAdvance(col.caption) + 24, content});
        need.push_back(w);
        total += w;
        stretch = stretch || (col.stretch && !col.hidden);
    }
    QHeaderView* h = view_->horizontalHeader();
    // Otherwise the header would size the last column by itself and override the width set here.
    h->setStretchLastSection(false);
    if (stretch) {
        for (int c = 0; c < model_->columnCount(); ++c) {
            if (model_->column(c).hidden) continue;
            h->setSectionResizeMode(c, model_->column(c).stretch ? QHeaderView::Stretch : QHeaderView::Fixed);
            if (!model_->column(c).stretch) h->resizeSection(c, need[static_cast<size_t>(c)]);
        }
        return;
    }
    // Holds only when no column is shown, as a visible one needs at least 24; it also guards the
    // division by total below.
    if (total == 0) return;
    h->setSectionResizeMode(QHeaderView::Fixed);
    // Never less than total, so in a narrow viewport the columns keep their needed widths and the
    // table scrolls sideways.
    const int avail = std::max(view_->viewport()->width(), total);
    int given = 0;
    int lastShown = -1;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!model_->column(c).hidden) lastShown = c;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (model_->column(c).hidden) continue;
        // Needs of 100, 100 and 100 in 400 pixels give 133, 133 and, as the remainder, 134. The
        // product is formed in long long so that it cannot overflow an int.
        int w = static_cast<int>(static_cast<long long>(need[static_cast<size_t>(c)]) * avail / total);
        if (c == lastShown) w = avail - given;  // the rounding remainder to the last column
        h->resizeSection(c, w);
        given += w;
    }
}

bool DataSetGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) fitColumns();
    // The resize is only observed; passing it on lets the viewport handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// A negative column means the current one. A column that is hidden or not selectable, judged by
// the flags of row 0, is replaced by the first visible column. A row out of range leaves the
// selection alone, so callers may pass a negative recNo.
void DataSetGridWidget::selectRow(int row, int column) {
    if (column < 0) column = view_->currentIndex().isValid() ? view_->currentIndex().column() : -1;
    if (column < 0 || view_->isColumnHidden(column) || !(model_->flags(model_->index(0, column)) & Qt::ItemIsSelectable)) {
        column = 0;
        while (column + 1 < model_->columnCount() && view_->isColumnHidden(column)) ++column;
    }
    if (row < 0 || row >= model_->rowCount()) return;
    view_->setCurrentIndex(model_->index(row, column));
    view_->scrollTo(view_->currentIndex());
}

void DataSetGridWidget::sync() {
    // Remembered before the reload, so that the column can be restored even if the current index
    // is lost.
    const int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : -1;
    model_->reload();
    store::DataSet& ds = dataSet();
    if (!ds.active()) return;
    // A pending row takes precedence over the data set's record, so a reload does not lead the
    // user away from unfinished input.
    selectRow(model_->pendingRow() >= 0 ? model_->pendingRow() : ds.recNo(), column);
}

void DataSetGridWidget::reread() {
    if (!dataSet().active()) return;
    view_->dropEditing();  // the row is read again as it is stored
    guarded([this] { dataSet().refresh(); });
    sync();
}

void DataSetGridWidget::detach() {
    // The editor is finished while the data set is still open; after close there is no record to
    // take its value.
    view_->finishEditing();
    dataSet().close();
    sync();
    setEnabled(false);
}

void DataSetGridWidget::attach() {
    setEnabled(true);
    guarded([this] {
        // Opening and going to the first record come before sync, which takes the row to select
        // from recNo.
        dataSet().open();
        dataSet().first();
    });
    sync();
}

// True means that no row is pending any more, including when there was none; false means the
// editor could not be finished or the row is still pending. Callers can use it to decide whether
// to go on.
bool DataSetGridWidget::postPendingRow() {
    return guarded([this] {
        if (!view_->finishEditing()) return false;
        if (model_->pendingRow() < 0) return true;
        const int row = model_->postPending();
        if (row >= 0) selectRow(row);
        return model_->pendingRow() < 0;
    });
}

void DataSetGridWidget::beginNewRow() {
    guarded([this] {
        if (!view_->finishEditing()) return;
        const int row = model_->appendRow();
        if (row < 0) return;
        // Looks for the first visible, editable column; if there is none, the search ends on the
        // last column.
        int column = 0;
        while (column + 1 < model_->columnCount() && (view_->isColumnHidden(column) || !model_->column(column).editable)) ++column;
        view_->setFocus();
        selectRow(model_->rowCount() - 1, column);  // the new row at the end comes into view
        if (design_.editNewRow) view_->edit(view_->currentIndex());
    });
}

void DataSetGridWidget::navigate(NavButton b) {
    store::DataSet& ds = dataSet();
    if (!ds.active()) return;
    guarded([&] {
        switch (b) {
            case NavButton::First:
            case NavButton::Prior:
            case NavButton::Next:
            case NavButton::Last: {
                if (!view_->finishEditing()) return;
                // leaving the pending row posts it (or drops a new row nobody typed into)
                if (model_->pendingRow() >= 0) model_->leavePending(model_->rowCount());
                // Still pending means the row could not be left: the selection returns to it and
                // the move is given up.
                if (model_->pendingRow() >= 0) {
                    selectRow(model_->pendingRow());
                    return;
                }
                // Counted only now, because leaving the pending row may have dropped it.
                const int rows = model_->rowCount();
                if (rows == 0) return;
                const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : std::max(0, ds.recNo());
                int target = b == NavButton::First ? 0 : b == NavButton::Last ? rows - 1 : current + (b == NavButton::Next ? 1 : -1);
                // With 5 rows, Next on row 4 gives 5 and is cut to 4; Prior on row 0 gives -1 and
                // is cut to 0.
                target = std::clamp(target, 0, rows - 1);
                // The table can show a row that is not yet a record, so the data set moves only to
                // rows below recordCount, and not when it is already there.
                if (target < ds.recordCount() && ds.recNo() != target) ds.moveTo(target);
                selectRow(target);
                return;
            }
            case NavButton::Insert:
                if (design_.editable) beginNewRow();
                return;
            case NavButton::Delete:
                if (design_.navigatorDeletes) deleteCurrent();
                return;
            case NavButton::Post: postPendingRow(); return;
            case NavButton::Cancel:
                view_->dropEditing();  // what the open editor holds goes with the row
                model_->cancelPending();
                if (ds.recNo() >= 0) selectRow(ds.recNo());
                return;
            case NavButton::Refresh: reread(); return;
        }
    });
}

void DataSetGridWidget::deleteCurrent() {
    store::DataSet& ds = dataSet();
    if (!design_.editable || !ds.active()) return;
    int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : ds.recNo();
    // While a record is being inserted, the pending row is the one to go, wherever the selection
    // stands.
    if (ds.state() == store::DataSetState::Insert) row = model_->pendingRow();
    if (row < 0) return;
    // what is being typed into the row that goes is dropped with it; into another row, kept
    if (view_->editing() && delegate_->openIndex().row() == row) view_->dropEditing();
    else if (!view_->finishEditing()) return;
    const int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : -1;
    guarded([&] { return model_->removeRow(row); });
    // The row that moved up is selected: deleting row 1 of 5 stays on 1, deleting row 4 goes to 3.
    // If nothing was removed, the selection stays on the same row.
    if (model_->rowCount() > 0) selectRow(std::min(row, model_->rowCount() - 1), column);
}

}  // namespace orv::grid
