// The table view of an editable grid and the editors of its cells. Enter acts as Tab in a cell
// and between cells; a typed value is read by the grid's reader, which may refuse it.
#pragma once

// Qt's headers first: moc reads the standard library's <concepts> only after them
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "grid/GridDesign.h"
#include "store/Value.h"

#include <functional>
#include <variant>

namespace orv {
class Clock;
}

namespace orv::grid {

class DataSetGridWidget;

// A typed text as the value of its cell, or the message that refuses it.
using CellReading = std::variant<store::Value, QString>;
using CellReader = std::function<CellReading(const GridColumn& column, const QString& text)>;
// By the kind of the cell: a date (or none), a number, a text.
CellReading readCell(const GridColumn& column, const QString& text);

class DataSetTableView final : public QTableView {
    Q_OBJECT
public:
    explicit DataSetTableView(DataSetGridWidget& grid);
    bool editing() const { return state() == EditingState; }
    // Takes what an open cell editor holds into its row and closes the editor (the row stays
    // pending); false when the editor refuses its text: it says why and keeps the focus.
    bool finishEditing();
    // Closes an open cell editor without taking its text.
    void dropEditing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    DataSetGridWidget& grid_;
};

class CellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(DataSetGridWidget& grid, const Clock& clock);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    QWidget* openEditor() const { return open_; }
    QModelIndex openIndex() const { return open_ ? openIndex_ : QModelIndex(); }
    // Shows why the editor's text is refused and keeps the focus in it; false when it is not
    // (or when refused text is simply not taken, as some grids do).
    bool refuses(QWidget* editor) { return refuse(editor); }
    // The width a date editor needs, so the date column can be as wide.
    int dateEditorWidth() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QString editorText(QWidget* editor) const;
    // Shows why the editor's text is refused and keeps the focus in it; false when it is not.
    bool refuse(QWidget* editor);

    DataSetGridWidget& grid_;
    const Clock& clock_;
    mutable QPointer<QWidget> open_;
    mutable QModelIndex openIndex_;
    bool reporting_ = false;
};

}  // namespace orv::grid
