// Main tab "Shranjeno": the saved calculations of the shared database grouped by partner
// (IzracuniView; a double-click on a calculation loads it), the debt changes of the focused
// calculation (level "Spremembe dolga") with their sums, the navigator cxDBNavigator2, and
// below them the backup and restore buttons.
#pragma once

#include "app/BasePage.h"
#include "app/SavedListModel.h"
#include "ui/NavigatorWidget.h"

#include <cstdint>
#include <functional>

class QPushButton;
class QTableView;
class QTabWidget;
class QTreeView;

namespace orv::ui {
class GridFooterWidget;
}  // namespace orv::ui

namespace orv::app {

class ShranjenoPage final : public BasePage {
    Q_OBJECT
public:
    explicit ShranjenoPage(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the list again from the shared database (the tab shown, the navigator's refresh),
    // keeping the focused calculation where it still exists.
    void reload();
    // LoadCalculation of the calculation front: plugged in once the tables are open.
    std::function<void(std::int64_t number)> loadCalculation;

    // A double-click: only a cell of a calculation row loads it.
    void IzracuniViewDblClick(const QModelIndex& index);
    // The Delete key and the navigator's delete: refused on a partner group row, else asked
    // and done with the calculation's debt changes.
    void deleteFocused();

    QTreeView* izracuniView() const { return view_; }
    SavedListModel* listModel() const { return list_; }
    QTableView* changesView() const { return changesView_; }
    SavedChangesModel* changesModel() const { return changes_; }
    ui::GridFooterWidget* changesFooter() const { return footer_; }
    ui::NavigatorWidget* navigator() const { return navigator_; }
    QTabWidget* detailLevels() const { return detail_; }
    // The two buttons at the bottom: both databases into backup files, and a database back
    // from one (app/BackupActions.h). The file dialogs and the end of the program are hooks,
    // so tests answer them.
    void BtBackupClick();
    void BtRestoreClick();
    std::function<QString(const QString& proposed)> chooseBackupFile;
    std::function<QString()> chooseRestoreFile;
    std::function<void()> endProgram;

    QPushButton* backupButton() const { return backup_; }
    QPushButton* restoreButton() const { return restore_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString lastBackupFolder_;  // where the user saved the last backup this session
    void showChangesOf(const QModelIndex& current);
    void navigate(ui::NavButton button);
    void fitColumns();

    QTreeView* view_;
    SavedListModel* list_;
    QTableView* changesView_;
    SavedChangesModel* changes_;
    ui::GridFooterWidget* footer_;
    ui::NavigatorWidget* navigator_;
    QTabWidget* detail_;
    QPushButton* backup_;
    QPushButton* restore_;
};

}  // namespace orv::app
