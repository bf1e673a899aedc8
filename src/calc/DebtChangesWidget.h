// The grid level "Spremembe dolga" of an interest tab: the tab's debt-change list edited in
// place, with the sums of both amount columns below and a navigator.
#pragma once

#include "calc/DebtChangeModel.h"
#include "ui/GridFooterWidget.h"
#include "ui/NavigatorWidget.h"
#include "core/Clock.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace orv::calc {

// Editors of the cells: the date field, amounts (empty is 0), the note.
class DebtChangeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    DebtChangeDelegate(const Clock& clock, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    QWidget* openEditor() const { return open_; }

signals:
    void refused(const QString& text) const;

protected:
    // Enter in a cell acts as Tab: the value is taken and the next cell edited.
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    const Clock& clock_;
    mutable QWidget* open_ = nullptr;
};

class DebtChangeTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Commits a cell being edited into the model and closes its editor.
    void finishEditing();
    // Closes a cell editor without taking its text.
    void dropEditing();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

class DebtChangesWidget final : public QWidget {
    Q_OBJECT
public:
    // prefix "Zam" or "Pog" names the parts (ZamPlacilaTableView, ZamPlacilaNavigator).
    DebtChangesWidget(const QString& prefix, store::DataSet& list, const Clock& clock,
                      std::function<std::string(std::optional<Date>)> currencyOf, QWidget* parent = nullptr);

    DebtChangeTableView* view() const { return view_; }
    DebtChangeModel* model() const { return model_; }
    ui::GridFooterWidget* footer() const { return footer_; }
    ui::NavigatorWidget* navigator() const { return navigator_; }

    // The list was opened, closed or changed behind the grid.
    void reload();
    // Commits an open cell editor into the row being edited (the row stays pending).
    void finishEditing() { view_->finishEditing(); }
    // Appends a new row and starts editing its first cell.
    void beginNewRow();
    // Every change of the list gets its currency by the tab's currency again. A new row nobody
    // has typed into is not stored by this; it comes back labelled by the new currency.
    void relabel(store::DataSet& list, const std::string& tabCurrency);
    // Before a calculation: a pending edit is posted, a new row nobody typed into is dropped.
    // True when the open list is then empty (its box is to be cleared, as if by the user).
    bool finishPending(store::DataSet& list);
    // The tab's box "Spremembe dolga": the list is opened (ticked) or closed and shown again.
    void setListActive(store::DataSet& list, bool active);

signals:
    void refused(const QString& text);
    void valueAccepted();

private:
    void navigate(ui::NavButton button);
    void updateFooter();

    DebtChangeModel* model_;
    DebtChangeTableView* view_;
    DebtChangeDelegate* delegate_;
    ui::GridFooterWidget* footer_;
    ui::NavigatorWidget* navigator_;
};

}  // namespace orv::calc
