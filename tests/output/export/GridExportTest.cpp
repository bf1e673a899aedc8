// The exports of the result grids and of the saved list, run through their menu commands on
// real interest tabs (offscreen), and every file read back by an independent reader: the
// spreadsheet by Debian's python3-openpyxl, the XML by xmllint, HTML by Python's html parser.
// Cells are compared with the grid cell by cell, and the window's files of a result with those
// the command line writes for the same calculation.
#include "CalcFrontFixture.h"
#include "CliRun.h"
#include "ToolRun.h"
#include "app/SavedListModel.h"
#include "output/export/ExportDialog.h"
#include "output/export/ExportMenusWidget.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <tuple>

#include <unistd.h>

using namespace orv;
using namespace orv::test;

namespace {

const QString Tricky = QStringLiteral("Plačilo <računa> & \"obresti\" č");

// Answers the questions as told and records every message.
class AnsweringMessages final : public ui::MessageService {
public:
    ui::Answer show(const ui::Message& m) override {
        messages.push_back(m);
        return answer;
    }
    ui::Answer answer = ui::Answer::Yes;
    std::vector<ui::Message> messages;
};

// The rows of a python reader's JSON output: an array of arrays of texts.
std::vector<QStringList> rowsOf(const std::string& json) {
    std::vector<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray()) cells << c.toString();
        rows.push_back(cells);
    }
    return rows;
}

// What the grid shows: the captions of the shown columns, then the texts of every row.
std::vector<QStringList> shownTexts(const QTableView* view, int skipRow = -1) {
    const QAbstractItemModel& m = *view->model();
    std::vector<QStringList> rows(1);
    for (int c = 0; c < m.columnCount(); ++c)
        if (!view->isColumnHidden(c)) rows[0] << m.headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m.rowCount(); ++r) {
        if (r == skipRow) continue;
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            if (!view->isColumnHidden(c)) cells << m.index(r, c).data().toString();
        rows.push_back(cells);
    }
    return rows;
}

// Every cell of the first sheet as the grid would show it: dates dd.mm.yyyy, numbers with
// their format's decimals and thousands separators in Slovenian form, texts as they are; also
// whether each cell is stored as a number or date.
const char* ReadXlsx = R"PY(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if v is None:
            cells.append("")
        elif isinstance(v, datetime.datetime):
            cells.append("D:" + v.strftime("%d.%m.%Y"))
        elif isinstance(v, (int, float)):
            fmt = c.number_format
            decimals = len(fmt.split(".")[1]) if "." in fmt else 0
            text = ("{:,.%df}" % decimals).format(v) if "," in fmt else ("{:.%df}" % decimals).format(v)
            cells.append("N:" + text.replace(",", " ").replace(".", ",").replace(" ", "."))
        else:
            cells.append(str(v))
    out.append(cells)
print(json.dumps(out))
)PY";

// The rows of the HTML tables: the texts of th and td cells per tr.
const char* ReadHtml = R"PY(
import json, sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell = [], None
    def handle_starttag(self, tag, attrs):
        if tag == "tr": self.rows.append([])
        if tag in ("td", "th"): self.cell = ""
    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P()
p.feed(open(sys.argv[1], encoding="utf-8").read())
print(json.dumps(p.rows))
)PY";

class GridExport : public CalcFrontTest {
protected:
    void SetUp() override {
        CalcFrontTest::SetUp();
        window = std::make_unique<QWidget>();
        menus = std::make_unique<output::ExportMenus>(*front, answers, window.get());
        menus->chooseFile = [this](const output::ExportDialogSetup& s) {
            setups.push_back(s);
            return target;
        };
        menus->openFile = [this](const QString& path, bool textEditor) { opened.push_back({path, textEditor}); };
        zam().resize(1100, 760);
        zam().show();
    }
    void TearDown() override {
        menus.reset();
        window.reset();
        CalcFrontTest::TearDown();
    }
    // Default interest with two debt changes, one with a note of characters that need escaping.
    void calculateWithChanges() {
        work->insert("PlaciloZam", {{"Datum", d(2011, 6, 1)}, {"Znesek", 1234.5}, {"Dolg", 0.0}, {"Valuta", "EUR"}, {"Opomba", Tricky.toStdString()}});
        work->insert("PlaciloZam", {{"Datum", d(2011, 9, 1)}, {"Znesek", 0.0}, {"Dolg", 200.0}, {"Valuta", "EUR"}});
        zam().zamCBPlac()->setChecked(true);
        type(zam().zamZnesek(), QStringLiteral("12.345,67"));
        type(zam().zamDatumOd(), QStringLiteral("1.1.2010"));
        type(zam().zamDatumDo(), QStringLiteral("31.12.2012"));
        calculateZam();
        ASSERT_GT(zam().grid()->model()->rowCount(), 3);
    }
    QString file(const char* name) const { return QString::fromStdString((out / name).string()); }

    std::unique_ptr<QWidget> window;
    AnsweringMessages answers;
    std::unique_ptr<output::ExportMenus> menus;
    TempDir out;
    QString target;
    std::vector<output::ExportDialogSetup> setups;
    std::vector<std::pair<QString, bool>> opened;
};

}  // namespace

TEST_F(GridExport, TheMenusCarryTheirCommands) {
    QStringList grid, saved;
    for (QAction* a : menus->exportGridPopup()->actions()) grid << a->objectName() + QLatin1Char('=') + a->text();
    for (QAction* a : menus->shranjenoPopUp()->actions()) saved << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(grid, (QStringList{QStringLiteral("IzvozvExcel1=Izvoz v Excel"), QStringLiteral("IzvozvHTML1=Izvoz v HTML"),
                                 QStringLiteral("IzvozvTxt1=Izvoz v Txt")}));
    EXPECT_EQ(saved, (QStringList{QStringLiteral("ShranjenoVHTML=Izvoz v HTML"), QStringLiteral("ShranjenoVXML=Izvoz v XML")}));
    EXPECT_EQ(menus->exportGridPopup()->objectName(), QStringLiteral("ExportGridPopup"));
    EXPECT_EQ(zam().grid()->view()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(pog().grid()->view()->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(ExportFileName, IsMadeOfThePartsThatExistWithSingleBlanks) {
    struct Case {
        const char *naziv, *calculation, *expected;
    };
    for (const Case& c : {Case{"Kovač d.o.o.", " Zamudne obresti  - Spremembe dolga ", "Kovač d.o.o.-Zamudne obresti - Spremembe dolga.xlsx"},
                          Case{"", "Zamudne obresti brez revalorizacije  - Spremembe dolga", "Zamudne obresti brez revalorizacije - Spremembe dolga.xlsx"},
                          Case{"  Kovač  ", "", "Kovač.xlsx"}, Case{"", "", "Izracun.xlsx"}})
        EXPECT_EQ(output::exportDialogSetup(output::ExportCommand::IzvozvExcel1, QString::fromUtf8(c.naziv), QString::fromUtf8(c.calculation))
                      .proposedName,
                  QString::fromUtf8(c.expected))
            << c.naziv << "|" << c.calculation;
}

TEST_F(GridExport, TheSpreadsheetHoldsTheGridsTextsWithNumbersAndDatesStoredAsSuch) {
    calculateWithChanges();
    work->exec("UPDATE Izracun SET Naziv = 'Kovač d.o.o.'");
    target = file("rezultat.xlsx");
    menus->IzvozvExcel1Click();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].title, QStringLiteral("Izvozi v Excel"));
    EXPECT_EQ(setups[0].filter, QStringLiteral("Excel files (*.xlsx)"));
    EXPECT_EQ(setups[0].extension, QStringLiteral("xlsx"));
    EXPECT_EQ(setups[0].proposedName, QStringLiteral("Kovač d.o.o.-Zamudne obresti brez revalorizacije - Spremembe dolga.xlsx"));
    const auto r = runTool({DebianPython, "-c", ReadXlsx, target.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto sheet = rowsOf(r.out);
    const auto grid = shownTexts(zam().grid()->view());
    // the title block and a blank row, the captions, the rows, the totals, a blank row and the legend
    ASSERT_EQ(sheet.size(), 5 + grid.size() + 3);
    EXPECT_EQ(sheet[0][0], QStringLiteral("Zamudne obresti brez revalorizacije - Spremembe dolga"));
    EXPECT_EQ(sheet[1][0], QStringLiteral("Obdobje: od 01.01.2010 do 31.12.2012"));
    EXPECT_EQ(sheet[2][0], QStringLiteral("Glavnica: 12.345,67 EUR"));
    EXPECT_EQ(sheet[3][0], QStringLiteral("Način obrestovanja: linearno"));
    const auto columns = grid[0].size();
    EXPECT_EQ(sheet[5].mid(0, columns), grid[0]);
    EXPECT_EQ(sheet[5].mid(columns, 2), (QStringList{QStringLiteral("Sprememba"), QStringLiteral("Opomba")}));
    const calc::ObracunModel& model = *zam().grid()->model();
    int numbers = 0, dates = 0;
    for (size_t i = 1; i < grid.size(); ++i) {
        const QStringList& cells = sheet[5 + i];
        ASSERT_EQ(cells.size(), grid[i].size() + 2) << i;
        for (qsizetype c = 0; c < grid[i].size(); ++c) {
            QString cell = cells[c];
            numbers += cell.startsWith(QStringLiteral("N:"));
            dates += cell.startsWith(QStringLiteral("D:"));
            if (cell.startsWith(QStringLiteral("N:")) || cell.startsWith(QStringLiteral("D:"))) cell = cell.mid(2);
            EXPECT_EQ(cell, grid[i][c]) << "row " << i << " column " << c;
        }
        // the rows the grid colours are the rows marked, and each has its note
        const int row = static_cast<int>(i) - 1;
        EXPECT_EQ(cells[columns] == QStringLiteral("*"), model.data(model.index(row, calc::C_OD), Qt::BackgroundRole).isValid()) << i;
        EXPECT_EQ(cells[columns + 1], model.row(row).opomba) << i;
    }
    EXPECT_EQ(dates, 2 * static_cast<int>(grid.size() - 1));                                  // Od, Do
    EXPECT_GE(numbers, static_cast<int>(columns - 2) * static_cast<int>(grid.size() - 1));  // every other shown column
    const QStringList& totals = sheet[5 + grid.size()];
    EXPECT_EQ(totals[0], QStringLiteral("Skupaj"));
    const QString lastRow = QString::number(6 + grid.size() - 1);
    EXPECT_EQ(totals[static_cast<qsizetype>(grid[0].indexOf(QStringLiteral("Št.dni")))], QStringLiteral("=SUM(C7:C%1)").arg(lastRow));
    EXPECT_TRUE(std::any_of(sheet.begin(), sheet.end(), [](const QStringList& row) { return row.contains(Tricky); }));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].text, QStringLiteral("Ali želite pogledati podatke v EXCEL-u ?"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(target, false));
}

TEST_F(GridExport, TheWindowAndTheCommandLineWriteTheSameSpreadsheetAndPage) {
    calculateWithChanges();
    const auto changes = out / "spremembe.csv";
    std::ofstream(changes) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.6.2011;1234,5;0;EUR;\"" << QString(Tricky).replace(QStringLiteral("\""), QStringLiteral("\"\"")).toStdString()
                           << "\"\n1.9.2011;0;200;EUR;\n";
    const std::vector<std::string> request{"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2012", "--amount", "12.345,67",
                                           "--shared", (dir / "Skupna").string(), "--debt-changes", changes.string()};
    auto withFiles = request;
    withFiles.insert(withFiles.end(), {"--xlsx", (out / "ukaz.xlsx").string(), "--html", (out / "ukaz.html").string()});
    const auto cli = runCli(withFiles);
    ASSERT_EQ(cli.status, 0) << cli.err;
    for (auto [click, name, reader] : {std::tuple{&output::ExportMenus::IzvozvExcel1Click, "xlsx", ReadXlsx},
                                       std::tuple{&output::ExportMenus::IzvozvHTML1Click, "html", ReadHtml}}) {
        SCOPED_TRACE(name);
        target = file((std::string("okno.") + name).c_str());
        ((*menus).*click)();
        const auto window = runTool({DebianPython, "-c", reader, target.toStdString()});
        const auto command = runTool({DebianPython, "-c", reader, (out / (std::string("ukaz.") + name)).string()});
        ASSERT_EQ(window.exitCode, 0) << window.err;
        ASSERT_EQ(command.exitCode, 0) << command.err;
        const auto rows = rowsOf(window.out);
        EXPECT_GT(rows.size(), static_cast<size_t>(zam().grid()->model()->rowCount()));
        EXPECT_EQ(rows, rowsOf(command.out));
    }
}

TEST_F(GridExport, WhileTheDebtChangesAreShownTheyAreWhatTheHtmlHolds) {
    calculateWithChanges();
    calc::ResultGridWidget* grid = zam().grid();
    grid->setDebtChangesLevelVisible(true, true);
    ASSERT_EQ(grid->levels()->currentWidget(), grid->debtChangesLevel());
    auto* changes = static_cast<calc::DebtChangesWidget*>(grid->debtChangesLevel());
    changes->beginNewRow();  // a new row nobody typed into is no debt change
    target = file("spremembe.html");
    menus->IzvozvHTML1Click();
    const auto r = runTool({DebianPython, "-c", ReadHtml, target.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto html = rowsOf(r.out);
    const auto shown = shownTexts(changes->view(), changes->model()->pendingRow());
    ASSERT_EQ(shown.size(), 3u);  // captions and the two changes
    EXPECT_EQ(html, shown);
    EXPECT_TRUE(std::any_of(html.begin(), html.end(), [](const QStringList& row) { return row.contains(Tricky); }));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("&lt;računa&gt; &amp;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("charset=\"utf-8\""));
    EXPECT_EQ(answers.messages.back().text, QStringLiteral("Ali želite pogledati podatke v Brskalniku ?"));
}

TEST_F(GridExport, TheTextFileHasOneTabSeparatedLinePerRowAndOpensInTheTextEditor) {
    calculateWithChanges();
    target = file("rezultat.txt");
    menus->IzvozvTxt1Click();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto grid = shownTexts(zam().grid()->view());
    ASSERT_EQ(static_cast<size_t>(lines.size()), grid.size());
    for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(lines[static_cast<qsizetype>(i)].split(QLatin1Char('\t')), grid[i]) << i;
    EXPECT_EQ(answers.messages.back().text, QStringLiteral("Ali želite pogledati podatke v Notepad-u ?"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].second);
}

TEST_F(GridExport, TheActiveInterestTabsGridIsTheOneWritten) {
    calculateWithChanges();  // rows of kind 1 in both grids' model, the default tab's columns
    activeTab = 1;
    target = file("pogodbene.txt");
    menus->IzvozvTxt1Click();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString header = QString::fromUtf8(f.readLine()).trimmed();
    EXPECT_EQ(header.split(QLatin1Char('\t')), shownTexts(pog().grid()->view())[0]);
    EXPECT_NE(header.split(QLatin1Char('\t')), shownTexts(zam().grid()->view())[0]);
}

TEST_F(GridExport, AnsweringNoLeavesTheResultInHtmlAndOpensNothing) {
    calculateWithChanges();
    answers.answer = ui::Answer::No;
    target = file("rezultat.html");
    menus->IzvozvHTML1Click();
    EXPECT_TRUE(opened.empty());
    const auto r = runTool({DebianPython, "-c", ReadHtml, target.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // the grid's cells, then the mark and the note; a totals row last
    const auto html = rowsOf(r.out);
    const auto shown = shownTexts(zam().grid()->view());
    ASSERT_EQ(html.size(), shown.size() + 1);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(html[i].mid(0, shown[i].size()), shown[i]) << i;
    EXPECT_EQ(html.back().value(0), QStringLiteral("Skupaj"));
}

TEST_F(GridExport, ACancelledDialogWritesNothing) {
    calculateWithChanges();
    target.clear();
    menus->IzvozvExcel1Click();
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(GridExport, AFileThatCannotBeWrittenGivesTheErrorAndLeavesNothingUnderItsName) {
    calculateWithChanges();
    for (auto click : {&output::ExportMenus::IzvozvExcel1Click, &output::ExportMenus::IzvozvHTML1Click, &output::ExportMenus::IzvozvTxt1Click}) {
        answers.messages.clear();
        target = file("manjka/rezultat.out");
        ((*menus).*click)();
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(answers.messages[0].text.contains(target)) << answers.messages[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_TRUE(opened.empty());

    // An existing file stays as it was when the new one cannot be completed.
    QFile old(file("star.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("prej");
    old.close();
    std::filesystem::permissions(out.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    target = file("star.xlsx");
    answers.messages.clear();
    menus->IzvozvExcel1Click();
    std::filesystem::permissions(out.path(), std::filesystem::perms::owner_all);
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    if (::geteuid() != 0) {  // root writes into a read-only folder anyway
        EXPECT_EQ(back.readAll(), QByteArray("prej"));
        EXPECT_EQ(answers.messages.at(0).kind, ui::MessageKind::Error);
    }
}

namespace {

std::vector<records::SavedEntry> savedEntries() {
    std::vector<records::SavedEntry> v;
    auto entry = [](std::int64_t n, std::optional<std::int64_t> partner, const char* name, const QString& title, double amount) {
        records::SavedEntry e;
        e.number = n;
        e.partner = partner;
        e.partnerName = name;
        e.title = title.toStdString();
        e.saved = Date::fromYmd(2025, 3, static_cast<int>(n));
        e.from = Date::fromYmd(2010, 1, 1);
        e.to = Date::fromYmd(2012, 12, 31);
        e.amount = amount;
        e.currency = "EUR";
        return e;
    };
    v.push_back(entry(1, 7, "<Kovač & Sinovi>", Tricky, 1234.5));
    v.push_back(entry(2, 7, "<Kovač & Sinovi>", QStringLiteral(" Zamudne obresti brez revalorizacije "), 99.0));
    v.push_back(entry(3, 9, "Žaga d.d.", QStringLiteral(" Pogodbene obresti brez revalorizacije "), 1000000.0));
    return v;
}

}  // namespace

TEST_F(GridExport, TheSavedListInXmlIsWellFormedAndKeepsThePartnerGroups) {
    app::SavedListModel model;
    model.setEntries(savedEntries());
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    menus->attachSavedList(&view);
    target = file("shranjeni.xml");
    menus->ShranjenoVXMLClick();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].proposedName, QStringLiteral("Shranjeni izracuni.xml"));
    EXPECT_EQ(setups[0].title, QStringLiteral("Izvozi v Xml"));
    EXPECT_EQ(setups[0].filter, QStringLiteral("Xml files (*.xml)"));
    const std::string path = target.toStdString();
    const auto wellFormed = runTool({"xmllint", "--noout", path});
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.err;
    auto xpath = [&](const char* expr) {
        const auto r = runTool({"xmllint", "--xpath", expr, path});
        EXPECT_EQ(r.exitCode, 0) << expr << r.err;
        return QString::fromStdString(r.out).trimmed();
    };
    EXPECT_EQ(xpath("count(/ShranjeniIzracuni/Skupina)"), QStringLiteral("2"));
    EXPECT_EQ(xpath("string(/ShranjeniIzracuni/Skupina[1]/@naziv)"), QStringLiteral("Partner: <Kovač & Sinovi> (2)"));
    EXPECT_EQ(xpath("count(/ShranjeniIzracuni/Skupina[1]/Izracun)"), QStringLiteral("2"));
    EXPECT_EQ(xpath("string(/ShranjeniIzracuni/Skupina[1]/Izracun[1]/NazivIzracuna)"), Tricky);
    EXPECT_EQ(xpath("string(/ShranjeniIzracuni/Skupina[2]/Izracun[1]/Znesek)"), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(xpath("string(/ShranjeniIzracuni/Skupina[2]/Izracun[1]/DatumDo)"), QStringLiteral("31.12.2012"));
    EXPECT_EQ(xpath("count(//Placila)"), QStringLiteral("0"));  // the debt changes are not written
    EXPECT_EQ(answers.messages.back().text, QStringLiteral("Ali želite pogledati podatke v Brskalniku ?"));
}

TEST_F(GridExport, TheSavedListInHtmlShowsEachGroupAboveItsCalculations) {
    app::SavedListModel model;
    model.setEntries(savedEntries());
    QTreeView view;
    view.setModel(&model);
    menus->attachSavedList(&view);
    target = file("shranjeni.html");
    menus->ShranjenoVHTMLClick();
    EXPECT_EQ(setups.at(0).proposedName, QStringLiteral("Shranjeni izračuni.html"));
    const auto r = runTool({DebianPython, "-c", ReadHtml, target.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto html = rowsOf(r.out);
    ASSERT_EQ(html.size(), 1u + 2u + 3u);
    QStringList captions;
    for (int c = 0; c < model.columnCount(); ++c) captions << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(html[0], captions);
    EXPECT_EQ(html[1], QStringList{QStringLiteral("Partner: <Kovač & Sinovi> (2)")});
    const QModelIndex first = model.index(0, 0, model.index(0, 0));
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c) cells << first.siblingAtColumn(c).data().toString();
    EXPECT_EQ(html[2], cells);
    EXPECT_EQ(html[4], QStringList{QStringLiteral("Partner: Žaga d.d. (1)")});
}

TEST(ExportDialogTest, ShowsTheCommandsTitleFilterAndProposedName) {
    qtApp();
    AnsweringMessages messages;
    output::ExportDialog dialog(messages);
    dialog.prepare(output::exportDialogSetup(output::ExportCommand::IzvozvHTML1, QStringLiteral("Kovač/Sin"), QStringLiteral(" Zamudne obresti ")));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ExportDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Izvozi v Html"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Html files (*.html)")});
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("html"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog.selectedFiles().at(0)).fileName(), QStringLiteral("Kovač_Sin-Zamudne obresti.html"));
}

TEST(SpreadsheetSheetName, IsCutAfterTheLastWholeWordThatFitsIn31Characters) {
    struct Case {
        QString title, sheet;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Zamudne obresti brez revalorizacije - Spremembe dolga"), QStringLiteral("Zamudne obresti brez")},
        {QStringLiteral("Pogodbene obresti z revalorizacijo - R prejšnjega meseca"), QStringLiteral("Pogodbene obresti z")},
        {QStringLiteral("Shranjeni izračuni"), QStringLiteral("Shranjeni izračuni")},
        // 31 characters exactly stay whole; a cut right before a blank keeps the word before it
        {QStringLiteral("Zamudne obresti z revalorizacij"), QStringLiteral("Zamudne obresti z revalorizacij")},
        {QStringLiteral("Obresti obresti obresti obresti abc"), QStringLiteral("Obresti obresti obresti obresti")},
        // no dash or blank left at the end of a cut
        {QStringLiteral("Obresti in dolg do danes - zadnji izračun"), QStringLiteral("Obresti in dolg do danes")},
        // one word longer than a name: its first 31 characters
        {QStringLiteral("Revalorizacijskeobrestizamudnegadolga"), QStringLiteral("Revalorizacijskeobrestizamudneg")},
        // characters a sheet name cannot hold
        {QStringLiteral("Izračun: a/b [c] *?\\"), QStringLiteral("Izračun_ a_b _c_ ___")},
        {QStringLiteral("  "), QStringLiteral("Izvoz")},
    };
    for (const Case& c : cases) {
        const QString name = output::spreadsheetSheetName(c.title);
        EXPECT_EQ(name, c.sheet) << c.title.toStdString();
        EXPECT_LE(name.size(), 31);
    }
}
