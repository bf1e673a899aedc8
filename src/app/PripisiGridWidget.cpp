#include "app/PripisiGridWidget.h"

#include "app/PripisiTableModel.h"
#include "store/DataSet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::app {

namespace {

using ui::NavButton;

constexpr const char* DeleteNoteQuestion = "Ali res želite izbrisati opombo?";

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// ---- view ----

void PripisiView::moveToNextCell() {
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid()) setCurrentIndex(next);
}

void PripisiView::keyPressEvent(QKeyEvent* event) {
    if (!editing() && isEnter(event) && event->modifiers() == Qt::NoModifier) {
        moveToNextCell();
        return;
    }
    if (!editing() && event->key() == Qt::Key_Delete && deletePressed) {
        deletePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PripisiView::closeOpenEditor(bool store) {
    if (!editing()) return;
    auto* delegate = qobject_cast<PripisiCellDelegate*>(itemDelegate());
    QWidget* editor = delegate ? delegate->openEditor() : nullptr;
    if (!editor) return;
    if (store) commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- delegate ----

QWidget* PripisiCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (index.column() == P_PRIPIS) {
        auto* text = new QPlainTextEdit(parent);
        text->setTabChangesFocus(true);
        editor = text;
    } else {
        auto* line = new QLineEdit(parent);
        line->setMaxLength(40);  // Opis is Text(40)
        line->setFrame(false);
        editor = line;
    }
    editor->installEventFilter(const_cast<PripisiCellDelegate*>(this));
    editor_ = editor;
    return editor;
}

void PripisiCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* t = qobject_cast<QPlainTextEdit*>(editor)) t->setPlainText(text);
    else if (auto* l = qobject_cast<QLineEdit*>(editor)) l->setText(text);
}

void PripisiCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    QString text;
    if (auto* t = qobject_cast<QPlainTextEdit*>(editor)) text = t->toPlainText();
    else if (auto* l = qobject_cast<QLineEdit*>(editor)) text = l->text();
    else return;
    if (text == index.data(Qt::EditRole).toString()) return;  // leaving a cell is no edit
    model->setData(index, text, Qt::EditRole);
}

void PripisiCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    QRect r = option.rect;
    // a text of a few lines is edited in a box taller than its row
    if (qobject_cast<QPlainTextEdit*>(editor)) r.setHeight(std::max(r.height(), editor->fontMetrics().height() * 4 + 8));
    editor->setGeometry(r);
}

bool PripisiCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool lineBreak = qobject_cast<QPlainTextEdit*>(editor) && (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        if (isEnter(k) && !lineBreak) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        if (isEnter(k) && lineBreak) {
            if (auto* t = qobject_cast<QPlainTextEdit*>(editor)) t->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- grid ----

PripisiGridWidget::PripisiGridWidget(store::DataSet& ds, ui::MessageService& messages, QWidget* parent)
    : QWidget(parent), ds_(ds), messages_(messages) {
    model_ = new PripisiTableModel(ds_, this);
    model_->beginRowEdit = [this](int row) { return beginRowEdit(row); };
    view_ = new PripisiView(this);
    view_->setObjectName(QStringLiteral("PripisiView"));
    view_->setModel(model_);
    view_->setItemDelegate(new PripisiCellDelegate(view_));
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSortingEnabled(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setColumnHidden(P_ST, true);
    view_->setColumnWidth(P_OPIS, 150);
    view_->deletePressed = [this] { deleteCurrent(); };
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PripisiGridWidget::onCurrentRowChanged);

    nav_ = new ui::NavigatorWidget(QStringLiteral("PripisiNavigator"),
                                      {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert,
                                       NavButton::Delete, NavButton::Post, NavButton::Cancel},
                                      this,
                                      {{NavButton::First, QStringLiteral("Prva opomba")},
                                       {NavButton::Prior, QStringLiteral("Predhodna opomba")},
                                       {NavButton::Next, QStringLiteral("Naslednja opomba")},
                                       {NavButton::Last, QStringLiteral("Zadnja opomba")},
                                       {NavButton::Insert, QStringLiteral("Nova opomba")},
                                       {NavButton::Delete, QStringLiteral("Izbriši opombo")},
                                       {NavButton::Post, QStringLiteral("Shrani spremembe")},
                                       {NavButton::Cancel, QStringLiteral("Prekliči spremembe")}});
    connect(nav_, &ui::NavigatorWidget::clicked, this, &PripisiGridWidget::navigate);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(view_, 1);
    layout->addWidget(nav_);
    sync();
}

void PripisiGridWidget::reportError(const std::exception& e) { messages_.showError(ui::utf8Text(e.what())); }

void PripisiGridWidget::sync() {
    syncing_ = true;
    model_->reload();
    syncing_ = false;
    selectCurrent();
}

void PripisiGridWidget::selectCurrent(int column) {
    const int row = model_->editingRow() >= 0 ? model_->editingRow() : ds_.recNo();
    if (row < 0 || row >= model_->rowCount()) return;
    if (column < 0) column = view_->currentIndex().isValid() ? view_->currentIndex().column() : P_OPIS;
    syncing_ = true;
    view_->setCurrentIndex(model_->index(row, column));
    view_->scrollTo(view_->currentIndex());
    syncing_ = false;
}

bool PripisiGridWidget::leavePendingRow() {
    if (model_->editingRow() < 0) return true;
    view_->closeOpenEditor(true);
    const bool inserted = ds_.state() == store::DataSetState::Insert;
    bool ok = false;
    try {
        ok = ds_.post();
    } catch (const std::exception& e) {
        reportError(e);
    }
    if (ok && inserted) ds_.refresh();  // the number the table gave the new note
    sync();
    if (ok) emit notesChanged();
    return ok && model_->editingRow() < 0;
}

bool PripisiGridWidget::beginRowEdit(int row) {
    if (!ds_.active()) return false;
    const int editing = model_->editingRow();
    if (editing == row) return true;
    if (editing >= 0) {
        if (!leavePendingRow()) return false;
        if (row >= ds_.recordCount()) return false;
    }
    try {
        if (ds_.recNo() != row && row < ds_.recordCount()) ds_.moveTo(row);
        return ds_.edit();
    } catch (const std::exception& e) {
        reportError(e);
        QTimer::singleShot(0, this, [this] { sync(); });
        return false;
    }
}

void PripisiGridWidget::onCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (syncing_ || !current.isValid()) return;
    const int editing = model_->editingRow();
    if (editing >= 0 && previous.row() == editing && current.row() != editing) {
        // leaving the edited row posts it; the model is reset only after the view's own move
        const int target = current.row(), column = current.column();
        QTimer::singleShot(0, this, [this, target, column] {
            if (!leavePendingRow()) return;
            if (target < ds_.recordCount()) {
                ds_.moveTo(target);
                selectCurrent(column);
            }
        });
        return;
    }
    if (editing < 0 && current.row() < ds_.recordCount()) ds_.moveTo(current.row());
}

void PripisiGridWidget::navigate(NavButton b) {
    if (!ds_.active()) return;
    try {
        switch (b) {
            case NavButton::First:
            case NavButton::Prior:
            case NavButton::Next:
            case NavButton::Last:
                if (!leavePendingRow()) return;
                if (b == NavButton::First) ds_.first();
                else if (b == NavButton::Prior) ds_.prior();
                else if (b == NavButton::Next) ds_.next();
                else ds_.last();
                selectCurrent();
                break;
            case NavButton::Insert:
                if (!leavePendingRow()) return;
                ds_.append();  // a new note comes last, as the table numbers it
                sync();
                view_->setFocus();
                selectCurrent(P_OPIS);
                view_->edit(view_->currentIndex());
                break;
            case NavButton::Delete:
                deleteCurrent();
                break;
            case NavButton::Post:
                leavePendingRow();
                break;
            case NavButton::Cancel:
                view_->closeOpenEditor(false);  // what the open editor holds goes with the row
                ds_.cancel();
                sync();
                break;
            case NavButton::Refresh:
                ds_.refresh();
                sync();
                break;
        }
    } catch (const std::exception& e) {
        reportError(e);
        sync();
    }
}

void PripisiGridWidget::deleteCurrent() {
    if (!ds_.active()) return;
    if (ds_.state() == store::DataSetState::Insert) {  // a note not yet saved simply goes
        ds_.cancel();
        sync();
        return;
    }
    const int row = view_->currentIndex().row();
    if (row >= 0 && row < ds_.recordCount() && row != ds_.recNo()) {
        if (ds_.state() == store::DataSetState::Edit) ds_.cancel();
        ds_.moveTo(row);
    }
    if (ds_.isEmpty() || ds_.recNo() < 0) return;
    if (!messages_.askYesNo(ui::utf8Text(DeleteNoteQuestion))) return;
    try {
        if (ds_.state() == store::DataSetState::Edit) ds_.cancel();
        if (ds_.remove()) emit notesChanged();
    } catch (const std::exception& e) {
        reportError(e);
    }
    sync();
}

}  // namespace orv::app
