// The group " Opombe na izpisih " of the page "Izpisi": the reusable notes (Pripisi) in a grid
// with its navigator. Typed values go into the data set's record buffer and are posted when the
// row is left or with the navigator's Post; Enter moves to the next cell.
#pragma once

#include "ui/MessageService.h"
#include "ui/NavigatorWidget.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <exception>
#include <functional>

namespace orv::store {
class DataSet;
}

namespace orv::app {

class PripisiTableModel;

// The grid itself: Enter (without an open editor) moves on like Tab, the Delete key deletes.
class PripisiView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    std::function<void()> deletePressed;
    bool editing() const { return state() == EditingState; }
    void moveToNextCell();
    // Closes an open cell editor, storing what it holds (Post, or leaving the row) or not (Cancel).
    void closeOpenEditor(bool store);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Opis in a line of at most 40 characters, Vsebina in a text box of a few lines; in both Enter
// stores the value and opens the next cell (Ctrl+Enter or Shift+Enter break a line of Vsebina).
class PripisiCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* openEditor() const { return editor_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QPointer<QWidget> editor_;
};

class PripisiGridWidget final : public QWidget {
    Q_OBJECT
public:
    PripisiGridWidget(store::DataSet& ds, ui::MessageService& messages, QWidget* parent = nullptr);

    PripisiView* view() const { return view_; }
    PripisiTableModel* model() const { return model_; }
    ui::NavigatorWidget* navigator() const { return nav_; }

    void navigate(ui::NavButton b);
    void deleteCurrent();  // the question, then the delete on Yes
    // The table was read again or moved behind the grid's back.
    void sync();

signals:
    // A note was saved or deleted: the lists that offer the notes read them again.
    void notesChanged();

private:
    bool beginRowEdit(int row);
    bool leavePendingRow();  // posts a pending row; false when it stays pending
    void selectCurrent(int column = -1);
    void onCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void reportError(const std::exception& e);

    store::DataSet& ds_;
    ui::MessageService& messages_;
    PripisiTableModel* model_;
    PripisiView* view_;
    ui::NavigatorWidget* nav_;
    bool syncing_ = false;
};

}  // namespace orv::app
