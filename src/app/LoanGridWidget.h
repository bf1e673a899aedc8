// The loan grid AmnacGrid of the tab "Amortizacijski načrti": the loans grouped by partner
// (KreditiGridDBTableView, read-only), a loan expanded to show its plan in a grid of its own
// (AmnacDBTableView) with the sums in its footer, the view's navigator and under it
// cxDBNavigator3 with delete and refresh. What a delete or a refresh does is the page's.
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QTreeView>
#include <QWidget>

#include "app/LoanGridModel.h"
#include "ui/NavigatorWidget.h"

#include <functional>
#include <optional>
#include <vector>

class QTableView;

namespace orv::ui {
class GridFooterWidget;
}

namespace orv::app {

// The plan of one loan inside the loan grid: its rows and a footer with "Skupaj" and the sums.
class PlanDetailWidget final : public QWidget {
    Q_OBJECT
public:
    PlanDetailWidget(std::vector<loans::AmnacRow> rows, QWidget* parent = nullptr);
    QTableView* view() const { return view_; }
    PlanTableModel* model() const { return model_; }
    ui::GridFooterWidget* footer() const { return footer_; }
    // The height that shows up to `maxRows` rows with the header and the footer.
    int preferredHeight(int maxRows) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The columns as wide as their largest figure; room to spare goes to the amounts.
    void fitColumns();
    std::vector<int> leastWidths(const QFont& font) const;

    QTableView* view_;
    PlanTableModel* model_;
    ui::GridFooterWidget* footer_;
};

class LoanGridWidget final : public QWidget {
    Q_OBJECT
public:
    // readPlan gives the plan rows of a loan when it is expanded.
    LoanGridWidget(std::function<std::vector<loans::AmnacRow>(int stevilka)> readPlan, QWidget* parent = nullptr);

    // The loans listed again; the focused loan stays focused when it is still there.
    void setEntries(std::vector<loans::LoanListEntry> entries, std::optional<int> focus);
    // Focuses a loan without telling (the record already is that loan); none clears the focus.
    void showLoan(std::optional<int> stevilka);
    void collapseAll();
    bool expandLoan(int stevilka);

    std::optional<int> focusedLoan() const;
    bool focusedIsGroup() const;

    QTreeView* view() const { return view_; }
    LoanGridModel* model() const { return model_; }
    ui::NavigatorWidget* navigator() const { return nav_; }
    ui::NavigatorWidget* deleteNavigator() const { return nav3_; }
    // The plan grid of an expanded loan, or none.
    PlanDetailWidget* planOf(int stevilka) const;

signals:
    // The user moved to another loan (the grid already shows it focused).
    void loanChosen(int stevilka);
    void deleteRequested();
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void navigate(ui::NavButton b);
    void onExpanded(const QModelIndex& index);
    void onCollapsed(const QModelIndex& index);
    void fitColumns();

    std::function<std::vector<loans::AmnacRow>(int)> readPlan_;
    QTreeView* view_;
    LoanGridModel* model_;
    ui::NavigatorWidget* nav_;
    ui::NavigatorWidget* nav3_;
    bool quiet_ = false;  // moving the focus by the program, not by the user
};

}  // namespace orv::app
