// The export menus: ExportGridPopup on the result grids of both interest tabs ("Izvoz v Excel",
// "Izvoz v HTML", "Izvoz v Txt") and ShranjenoPopUP on the saved list ("Izvoz v HTML", "Izvoz
// v XML"), with the five commands: the save dialog, the grid written as it is shown (the
// active interest tab's grid, the level it shows, every row), then the viewer question and
// the file opened with its program. The spreadsheet and HTML of the result rows also say what
// was calculated and close each currency with its totals (resultExportTable); the text file
// stays the bare grid, one line per row.
#pragma once

#include "ui/MessageService.h"
#include "output/export/ExportCommands.h"
#include "output/export/GridTable.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QMenu;
class QTreeView;
class QWidget;

namespace orv::calc {
class CalcFront;
class ResultGridWidget;
}  // namespace orv::calc

namespace orv::output {

class ExportDialog;

class ExportMenus final : public QObject {
    Q_OBJECT
public:
    // dialogParent: the window the save dialog belongs to.
    ExportMenus(calc::CalcFront& front, ui::MessageService& messages, QWidget* dialogParent);
    ~ExportMenus() override;

    // ShranjenoPopUP on the saved list (IzracuniGrid).
    void attachSavedList(QTreeView* view);

    QMenu* exportGridPopup() const { return gridPopup_; }
    QMenu* shranjenoPopUp() const { return savedPopup_; }

    void IzvozvExcel1Click() { exportResultGrid(ExportCommand::IzvozvExcel1); }
    void IzvozvHTML1Click() { exportResultGrid(ExportCommand::IzvozvHTML1); }
    void IzvozvTxt1Click() { exportResultGrid(ExportCommand::IzvozvTxt1); }
    void ShranjenoVHTMLClick() { exportSavedList(ExportCommand::ShranjenoVHTML); }
    void ShranjenoVXMLClick() { exportSavedList(ExportCommand::ShranjenoVXML); }

    // The table a result grid export writes: the grid of the active interest tab and the
    // level it shows (the debt changes while that level is shown, else the result rows).
    GridTable resultGridTable() const;
    // What the spreadsheet and HTML exports of the result rows write: the result with what was
    // calculated above it, its currency groups and their totals (resultTable), as the command
    // line writes it; the grid's table while the debt changes are shown or no calculation of
    // this session stands behind the rows.
    GridTable resultExportTable() const;
    GridTable savedListTable() const;

    // What the window does, replaceable in tests: the save dialog (an empty path: cancelled),
    // and opening a written file (in the text editor for the text export).
    std::function<QString(const ExportDialogSetup&)> chooseFile;
    std::function<void(const QString& path, bool textEditor)> openFile;

private:
    void exportResultGrid(ExportCommand command);
    void exportSavedList(ExportCommand command);
    void finish(ExportCommand command, const QString& path, const GridTable& table, const QString& title, const QString& xmlRoot,
                const QString& xmlRow);
    calc::ResultGridWidget* activeGrid() const;
    bool debtChangesShown() const;
    void attachTo(QWidget* widget, QMenu* menu);

    calc::CalcFront& front_;
    ui::MessageService& messages_;
    QPointer<QWidget> dialogParent_;
    ExportDialog* dialog_ = nullptr;
    QMenu* gridPopup_;
    QMenu* savedPopup_;
    QPointer<QTreeView> savedView_;
};

// Opens a file with the program the desktop associates with it (xdg-open); a text file in
// the desktop's text editor. The path is passed as one argument, never through a shell.
void openWithAssociatedProgram(const QString& path, bool textEditor);

}  // namespace orv::output
