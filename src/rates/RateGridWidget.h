// One rate table as a grid bound to its data set, with its navigator: the ZOM, TOM and R pages
// of PageObrMere. Edits go into the data set's record buffer and are posted when the row is
// left or with the navigator's Post; the editing rules of RateEditRules guard them.
#pragma once

#include "ui/MessageService.h"
#include "ui/NavigatorWidget.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Forward declarations only: the store's headers are not for moc.
namespace orv {
class Clock;
}
namespace orv::store {
class DataSet;
class Value;
}

namespace orv::rates {

enum class CellKind { Date, Rate, Plain };

struct GridColumn {
    std::string field;
    QString caption;
    int width;
    CellKind kind;
};

struct GridSpec {
    QString viewName;       // EditZobrestView, EditTomView, EditRobrestView
    QString navigatorName;
    std::vector<GridColumn> columns;
    bool editable = true;
    bool separateDeleteButton = false;  // cxDBNavigator5 under the TOM grid
};

// ZOBREST, TOM, ROBREST: columns, captions and widths of the three pages.
GridSpec gridSpecFor(const std::string& table);

class RateTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    RateTableModel(store::DataSet& ds, std::vector<GridColumn> columns, bool editable, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const GridColumn& column(int c) const { return columns_[static_cast<size_t>(c)]; }
    store::Value value(int row, int column) const;
    QString text(int row, int column) const;  // as shown, and as an editor starts
    int insertRow() const;                    // the row of a new record, -1 when none
    void reload();

private:
    store::DataSet& ds_;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIndex_;
    bool editable_;
};

class RateGridWidget;

class RateCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    RateCellDelegate(RateGridWidget& grid, const Clock& clock, ui::MessageService& messages);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::optional<std::string> problem(QWidget* editor) const;
    bool refuse(QWidget* editor);  // shows the problem; true when there is one

    RateGridWidget& grid_;
    const Clock& clock_;
    ui::MessageService& messages_;
    bool reporting_ = false;
};

class RateTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    std::function<void()> deletePressed;
    bool editing() const { return state() == EditingState; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class RateGridWidget final : public QWidget {
    Q_OBJECT
public:
    RateGridWidget(store::DataSet& ds, GridSpec gridSpec, ui::MessageService& messages, const Clock& clock, QWidget* parent = nullptr);

    store::DataSet& dataSet() { return ds_; }
    RateTableView* view() const { return view_; }
    RateTableModel* model() const { return model_; }
    ui::NavigatorWidget* navigator() const { return nav_; }
    // cxDBNavigator5 under the TOM grid: a navigator showing only its Delete button.
    ui::NavigatorWidget* deleteNavigator() const { return deleteNav_; }

    // The data set was opened, closed, re-read or moved behind the grid's back.
    void sync();
    // Re-reads the table (PageObrMereChange, navigator Refresh).
    void reread();
    // Stops following the table (closes the data set) and follows it again (opens it at its first row).
    void detach();
    void attach();

    // Called by the delegate: makes row the record being edited (posting another pending row
    // first). False when the record cannot be edited now.
    bool beginRowEdit(int row);
    void setCell(int row, int column, const store::Value& v);

    void navigate(ui::NavButton b);
    void deleteCurrent();  // the question, then the delete on Yes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    bool leavePendingRow();
    void selectCurrent(int column = -1);
    void onCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    int editingRow() const;

    store::DataSet& ds_;
    GridSpec spec_;
    ui::MessageService& messages_;
    RateTableModel* model_;
    RateTableView* view_;
    ui::NavigatorWidget* nav_;
    ui::NavigatorWidget* deleteNav_ = nullptr;
    bool syncing_ = false;
};

}  // namespace orv::rates
