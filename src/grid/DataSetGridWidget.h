// One editable grid over a data set, for every table the pages edit in place: the view with
// its cell editors, the navigator, and a footer for sums. What to show comes from a GridDesign,
// how records are stored and removed from the model's RowRules, how typed text is read and
// refused from the reader. Leaving a row, the navigator's Post and a calculation post the
// pending row; a refused post keeps it and the focus on it.
#pragma once

// Qt's headers first: moc reads the standard library's <concepts> only after them
#include <QWidget>

#include "grid/DataSetTableModel.h"
#include "grid/GridCellsWidget.h"
#include "grid/GridDesign.h"
#include "ui/GridFooterWidget.h"
#include "ui/MessageService.h"
#include "ui/NavigatorWidget.h"

namespace orv {
class Clock;
}

namespace orv::grid {

class DataSetGridWidget final : public QWidget {
    Q_OBJECT
public:
    // The grid takes the model as its child.
    DataSetGridWidget(DataSetTableModel* model, GridDesign design, ui::MessageService& messages, const Clock& clock, QWidget* parent = nullptr);

    const GridDesign& design() const { return design_; }
    DataSetTableModel* model() const { return model_; }
    store::DataSet& dataSet() const { return model_->dataSet(); }
    DataSetTableView* view() const { return view_; }
    CellDelegate* delegate() const { return delegate_; }
    ui::NavigatorWidget* navigator() const { return nav_; }
    // A second navigator under the grid with only its Delete button, when the design has one.
    ui::NavigatorWidget* deleteNavigator() const { return deleteNav_; }
    ui::GridFooterWidget* footer() const { return footer_; }
    ui::MessageService& messages() const { return messages_; }

    void setReader(CellReader reader) { reader_ = std::move(reader); }
    const CellReader& reader() const { return reader_; }

    // The data set was opened, closed, re-read or moved behind the grid's back.
    void sync();
    // Re-reads the table (the navigator's Refresh).
    void reread();
    // Stops following the table (closes the data set) and follows it again at its first row.
    void detach();
    void attach();

    void navigate(ui::NavButton b);
    void deleteCurrent();  // by the rules, which may ask first
    // Appends a new row and makes its first cell current (editing it when the design says so).
    void beginNewRow();
    // Takes an open editor's text and posts the pending row; false when it stays pending.
    bool postPendingRow();
    // Takes what an open editor holds into its row; false when the editor refuses its text (it
    // says why and keeps the focus).
    bool finishEditing() { return view_->finishEditing(); }

    // Runs an action of the grid, showing a store error instead of letting it escape; a failed
    // action gives false (nothing), guardedRow -1 (no row).
    template <typename F>
    auto guarded(F f) -> decltype(f());
    template <typename F>
    int guardedRow(F f) {
        try {
            return f();
        } catch (const std::exception& e) {
            reportError(e);
            sync();
            return -1;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    void selectRow(int row, int column = -1);
    void reportError(const std::exception& e);


    DataSetTableModel* model_;
    GridDesign design_;
    ui::MessageService& messages_;
    CellReader reader_;
    DataSetTableView* view_;
    CellDelegate* delegate_;
    ui::NavigatorWidget* nav_;
    ui::NavigatorWidget* deleteNav_ = nullptr;
    ui::GridFooterWidget* footer_ = nullptr;
};

template <typename F>
auto DataSetGridWidget::guarded(F f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::exception& e) {
        reportError(e);
        sync();
        return decltype(f())();
    }
}

}  // namespace orv::grid
