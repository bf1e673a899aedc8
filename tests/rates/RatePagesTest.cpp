// The rate pages driven as a user would, on the offscreen platform, over real table files.
#include "PgCluster.h"
#include "Peers.h"
#include "core/Clock.h"
#include "rates/ConfigRecord.h"
#include "ui/NavigatorWidget.h"
#include "rates/RateExport.h"
#include "rates/RateGridWidget.h"
#include "rates/RateTablesWidget.h"
#include "rates/RateTexts.h"
#include "rates/RefreshSettingsWidget.h"
#include "rates/WebUpdateDialog.h"
#include "records/Installation.h"
#include "store/DataSet.h"
#include "store/ServerDatabase.h"
#include "store/SharedCopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace orv;
using namespace orv::rates;
using orv::ui::NavButton;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "rates_pages_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // lives until the process ends: destroyed among the statics at exit it would outlive Qt's own
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        records::provisionInstallation(work(), shared(), OBRESTI_SOURCE_DATA);
        if (onServer()) {
            // the same tables on a database of their own on the test cluster
            if (!test::processCluster().available()) GTEST_SKIP() << test::processCluster().reason();
            address = test::newClusterDatabase("stran", [](const std::string& c, const std::string& sql) { store::ServerDatabase::connect(c)->exec(sql); });
            auto server = store::Database::openServer(address);
            store::copySharedDatabase(*store::Database::open(shared(), store::DatabaseKind::Shared), *server);
        }
        sharedDb = openShared();
        sharedDb->insert("ROBREST", {{"ODDAT", Date::fromYmd(1992, 3, 28)}, {"DODAT", Date::fromYmd(1992, 3, 31)}, {"STOPNJA", 20.1}});
        workDb = store::Database::open(work(), store::DatabaseKind::Working);
        widget = std::make_unique<RateTablesWidget>(*sharedDb, *workDb, messages, clock, options());
        settings = widget->createSettingsWidget(widget.get());
        widget->resize(700, 500);
        widget->show();
        widget->activateWindow();
        QApplication::setActiveWindow(widget.get());
        QApplication::processEvents();
    }
    void TearDown() override {
        widget.reset();
        QApplication::processEvents();
    }
    virtual RateTablesOptions options() { return {{}, root / "kljuc" / "geslo.kljuc"}; }

    fs::path work() const { return root / "Delovna"; }
    fs::path shared() const { return root / "Skupna"; }
    grid::DataSetGridWidget& grid(int page) { return *widget->grid(page); }
    QToolButton* nav(int page, NavButton b) { return grid(page).navigator()->button(b); }
    // The shared tables in the folder, or on the database server for the server's cases.
    virtual bool onServer() const { return false; }
    std::unique_ptr<store::Database> openShared() const {
        return onServer() ? store::Database::openServer(address) : store::Database::open(shared(), store::DatabaseKind::Shared);
    }
    long long stored(const std::string& table) { return openShared()->rowCount(table); }
    // The line edit of the editor open in the grid's current cell.
    QLineEdit* editor(int page) {
        QApplication::processEvents();
        QWidget* w = grid(page).view()->indexWidget(grid(page).view()->currentIndex());
        auto* e = qobject_cast<QLineEdit*>(w);
        return e && e->objectName() == QStringLiteral("CellEdit") ? e : nullptr;
    }
    // Types into the open editor and leaves the cell with Tab.
    void type(int page, const QString& text) {
        QLineEdit* e = editor(page);
        ASSERT_NE(e, nullptr) << "no editor open at row " << grid(page).view()->currentIndex().row() << " column "
                              << grid(page).view()->currentIndex().column();
        e->clear();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QString cell(int page, int row, int column) { return grid(page).model()->index(row, column).data().toString(); }

    test::TempDir root;
    std::string address;  // the server's database, for the server's cases
    std::unique_ptr<store::Database> sharedDb, workDb;
    test::RecordingMessages messages;
    FixedClock clock{DateTime{Date::fromYmd(2026, 12, 17), 36000}};
    std::unique_ptr<RateTablesWidget> widget;
    RefreshSettingsWidget* settings = nullptr;
};

TEST_F(Pages, TheGridsShowTheirColumnsCaptionsWidthsAndHints) {
    struct Expect {
        int page;
        const char* view;
        std::vector<QString> captions;
        std::vector<int> widths;
        bool editable;
    };
    const std::vector<Expect> pages{
        {0, "EditZobrestView", {"Od datuma", "Do datuma", "Letna zamudna obrestna mera (ZOM)"}, {90, 90, 294}, true},
        {1, "EditTomView", {"Od datuma", "Do datuma", "Mesečna obr. mera (TOM)", "Letna obr. mera (TOM)"}, {90, 90, 152, 140}, true},
        {2, "EditRobrestView", {"Od datuma", "Do datuma", "Mesečna revalorizacijska obrestna mera (R)"}, {90, 90, 292}, false}};
    EXPECT_EQ(widget->pages()->objectName(), "PageObrMere");
    EXPECT_EQ(widget->pages()->tabText(0), "Zamudna obrestna mera (ZOM)");
    EXPECT_EQ(widget->pages()->tabText(1), "Temeljna obrestna mera (TOM)");
    EXPECT_EQ(widget->pages()->tabText(2), "Revalorizacijska obrestna mera (R)");
    for (const auto& p : pages) {
        auto* view = grid(p.page).view();
        EXPECT_EQ(view->objectName(), p.view);
        ASSERT_EQ(grid(p.page).model()->columnCount(), static_cast<int>(p.captions.size()));
        for (size_t c = 0; c < p.captions.size(); ++c) {
            EXPECT_EQ(grid(p.page).model()->headerData(static_cast<int>(c), Qt::Horizontal, Qt::DisplayRole).toString(), p.captions[c]);
            // the designed width at least; a wider grid shares its room out
            EXPECT_GE(view->columnWidth(static_cast<int>(c)), p.widths[c]) << p.view << " " << c;
        }
        EXPECT_FALSE(view->isSortingEnabled());
        EXPECT_FALSE(view->horizontalHeader()->sectionsClickable());
        EXPECT_EQ(nav(p.page, NavButton::First)->toolTip(), "Prva obrestna mera");
        EXPECT_EQ(nav(p.page, NavButton::Prior)->toolTip(), "Predhodna obrestna mera");
        EXPECT_EQ(nav(p.page, NavButton::Next)->toolTip(), "Naslednja obrestna mera");
        EXPECT_EQ(nav(p.page, NavButton::Last)->toolTip(), "Zadnja obrestna mera");
        EXPECT_EQ(nav(p.page, NavButton::Insert) != nullptr, p.editable);
        if (p.editable) {
            EXPECT_EQ(nav(p.page, NavButton::Insert)->toolTip(), "Nova obrestna mera");
            EXPECT_EQ(nav(p.page, NavButton::Delete)->toolTip(), "Izbriši obrestno mero");
            EXPECT_FALSE(nav(p.page, NavButton::Delete)->isEnabled());
            EXPECT_EQ(nav(p.page, NavButton::Post)->toolTip(), "Shrani spremembe");
            EXPECT_EQ(nav(p.page, NavButton::Cancel)->toolTip(), "Prekliči spremembe");
            EXPECT_EQ(nav(p.page, NavButton::Refresh)->toolTip(), "Osveži");
        }
    }
    // dates dd.MM.yyyy and rates in Slovenian number form
    EXPECT_EQ(cell(0, 0, 0), "01.01.2007");
    EXPECT_EQ(cell(0, 0, 2), "11,58");
    ASSERT_NE(grid(1).deleteNavigator(), nullptr);
    EXPECT_EQ(grid(1).deleteNavigator()->objectName(), "cxDBNavigator5");
    EXPECT_EQ(grid(1).deleteNavigator()->button(NavButton::Delete)->toolTip(), "Izbriši obrestno mero");
    EXPECT_EQ(widget->refreshButton()->text(), "Osveži obrestne mere prek interneta (HTTPS)");
    EXPECT_THAT(widget->lastRefreshedLabel()->text().toStdString(), ::testing::StartsWith("Zadnjič osveženo: "));
}

TEST_F(Pages, ANewZomRowIsAppendedWithTheRateZeroAndItsFirstCellInEdit) {
    const int rows = grid(0).model()->rowCount();
    nav(0, NavButton::Insert)->click();
    ASSERT_EQ(grid(0).model()->rowCount(), rows + 1);
    EXPECT_EQ(cell(0, rows, 2), "0,00");
    EXPECT_EQ(grid(0).view()->currentIndex(), grid(0).model()->index(rows, 0));
    EXPECT_NE(editor(0), nullptr);
    // the date editor has its today button
    QWidget* ed = grid(0).view()->indexWidget(grid(0).view()->currentIndex());
    auto* today = ed->findChild<QToolButton*>(QStringLiteral("BtDanes"));
    ASSERT_NE(today, nullptr);
    today->click();
    EXPECT_EQ(editor(0)->text(), "17.12.2026");
}

TEST_F(Pages, CellsRefuseInvalidAndEmptyValuesAndKeepTheFocus) {
    nav(0, NavButton::Insert)->click();
    type(0, "31.02.2030");
    EXPECT_EQ(messages.last(), "Datum ni pravilen!");
    EXPECT_EQ(grid(0).view()->currentIndex().column(), 0) << "the cell keeps the focus";
    EXPECT_NE(editor(0), nullptr);
    type(0, "");
    EXPECT_EQ(messages.last(), "Datum ne sme biti prazen!");
    EXPECT_EQ(grid(0).view()->currentIndex().column(), 0);
    type(0, "01.01.2030");
    EXPECT_EQ(grid(0).view()->currentIndex().column(), 1) << "Tab moves to the next cell";
    type(0, "30.06.2030");
    messages.shown.clear();
    type(0, "");
    EXPECT_EQ(messages.last(), "Obrestna mera ne sme biti prazna!");
    EXPECT_EQ(grid(0).view()->currentIndex().column(), 2);
}

TEST_F(Pages, APeriodThatDoesNotEndAfterItStartsIsRefusedAndDiscarded) {
    const int rows = grid(0).model()->rowCount();
    nav(0, NavButton::Insert)->click();
    type(0, "01.01.2030");
    type(0, "01.01.2030");
    nav(0, NavButton::Post)->click();
    QApplication::processEvents();
    EXPECT_EQ(messages.last(), "Končni datum ne sme biti manjši ali enak začetnemu datumu!");
    EXPECT_EQ(messages.lastKind(), "info");
    EXPECT_EQ(grid(0).model()->rowCount(), rows) << "the new row is dropped";
    EXPECT_EQ(stored("ZOBREST"), rows);
}

TEST_F(Pages, AValidRowIsPostedAndSortedIntoPlace) {
    const int rows = grid(0).model()->rowCount();
    nav(0, NavButton::Insert)->click();
    type(0, "01.07.2030");
    type(0, "31.12.2030");
    type(0, "9,75");  // Tab from the last cell wraps to the next row: the row is left and posted
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown.empty()) << messages.last();
    EXPECT_EQ(stored("ZOBREST"), rows + 1);
    auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
    EXPECT_DOUBLE_EQ(db->query("SELECT STOPNJA FROM ZOBREST.ZOBREST WHERE ODDAT = '2030-07-01'").rows.at(0).at(0).asFloat(), 9.75);
}

TEST_F(Pages, AStartDayAnotherRowHasIsRefusedByTheTableAndTheRowStaysInEdit) {
    const int rows = grid(0).model()->rowCount();
    const QString firstStart = cell(0, 0, 0);
    nav(0, NavButton::Insert)->click();
    type(0, firstStart);
    type(0, "31.12.2099");
    type(0, "1,5");
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.lastKind(), "error");
    EXPECT_THAT(messages.last().c_str(), HasSubstr("\"OdDat\""));
    EXPECT_THAT(messages.last().c_str(), HasSubstr("\"ZOBREST\""));
    EXPECT_EQ(grid(0).dataSet().state(), store::DataSetState::Insert) << "the row stays in edit";
    EXPECT_EQ(grid(0).model()->rowCount(), rows + 1);
    EXPECT_EQ(stored("ZOBREST"), rows);
    nav(0, NavButton::Cancel)->click();
    EXPECT_EQ(grid(0).model()->rowCount(), rows);
}

TEST_F(Pages, ANewRowLeftWithAnArrowKeyKeepsWhatItsOpenCellHolds) {
    const int rows = grid(0).model()->rowCount();
    nav(0, NavButton::Insert)->click();
    type(0, "01.07.2031");  // Tab: on to the end date
    QLineEdit* e = editor(0);
    ASSERT_NE(e, nullptr);
    e->clear();
    QTest::keyClicks(e, QStringLiteral("31.12.2031"));
    QTest::keyClick(e, Qt::Key_Up);  // a key the editor does not use leaves the row
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown.empty()) << messages.last();
    EXPECT_EQ(stored("ZOBREST"), rows + 1);
    auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
    EXPECT_EQ(db->query("SELECT DODAT FROM ZOBREST.ZOBREST WHERE ODDAT = '2031-07-01'").rows.at(0).at(0).asDate(), Date::fromYmd(2031, 12, 31));
}

TEST_F(Pages, TheDeleteKeyAsksAndDeletesOnlyOnYes) {
    auto* view = grid(0).view();
    const int rows = grid(0).model()->rowCount();
    view->setFocus();
    view->setCurrentIndex(grid(0).model()->index(2, 0));
    const QString third = cell(0, 2, 0);
    messages.answers = {false};
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(messages.last(), "Ali res želite izbrisati obrestno mero?");
    EXPECT_EQ(messages.lastKind(), "question");
    EXPECT_EQ(stored("ZOBREST"), rows);
    messages.answers = {true};
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(stored("ZOBREST"), rows - 1);
    EXPECT_EQ(grid(0).model()->rowCount(), rows - 1);
    for (int r = 0; r < grid(0).model()->rowCount(); ++r) EXPECT_NE(cell(0, r, 0), third) << "the focused row was deleted";
}

TEST_F(Pages, TheTomDeleteButtonAsksAndDeletesTheFocusedRowOnlyOnYes) {
    widget->pages()->setCurrentIndex(1);
    auto* view = grid(1).view();
    const int rows = grid(1).model()->rowCount();
    view->setCurrentIndex(grid(1).model()->index(3, 1));
    const QString fourth = cell(1, 3, 0);
    QToolButton* del = grid(1).deleteNavigator()->button(NavButton::Delete);
    messages.answers = {false};
    del->click();
    EXPECT_EQ(messages.last(), "Ali res želite izbrisati obrestno mero?");
    EXPECT_EQ(stored("TOM"), rows);
    messages.answers = {true};
    del->click();
    EXPECT_EQ(stored("TOM"), rows - 1);
    for (int r = 0; r < grid(1).model()->rowCount(); ++r) EXPECT_NE(cell(1, r, 0), fourth);
}

TEST_F(Pages, TheRPageAllowsNoChangeAtAll) {
    widget->pages()->setCurrentIndex(2);
    auto* view = grid(2).view();
    ASSERT_EQ(grid(2).model()->rowCount(), 1);
    view->setFocus();
    view->setCurrentIndex(grid(2).model()->index(0, 2));
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClicks(view, "5");
    QTest::keyClick(view, Qt::Key_F2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown.empty()) << messages.last();
    EXPECT_EQ(editor(2), nullptr);
    EXPECT_FALSE(grid(2).model()->flags(grid(2).model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(grid(2).dataSet().state(), store::DataSetState::Browse);
    EXPECT_EQ(stored("ROBREST"), 1);
    EXPECT_EQ(nav(2, NavButton::Insert), nullptr);
    EXPECT_EQ(nav(2, NavButton::Post), nullptr);
    EXPECT_EQ(grid(2).deleteNavigator(), nullptr);
}

TEST_F(Pages, SwitchingToARatePageReReadsItsTable) {
    const int rows = grid(0).model()->rowCount();
    {
        auto other = store::Database::open(shared(), store::DatabaseKind::Shared);  // another workstation
        other->insert("ZOBREST", {{"ODDAT", Date::fromYmd(2031, 1, 1)}, {"DODAT", Date::fromYmd(2031, 6, 30)}, {"STOPNJA", 8.0}});
    }
    EXPECT_EQ(grid(0).model()->rowCount(), rows);
    widget->pages()->setCurrentIndex(1);
    widget->pages()->setCurrentIndex(0);
    EXPECT_EQ(grid(0).model()->rowCount(), rows + 1);
}

TEST_F(Pages, ThePasswordIsMaskedAndSavedProtected) {
    const QString secret = QStringLiteral("Skrito-Geslo-Proxyja");
    EXPECT_EQ(settings->password()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(settings->proxy(), "proxy.pisarna.local");
    QTest::keyClicks(settings->user(), "ana");
    QTest::keyClicks(settings->password(), secret);
    settings->basicAuth()->setChecked(true);
    settings->autoRefresh()->setChecked(true);
    settings->navigator()->button(NavButton::Post)->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last();
    EXPECT_EQ(settings->navigator()->button(NavButton::Post)->toolTip(), "Shrani spremembe");
    EXPECT_EQ(settings->navigator()->button(NavButton::Cancel)->toolTip(), "Prekliči spremembe");

    const auto configFile = store::findTableFile(work(), "Config");
    EXPECT_EQ(test::readBytes(configFile).find(secret.toStdString()), std::string::npos);
    auto db = store::Database::open(work(), store::DatabaseKind::Working);
    const auto r = db->query("SELECT Proxy, User, Pass, BAuth, AutoRefresh FROM Config.Config");
    EXPECT_EQ(r.rows[0][0].asText(), "proxy.pisarna.local");
    EXPECT_EQ(r.rows[0][1].asText(), "ana");
    EXPECT_TRUE(PasswordVault::isProtected(r.rows[0][2].asText()));
    EXPECT_TRUE(r.rows[0][3].asBool());
    EXPECT_TRUE(r.rows[0][4].asBool());
    EXPECT_EQ(widget->config().proxy().password, secret.toStdString());

    // Cancel drops an unsaved change
    QTest::keyClicks(settings->user(), "-x");
    settings->navigator()->button(NavButton::Cancel)->click();
    EXPECT_EQ(settings->user()->text(), "ana");
}

TEST_F(Pages, AStoredPasswordThatCannotBeReadIsAskedForAgain) {
    // Saved on another account: this user's key cannot decrypt it.
    const std::string foreign = PasswordVault(root / "drugi" / "geslo.kljuc").protect("staro-geslo");
    workDb->exec("UPDATE \"Config\".\"Config\" SET \"User\" = 'ana', \"Pass\" = :p", {{"p", store::Value(foreign)}});
    widget->config().dataSet().refresh();
    settings->load();
    EXPECT_EQ(settings->password()->text(), "");
    EXPECT_EQ(settings->password()->placeholderText().toStdString(), "Shranjenega gesla ni mogoče prebrati; vnesite ga znova.");

    QTest::keyClicks(settings->password(), "novo-geslo");
    settings->navigator()->button(NavButton::Post)->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.last();
    EXPECT_EQ(widget->config().password(), "novo-geslo");
    EXPECT_EQ(settings->password()->placeholderText(), "");
}

TEST_F(Pages, StaleRatesAtStartUpAskForAManualRefreshWithoutAutoRefresh) {
    widget->runStartupCheck(clock.today());
    EXPECT_TRUE(messages.shown.empty());
    widget->runStartupCheck(clock.today().addDays(-1));
    EXPECT_EQ(messages.last(), "Obrestne mere osvežite ročno!");
}

// The refresh through the window: Button1, the progress dialog, the grids following the new tables.
// The refreshes from the office's HTTPS server and the publishers, onto shared tables in a folder
// and on a database server alike.
class PagesWithServer : public Pages, public ::testing::WithParamInterface<bool> {
protected:
    bool onServer() const override { return GetParam(); }
    void SetUp() override {
        fs::create_directories(serverRoot());
        fs::create_directories(root / "csv");
        const fs::path data = OBRESTI_SOURCE_DATA;
        for (const char* t : {"ZOBREST", "TOM", "ROBREST"}) fs::copy_file(data / "rates" / (std::string(t) + ".csv"), root / "csv" / (std::string(t) + ".csv"));
        std::string zom = test::readBytes(root / "csv" / "ZOBREST.csv");
        test::writeBytes(root / "csv" / "ZOBREST.csv", zom + (zom.back() == '\n' ? "" : "\n") + "2027-01-01;2027-06-30;10.5\n");
        // The server has the R row this office has (a server without it would take it away, and is refused).
        std::string r = test::readBytes(root / "csv" / "ROBREST.csv");
        test::writeBytes(root / "csv" / "ROBREST.csv", r + (r.back() == '\n' ? "" : "\n") + "1992-03-28;1992-03-31;20.1\n");
        exportRateTablesFromCsv(root / "csv", serverRoot());
        test::writeBytes(serverRoot() / "OrvenaNovice.txt", "novice\n");
        test::writeBytes(serverRoot() / "Verzija.txt", "verzija\n");
        server = std::make_unique<test::HttpsServer>(serverRoot(), "server", stalledFile());
        Pages::SetUp();
    }
    RateTablesOptions options() override {
        RateTablesOptions o{{server->baseUrl(), test::testCa() / "ca.pem", 10000}, root / "kljuc" / "geslo.kljuc"};
        if (onServer()) o.serverFilesDir = newsDir();
        // the publishers' tables on the same server, as recorded answers (GET: metadata, POST: data)
        o.surs.apiBase = o.bsi.apiBase = server->baseUrl();
        o.surs.table = "H287S.px";
        o.bsi.table = "I2_92S.px";
        const fs::path answers = fs::path(RATES_TEST_DATA) / "official";
        fs::copy_file(answers / "surs-H287S-metapodatki.json", serverRoot() / "H287S.px", fs::copy_options::overwrite_existing);
        fs::copy_file(answers / "surs-H287S.json", serverRoot() / "H287S.px.post", fs::copy_options::overwrite_existing);
        fs::copy_file(answers / "bsi-I2_92S-metapodatki.json", serverRoot() / "I2_92S.px", fs::copy_options::overwrite_existing);
        fs::copy_file(answers / "bsi-I2_92S.json", serverRoot() / "I2_92S.px.post", fs::copy_options::overwrite_existing);
        return o;
    }
    // The file the server answers with its headers and a few bytes, then nothing; none here.
    virtual std::string stalledFile() const { return {}; }
    fs::path serverRoot() const { return root / "streznik"; }
    // Where the news that come with the rates end up: beside the tables, or in the workstation's own folder.
    fs::path newsDir() const { return onServer() ? root / "Streznik" : shared(); }
    std::unique_ptr<test::HttpsServer> server;
};

TEST_P(PagesWithServer, Button1RefreshesTheRatesWithProgressOffTheUiThread) {
    const int rows = grid(0).model()->rowCount();
    QSignalSpy done(widget.get(), &RateTablesWidget::refreshFinished);
    widget->refreshButton()->click();
    // The click only starts the refresh: its end is reported later, from the event loop.
    EXPECT_TRUE(widget->refreshRunning()) << "the click returns while the transfer runs";
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(widget->refreshButton()->isEnabled());
    ASSERT_TRUE(done.count() == 1 || done.wait(30000));
    EXPECT_TRUE(done.at(0).at(0).toBool()) << messages.last();
    QApplication::processEvents();

    WebUpdateDialog* dlg = widget->progressDialog();
    EXPECT_EQ(dlg->objectName(), "TWebUpdateForm");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->size(), QSize(361, 247));
    EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dlg->windowTitle(), "Osveževanje obrestnih mer prek interneta");
    QStringList lines;
    for (int i = 0; i < dlg->listBox()->count(); ++i) lines << dlg->listBox()->item(i)->text();
    EXPECT_EQ(lines, QStringList({"Prenos Robrest.dat ...", "Prenos TOM.dat ...", "Prenos Zobrest.dat ...", "Prenos OrvenaNovice.txt ...",
                                  "Prenos Verzija.txt ...", "Prenos podatkov je zaključen"}));
    EXPECT_EQ(dlg->label()->text(), "Obrestne mere so osvežene. Pritisni na gumb 'V redu'");
    EXPECT_EQ(dlg->progressBar()->value(), dlg->progressBar()->maximum());
    EXPECT_EQ(dlg->progressBar()->maximum(), 5);
    EXPECT_TRUE(dlg->okButton()->isEnabled());
    EXPECT_EQ(dlg->okButton()->text(), "V redu");
    dlg->okButton()->click();
    EXPECT_FALSE(dlg->isVisible());

    EXPECT_EQ(widget->lastRefreshedLabel()->text(), "Zadnjič osveženo: 17.12.2026 10:00:00");
    EXPECT_EQ(stored("ZOBREST"), rows + 1);
    EXPECT_EQ(test::readBytes(newsDir() / "OrvenaNovice.txt"), "novice\n");
    EXPECT_EQ(grid(0).model()->rowCount(), rows + 1) << "the grid follows the new table";
    EXPECT_TRUE(grid(0).isEnabled());
    EXPECT_EQ(grid(0).dataSet().recNo(), 0) << "reopened at the first row";
    EXPECT_TRUE(widget->refreshButton()->isEnabled());
    EXPECT_FALSE(widget->refreshRunning());

    // a workstation that refreshes after another finds the tables in place and still gets the news
    fs::remove(newsDir() / "OrvenaNovice.txt");
    widget->refreshButton()->click();
    ASSERT_TRUE(done.count() == 2 || done.wait(30000));
    EXPECT_TRUE(done.at(1).at(0).toBool()) << messages.last();
    EXPECT_EQ(test::readBytes(newsDir() / "OrvenaNovice.txt"), "novice\n");
    EXPECT_EQ(stored("ZOBREST"), rows + 1);
}

// The same refresh against a server that stalls on the last file, so the transfer is certainly
// still under way while the window is watched; it ends with the read timeout.
class PagesWithStallingServer : public PagesWithServer {
protected:
    static constexpr int StallMs = 3000;
    std::string stalledFile() const override { return "Verzija.txt"; }
    RateTablesOptions options() override {
        RateTablesOptions o = PagesWithServer::options();
        o.download.readTimeoutMs = StallMs;
        return o;
    }
};

TEST_P(PagesWithStallingServer, TheTransferRunsOffTheUiThreadWhichStaysResponsive) {
    QSignalSpy done(widget.get(), &RateTablesWidget::refreshFinished);
    widget->refreshButton()->click();
    ASSERT_TRUE(widget->refreshRunning());
    ASSERT_EQ(done.count(), 0);

    // A timer of the UI thread: it can only fire while that thread is free to handle events.
    QElapsedTimer elapsed;
    elapsed.start();
    int ticks = 0;
    qint64 lastTick = 0, longestPause = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = elapsed.elapsed();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
        ++ticks;
    });
    timer.start(20);

    // The work reports, through the progress dialog, that it has come to the stalled file. The
    // report reaches the UI thread while that thread runs its own event loop and the refresh is
    // still running: the transfer goes on in another thread.
    const QListWidget* list = widget->progressDialog()->listBox();
    auto atStalledFile = [list] { return list->count() > 0 && list->item(list->count() - 1)->text() == "Prenos Verzija.txt ..."; };
    while (!atStalledFile() && done.count() == 0 && elapsed.elapsed() < 20000) QTest::qWait(10);
    ASSERT_TRUE(atStalledFile()) << "the work never reported the stalled file";
    EXPECT_TRUE(widget->refreshRunning());
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(widget->refreshButton()->isEnabled());
    const int ticksAtStall = ticks;

    // While the work waits for the stalled file the UI thread keeps handling its events.
    ASSERT_TRUE(done.count() == 1 || done.wait(StallMs + 20000));
    timer.stop();
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_THAT(messages.last(), HasSubstr("Verzija.txt : "));
    EXPECT_THAT(messages.last(), HasSubstr(std::to_string(StallMs) + " ms"));
    EXPECT_GT(ticks - ticksAtStall, 10) << "the UI thread handled no events during the transfer";
    EXPECT_LT(longestPause, StallMs / 3) << "the UI thread was blocked for " << longestPause << " ms";
    EXPECT_FALSE(widget->refreshRunning());
    EXPECT_TRUE(widget->refreshButton()->isEnabled());
}

// ZOM from the ECB's data: the server of the tests answers with a recorded series in the
// documented SDMX CSV format; the installation lacks 2025.
TEST_P(PagesWithServer, TheEcbSourceAddsTheMissingZomOnlyWhenTheUserAcceptsTheDerivedRows) {
    sharedDb->exec("DELETE FROM ZOBREST WHERE ODDAT >= :a AND ODDAT <= :b",
                   {{"a", Date::fromYmd(2025, 1, 1)}, {"b", Date::fromYmd(2025, 7, 1)}});
    grid(0).reread();
    const long long before = stored("ZOBREST");
    const int rows = grid(0).model()->rowCount();
    fs::copy_file(fs::path(RATES_TEST_DATA) / "ecb-glavne-operacije.csv", serverRoot() / "ecb.csv");
    ASSERT_NE(settings->ecbUrl(), nullptr);
    EXPECT_EQ(settings->ecbUrl()->objectName(), "EcbNaslov");
    EXPECT_EQ(settings->ecbUrl()->text().toStdString(), DefaultEcbUrl) << "the installation's default";
    settings->ecbUrl()->setText(QString::fromStdString(server->baseUrl() + "ecb.csv?format=csvdata"));
    QSignalSpy done(widget.get(), &RateTablesWidget::zomFromEcbFinished);

    // shown for the user to accept, each marked as derived; No writes nothing
    messages.answers = {false};
    settings->zomFromEcbButton()->click();
    ASSERT_TRUE(done.count() == 1 || done.wait(30000));
    EXPECT_FALSE(done.at(0).at(0).toBool());
    ASSERT_EQ(messages.lastKind(), "question");
    EXPECT_THAT(messages.last(), HasSubstr("01.01.2025 – 30.06.2025: 11,15 % (izpeljano: ECB 3,15 % od 18.12.2024 + 8 odstotnih točk)\n"));
    EXPECT_THAT(messages.last(), HasSubstr("01.07.2025 – 31.12.2025: 10,15 % (izpeljano: ECB 2,15 % od 11.06.2025 + 8 odstotnih točk)\n"));
    // a row of the table the series would give otherwise is named, and stays as it is
    EXPECT_THAT(messages.last(), HasSubstr("\nObstoječa vrstica 01.07.2026 – 31.12.2026: 10,40 %, izpeljana bi bila 10,15 %; ostane nespremenjena.\n"));
    EXPECT_THAT(messages.last(), ::testing::EndsWith("Ali jih želite dodati v tabelo ZOM?"));
    EXPECT_EQ(stored("ZOBREST"), before);

    // Yes adds them, the grid shows them, and the stamp of the refresh follows
    messages.answers = {true};
    settings->zomFromEcbButton()->click();
    ASSERT_TRUE(done.count() == 2 || done.wait(30000));
    EXPECT_TRUE(done.at(1).at(0).toBool()) << messages.last();
    EXPECT_EQ(stored("ZOBREST"), before + 2);
    EXPECT_EQ(grid(0).model()->rowCount(), rows + 2);
    EXPECT_EQ(widget->lastRefreshedLabel()->text(), "Zadnjič osveženo: 17.12.2026 10:00:00");
    EXPECT_EQ(widget->progressDialog()->label()->text(), "Izpeljane vrstice ZOM so dodane v tabelo.");
    EXPECT_FALSE(fs::exists(shared() / "temp"));

    // a malformed answer is refused and changes nothing
    test::writeBytes(serverRoot() / "ecb.csv", "<html><body>Service unavailable</body></html>\n");
    settings->zomFromEcbButton()->click();
    ASSERT_TRUE(done.count() == 3 || done.wait(30000));
    EXPECT_FALSE(done.at(2).at(0).toBool());
    EXPECT_THAT(messages.last(), ::testing::StartsWith("Napaka pri osveževanju obrestnih mer: " + server->baseUrl() + "ecb.csv?format=csvdata : "));
    EXPECT_THAT(messages.last(), HasSubstr("SDMX CSV (manjka stolpec KEY)"));
    EXPECT_EQ(stored("ZOBREST"), before + 2);
}

// The publishers' buttons beside the ECB one: the months the tables lack, each with its source
// and derived ones marked, asked before anything is written; No writes nothing, Yes writes all
// in one go and the grids show them; asked again, nothing is new.
TEST_P(PagesWithServer, ThePublishersButtonsOfferTheMissingMonthsWithTheirSourceAndWriteThemOnlyOnYes) {
    ASSERT_EQ(settings->tomFromSursButton()->objectName(), "BtTomSurs");
    ASSERT_EQ(settings->archiveFromBsiButton()->objectName(), "BtArhivBsi");
    QSignalSpy done(widget.get(), &RateTablesWidget::officialRatesFinished);
    struct Case {
        QPushButton* button;
        const char* table;
        const char* row;  // as it is asked
    };
    const Case cases[] = {
        {settings->tomFromSursButton(), "TOM", "  TOM 01.12.2011 – 31.12.2011: 0,10 % mesečno, 1,18 % letno (SURS)\n"},
        {settings->archiveFromBsiButton(), "ZOBREST",
         "  ZOM 28.03.1992 – 12.03.1993: 30,00 % (Banka Slovenije; izpeljano: realni del nad revalorizacijo R, 30 % letno (UL RS 14/1992))\n"},
    };
    int finished = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const long long before = stored(c.table);
        messages.answers = {false};
        c.button->click();
        EXPECT_FALSE(c.button->isEnabled());
        ASSERT_TRUE(done.count() == finished + 1 || done.wait(30000));
        EXPECT_FALSE(done.at(finished++).at(0).toBool());
        ASSERT_EQ(messages.lastKind(), "question");
        EXPECT_THAT(messages.last(), HasSubstr(c.row));
        EXPECT_THAT(messages.last(), ::testing::EndsWith("Ali jih želite dodati v tabele obrestnih mer?"));
        EXPECT_EQ(stored(c.table), before);
        EXPECT_TRUE(c.button->isEnabled());

        messages.answers = {true};
        c.button->click();
        ASSERT_TRUE(done.count() == finished + 1 || done.wait(30000));
        EXPECT_TRUE(done.at(finished++).at(0).toBool()) << messages.last();
        EXPECT_GT(stored(c.table), before);
        EXPECT_EQ(widget->progressDialog()->label()->text(), "Nove vrstice so dodane v tabele obrestnih mer.");

        c.button->click();
        ASSERT_TRUE(done.count() == finished + 1 || done.wait(30000));
        EXPECT_FALSE(done.at(finished++).at(0).toBool());
        EXPECT_THAT(messages.last(), ::testing::StartsWith("Ni novih vrstic"));
    }
    EXPECT_EQ(grid(1).model()->rowCount(), stored("TOM"));
    EXPECT_EQ(grid(0).model()->rowCount(), stored("ZOBREST"));
    EXPECT_FALSE(fs::exists(shared() / "temp"));
}

// false: the folder, true: the database server
INSTANTIATE_TEST_SUITE_P(Both, PagesWithServer, ::testing::Bool(), [](const auto& p) { return std::string(p.param ? "Streznik" : "Mapa"); });
INSTANTIATE_TEST_SUITE_P(Both, PagesWithStallingServer, ::testing::Bool(), [](const auto& p) { return std::string(p.param ? "Streznik" : "Mapa"); });

}  // namespace
