#include "grid/GridCellsWidget.h"

#include "grid/DataSetGridWidget.h"
#include "core/Amount.h"
#include "core/Clock.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

namespace orv::grid {

namespace {

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

bool focusable(const QModelIndex& i) { return i.isValid() && (i.flags() & Qt::ItemIsSelectable); }

}  // namespace

CellReading readCell(const GridColumn& column, const QString& text) {
    const QString t = text.trimmed();
    switch (column.kind) {
        case CellKind::Date: {
            if (t.isEmpty()) return store::Value();
            const auto c = ui::checkDateText(t);
            if (const auto* refusal = std::get_if<QString>(&c)) return *refusal;
            return store::Value(std::get<Date>(c));
        }
        case CellKind::Amount:
        case CellKind::Rate:
        case CellKind::Number:
            if (t.isEmpty()) return store::Value();
            if (const auto x = parseAmount(t.toStdString())) return store::Value(*x);
            return store::Value(t.toStdString());  // the table refuses what is not a number
        case CellKind::Integer: return t.isEmpty() ? store::Value() : store::Value(static_cast<std::int64_t>(t.toLongLong()));
        case CellKind::Text:
        case CellKind::LongText:
            if (text.isEmpty() && column.emptyIsNull) return store::Value();
            return store::Value(text.toStdString());
    }
    return store::Value();
}

// ---------------------------------------------------------------- view

DataSetTableView::DataSetTableView(DataSetGridWidget& grid) : QTableView(&grid), grid_(grid) {}

bool DataSetTableView::finishEditing() {
    QWidget* editor = grid_.delegate()->openEditor();
    if (!editor || !editing()) return true;
    if (grid_.delegate()->refuses(editor)) return false;
    commitData(editor);
    if (grid_.delegate()->openEditor() == editor) closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DataSetTableView::dropEditing() {
    QWidget* editor = grid_.delegate()->openEditor();
    if (editor && editing()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataSetTableView::keyPressEvent(QKeyEvent* event) {
    if (!editing() && event->key() == Qt::Key_Delete && grid_.design().editable && grid_.design().deleteKey) {
        grid_.deleteCurrent();
        return;
    }
    if (!editing() && isEnter(event) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Enter acts as Tab
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableView::keyPressEvent(&tab);
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DataSetTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    DataSetTableModel* m = grid_.model();
    // a key the open editor does not use (Up, Down, Page Up) moves on: what it holds goes into
    // the row before the row is left
    if (editing() && !finishEditing()) return currentIndex();
    const QModelIndex current = currentIndex();
    if (grid_.design().tabPastEndAppends && action == MoveNext && current.isValid() && current.row() == m->rowCount() - 1) {
        int last = m->columnCount() - 1;
        while (last > 0 && (isColumnHidden(last) || !focusable(m->index(current.row(), last)))) --last;
        if (current.column() == last) {
            // Tab past the last cell adds a row below the last one.
            const int row = grid_.guardedRow([m] { return m->appendRow(); });
            return row >= 0 ? m->index(m->rowCount() - 1, 0) : current;
        }
    }
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    // a cell that takes no focus is passed over
    const int step = action == MovePrevious || action == MoveLeft ? -1 : 1;
    while (next.isValid() && !focusable(next)) {
        const int c = next.column() + step;
        if (c < 0 || c >= m->columnCount()) break;
        next = m->index(next.row(), c);
    }
    if (next.isValid() && m->pendingRow() >= 0 && next.row() != m->pendingRow()) {
        const int row = grid_.guardedRow([m, &next] { return m->leavePending(next.row()); });
        if (row < 0) return m->pendingRow() >= 0 ? m->index(m->pendingRow(), current.isValid() ? current.column() : 0) : current;
        return m->index(row, next.column());
    }
    return next;
}

void DataSetTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    DataSetTableModel* m = grid_.model();
    if (!current.isValid()) return;
    store::DataSet& ds = m->dataSet();
    if (m->pendingRow() < 0) {
        // the data set follows the grid's current row
        if (ds.active() && current.row() < ds.recordCount() && ds.recNo() != current.row()) grid_.guarded([&] { ds.moveTo(current.row()); });
        return;
    }
    if (current.row() == m->pendingRow()) return;
    // A click on another row leaves the row being edited: posted once the selection has settled.
    const int row = current.row(), column = current.column();
    const quint64 serial = m->pendingSerial();
    QTimer::singleShot(0, this, [this, m, row, column, serial] {
        // meant for this pending row only: not for one added or edited since (or dropped)
        if (m->pendingSerial() != serial || m->pendingRow() < 0 || row == m->pendingRow() || editing()) return;
        const int moved = grid_.guardedRow([m, row] { return m->leavePending(row); });
        if (moved < 0 && m->pendingRow() >= 0) {
            setCurrentIndex(m->index(m->pendingRow(), column));  // refused: the row keeps the focus
            return;
        }
        if (moved >= 0 && moved < m->rowCount()) {
            setCurrentIndex(m->index(moved, column));
            if (moved < m->dataSet().recordCount()) grid_.guarded([m, moved] { m->dataSet().moveTo(moved); });
        }
    });
}

// ---------------------------------------------------------------- cells

CellDelegate::CellDelegate(DataSetGridWidget& grid, const Clock& clock) : QStyledItemDelegate(&grid), grid_(grid), clock_(clock) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    DataSetTableModel* m = grid_.model();
    if (grid_.design().editOnOpen && !grid_.guarded([m, &index] { return m->beginEditAt(index.row()); })) {
        QTimer::singleShot(0, &grid_, [g = &grid_] { g->sync(); });
        return nullptr;
    }
    const GridColumn& c = m->column(index.column());
    QWidget* editor = nullptr;
    switch (c.kind) {
        case CellKind::Date: {
            auto* date = new ui::DateLineEdit(ui::todayOf(clock_), parent);
            if (QToolButton* today = date->todayButton()) today->setObjectName(QStringLiteral("BtDanes"));
            editor = date;
            break;
        }
        case CellKind::Amount: {
            // thousands grouped while the amount is typed, as in the forms
            auto* amount = new ui::AmountLineEdit(parent);
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            editor = amount;
            break;
        }
        case CellKind::Rate:
        case CellKind::Number:
        case CellKind::Integer: {
            auto* number = new QLineEdit(parent);
            if (c.kind == CellKind::Rate)
                number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*,?[0-9]*")), number));
            number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            editor = number;
            break;
        }
        case CellKind::Text: {
            auto* line = new QLineEdit(parent);
            if (c.maxLength > 0) line->setMaxLength(c.maxLength);
            editor = line;
            break;
        }
        case CellKind::LongText: {
            auto* text = new QPlainTextEdit(parent);
            text->setTabChangesFocus(true);
            editor = text;
            break;
        }
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setFrame(false);
    editor->setObjectName(c.editorName);
    editor->setAutoFillBackground(true);
    editor->installEventFilter(const_cast<CellDelegate*>(this));
    open_ = editor;
    openIndex_ = index;
    return editor;
}

int CellDelegate::dateEditorWidth() const {
    const ui::DateLineEdit probe(ui::todayOf(clock_));
    return probe.minimumSizeHint().width();
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    QRect r = option.rect;
    // a date editor is never narrower than a whole date beside its buttons
    if (qobject_cast<ui::DateLineEdit*>(editor)) r.setWidth(std::max(r.width(), editor->minimumSizeHint().width()));
    // a text of a few lines is edited in a box taller than its row
    if (qobject_cast<QPlainTextEdit*>(editor)) r.setHeight(std::max(r.height(), editor->fontMetrics().height() * 4 + 8));
    editor->setGeometry(r);
}

QString CellDelegate::editorText(QWidget* editor) const {
    if (auto* t = qobject_cast<QPlainTextEdit*>(editor)) return t->toPlainText();
    if (auto* l = qobject_cast<QLineEdit*>(editor)) return l->text();
    return {};
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = grid_.model()->editText(index.row(), index.column());
    if (auto* t = qobject_cast<QPlainTextEdit*>(editor)) t->setPlainText(text);
    else if (auto* l = qobject_cast<QLineEdit*>(editor)) l->setText(text);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (!index.isValid()) return;
    DataSetTableModel* m = grid_.model();
    const QString text = editorText(editor);
    if (text == m->editText(index.row(), index.column())) return;  // leaving a cell is no edit
    const CellReading r = grid_.reader()(m->column(index.column()), text);
    if (const auto* refusal = std::get_if<QString>(&r)) {
        // kept editing: refused before the editor closed; else the cell keeps its value and
        // the message follows once the editor has closed
        if (grid_.design().refusal == Refusal::RevertCell) {
            const QString message = *refusal;
            QTimer::singleShot(0, &grid_, [g = &grid_, message] { g->messages().ShowInfo(message); });
        }
        return;
    }
    const store::Value v = std::get<store::Value>(r);
    grid_.guarded([m, &index, &v] { return m->setCell(index.row(), index.column(), v); });
}

void CellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == open_) open_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool CellDelegate::refuse(QWidget* editor) {
    if (grid_.design().refusal != Refusal::KeepEditing || !openIndex_.isValid()) return false;
    const QString text = editorText(editor);
    const DataSetTableModel* m = grid_.model();
    // checked unchanged too: an empty cell of a new row is no value either
    const CellReading r = grid_.reader()(m->column(openIndex_.column()), text);
    const auto* why = std::get_if<QString>(&r);
    if (!why) return false;
    if (!reporting_) {
        reporting_ = true;
        grid_.messages().ShowInfo(*why);
        reporting_ = false;
        // the cell keeps the focus until its value is valid or the edit is cancelled
        QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
    }
    return true;
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || editor != open_) return QStyledItemDelegate::eventFilter(object, event);
    if (editor->property("closing").toBool()) return false;  // handed back to the view already
    auto close = [&](EndEditHint hint, bool commit) {
        editor->setProperty("closing", true);
        if (commit) emit commitData(editor);
        emit closeEditor(editor, hint);
    };
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) && qobject_cast<QPlainTextEdit*>(editor) && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            qobject_cast<QPlainTextEdit*>(editor)->insertPlainText(QStringLiteral("\n"));  // a line break in a long text
            return true;
        }
        const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || isEnter(key)) {
            if (refuse(editor)) return true;
            // Enter acts as Tab: the value is taken and the next cell edited
            close(back ? EditPreviousItem : EditNextItem, true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close(RevertModelCache, false);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (reporting_) return false;
        // the focus moving inside the editor or to its calendar is no leaving
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor) return false;
        if (!editor->isActiveWindow() && QApplication::activePopupWidget()) return false;
        if (refuse(editor)) return false;
        close(NoHint, true);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace orv::grid
