// The grid level "Spremembe dolga" of an interest tab: the tab's debt-change list in the
// editable grid, with the sums of both amount columns below and a navigator.
#pragma once

#include "calc/DebtChangeModel.h"
#include "core/Clock.h"
#include "grid/DataSetGridWidget.h"
#include "ui/MessageService.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace orv::calc {

class DebtChangesWidget final : public QWidget {
    Q_OBJECT
public:
    // prefix "Zam" or "Pog" names the parts (ZamPlacilaTableView, ZamPlacilaNavigator).
    DebtChangesWidget(const QString& prefix, store::DataSet& list, const Clock& clock, ui::MessageService& messages,
                      std::function<std::string(std::optional<Date>)> currencyOf, QWidget* parent = nullptr);

    grid::DataSetGridWidget* grid() const { return grid_; }
    grid::DataSetTableView* view() const { return grid_->view(); }
    DebtChangeModel* model() const { return model_; }
    ui::GridFooterWidget* footer() const { return grid_->footer(); }
    ui::NavigatorWidget* navigator() const { return grid_->navigator(); }

    // The list was opened, closed or changed behind the grid.
    void reload();
    // Commits an open cell editor into the row being edited (the row stays pending).
    void finishEditing() { grid_->finishEditing(); }
    // Appends a new row and makes its first cell current.
    void beginNewRow() { grid_->beginNewRow(); }
    // Every change of the list gets its currency by the tab's currency again. A new row nobody
    // has typed into is not stored by this; it comes back labelled by the new currency.
    void relabel(store::DataSet& list, const std::string& tabCurrency);
    // Before a calculation: a pending edit is posted, a new row nobody typed into is dropped.
    // True when the open list is then empty (its box is to be cleared, as if by the user).
    bool finishPending(store::DataSet& list);
    // The tab's box "Spremembe dolga": the list is opened (ticked) or closed and shown again.
    void setListActive(store::DataSet& list, bool active);

signals:
    void valueAccepted();

private:
    void updateFooter();

    DebtChangeModel* model_;
    grid::DataSetGridWidget* grid_;
};

}  // namespace orv::calc
