#include "output/export/ExportMenusWidget.h"
#include "platform/OpenExternal.h"
#include "calc/WorkingHeader.h"

#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangesWidget.h"
#include "calc/ObracunModel.h"
#include "calc/ResultGridWidget.h"
#include "output/export/ExportDialog.h"
#include "output/export/ResultTable.h"
#include "engines/Rows.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

namespace orv::output {

namespace {

// The OBRACUN field of each result column, the table field of each debt-change column and the
// Izracuni field of each saved-list column name their elements in an XML file.
std::vector<QString> resultKeys() {
    std::vector<QString> keys;
    for (int c = 0; c < calc::ResultColumnCount; ++c) keys.push_back(QString::fromLatin1(calc::resultColumnField(c)));
    return keys;
}
const std::vector<QString> DebtKeys{QStringLiteral("Datum"), QStringLiteral("Znesek"), QStringLiteral("Dolg"), QStringLiteral("Valuta"),
                                    QStringLiteral("Opomba")};
const std::vector<QString> SavedKeys{QStringLiteral("SifStranke"), QStringLiteral("StIzracuna"), QStringLiteral("NazivIzracuna"),
                                     QStringLiteral("Datum"),      QStringLiteral("DatumOd"),    QStringLiteral("DatumDo"),
                                     QStringLiteral("Znesek"),     QStringLiteral("PogValuta")};

std::vector<bool> hiddenColumns(const QTableView* view) {
    std::vector<bool> hidden;
    for (int c = 0; c < view->model()->columnCount(); ++c) hidden.push_back(view->isColumnHidden(c));
    return hidden;
}

}  // namespace

void openWithAssociatedProgram(const QString& path, bool /*textEditor*/) {
    // The desktop hands a .txt file to its text editor and the others to their programs.
    platform::openFileExternally(path);
}

ExportMenus::ExportMenus(calc::CalcFront& front, ui::MessageService& messages, QWidget* dialogParent)
    : QObject(dialogParent), front_(front), messages_(messages), dialogParent_(dialogParent) {
    gridPopup_ = new QMenu(dialogParent);
    gridPopup_->setObjectName(QStringLiteral("ExportGridPopup"));
    auto add = [](QMenu* menu, const char* name, const QString& text, auto handler, ExportMenus* self) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, self, handler);
    };
    add(gridPopup_, "IzvozvExcel1", QStringLiteral("Izvoz v Excel"), &ExportMenus::IzvozvExcel1Click, this);
    add(gridPopup_, "IzvozvHTML1", QStringLiteral("Izvoz v HTML"), &ExportMenus::IzvozvHTML1Click, this);
    add(gridPopup_, "IzvozvTxt1", QStringLiteral("Izvoz v Txt"), &ExportMenus::IzvozvTxt1Click, this);
    savedPopup_ = new QMenu(dialogParent);
    savedPopup_->setObjectName(QStringLiteral("ShranjenoPopUP"));
    add(savedPopup_, "ShranjenoVHTML", QStringLiteral("Izvoz v HTML"), &ExportMenus::ShranjenoVHTMLClick, this);
    add(savedPopup_, "ShranjenoVXML", QStringLiteral("Izvoz v XML"), &ExportMenus::ShranjenoVXMLClick, this);

    for (calc::ResultGridWidget* grid : {front_.zamudne()->grid(), front_.pogodbene()->grid()}) {
        attachTo(grid->view(), gridPopup_);
        attachTo(static_cast<calc::DebtChangesWidget*>(grid->debtChangesLevel())->view(), gridPopup_);
    }

    chooseFile = [this](const ExportDialogSetup& setup) {
        if (!dialog_) dialog_ = new ExportDialog(messages_, dialogParent_);
        return dialog_->choose(setup);
    };
    openFile = openWithAssociatedProgram;
}

ExportMenus::~ExportMenus() = default;

void ExportMenus::attachTo(QWidget* widget, QMenu* menu) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, menu, [widget, menu](const QPoint& pos) {
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        menu->popup((area ? area->viewport() : widget)->mapToGlobal(pos));
    });
}

void ExportMenus::attachSavedList(QTreeView* view) {
    savedView_ = view;
    attachTo(view, savedPopup_);
}

calc::ResultGridWidget* ExportMenus::activeGrid() const {
    return front_.services().state.activeCalcTab == 0 ? front_.zamudne()->grid() : front_.pogodbene()->grid();
}

bool ExportMenus::debtChangesShown() const {
    calc::ResultGridWidget* grid = activeGrid();
    // While the chart level is shown, the result rows are what the grid stands for.
    return grid->levels()->currentWidget() == grid->debtChangesLevel() && grid->debtChangesLevelVisible();
}

GridTable ExportMenus::resultExportTable() const {
    const auto& request = front_.resultRequest();
    if (debtChangesShown() || !request) return resultGridTable();
    std::vector<engines::ObracunRow> rows = calc::readObracunRows(front_.services().work);
    // the currencies as the grid labels its rows
    engines::labelCurrencies(rows, front_.services().state.results.currency);
    return resultTable(*request, front_.resultColumns(), rows);
}

GridTable ExportMenus::resultGridTable() const {
    calc::ResultGridWidget* grid = activeGrid();
    if (debtChangesShown()) {
        auto* changes = static_cast<calc::DebtChangesWidget*>(grid->debtChangesLevel());
        changes->finishEditing();  // the value being typed is part of what is shown
        calc::DebtChangeModel* model = changes->model();
        GridTable t = gridTable(*model, shownColumns(*model, hiddenColumns(changes->view()), DebtKeys));
        // A new row nobody has typed into is no debt change yet.
        if (model->pendingIsUntouchedNew() && !t.groups.empty()) {
            auto& rows = t.groups.front().rows;
            const auto pending = static_cast<size_t>(model->pendingRow());
            if (pending < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pending));
        }
        return t;
    }
    calc::ObracunModel* model = grid->model();
    return gridTable(*model, shownColumns(*model, hiddenColumns(grid->view()), resultKeys()));
}

GridTable ExportMenus::savedListTable() const {
    if (!savedView_ || !savedView_->model()) return {};
    const QAbstractItemModel& model = *savedView_->model();
    std::vector<bool> hidden;
    for (int c = 0; c < model.columnCount(); ++c) hidden.push_back(savedView_->isColumnHidden(c));
    return gridTable(model, shownColumns(model, hidden, SavedKeys));
}

void ExportMenus::exportResultGrid(ExportCommand command) {
    QString naziv, nazivIzracuna;
    try {
        const calc::HeaderNames names = calc::readHeaderNames(front_.services().work);
        naziv = ui::utf8Text(names.naziv);
        nazivIzracuna = ui::utf8Text(names.nazivIzracuna);
    } catch (const std::exception& e) {
        messages_.showError(QString::fromUtf8(e.what()));
        return;
    }
    const QString path = chooseFile(exportDialogSetup(command, naziv, nazivIzracuna));
    if (path.isEmpty()) return;
    QString title = nazivIzracuna.trimmed().isEmpty() ? QStringLiteral("Izračun obresti") : nazivIzracuna.trimmed();
    if (command == ExportCommand::IzvozvTxt1) {
        finish(command, path, resultGridTable(), title, QStringLiteral("Izracun"), QStringLiteral("Vrstica"));
        return;
    }
    try {
        const GridTable table = resultExportTable();
        // a result with its context is titled by what was calculated, as on the command line
        if (!table.heading.empty()) title = table.heading.front();
        finish(command, path, table, title, QStringLiteral("Izracun"), QStringLiteral("Vrstica"));
    } catch (const std::exception& e) {
        messages_.showError(QString::fromUtf8(e.what()));
    }
}

void ExportMenus::exportSavedList(ExportCommand command) {
    const QString path = chooseFile(exportDialogSetup(command, {}, {}));
    if (path.isEmpty()) return;
    finish(command, path, savedListTable(), QStringLiteral("Shranjeni izračuni"), QStringLiteral("ShranjeniIzracuni"),
           QStringLiteral("Izracun"));
}

void ExportMenus::finish(ExportCommand command, const QString& path, const GridTable& table, const QString& title, const QString& xmlRoot,
                         const QString& xmlRow) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        exportToFile(path, exportFormat(command), table, title, xmlRoot, xmlRow);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        messages_.showError(QString::fromUtf8(e.what()));
        return;
    }
    if (messages_.askYesNo(viewerQuestion(command))) openFile(path, opensInTextEditor(command));
}

}  // namespace orv::output
