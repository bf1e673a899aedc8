// The window on a shared database on a PostgreSQL server: start-up, a second window in a process
// of its own and the command line on the same server at once (save, delete, refresh, restore),
// and a server that goes away under a save.
#include "AppFixture.h"
#include "CliRun.h"
#include "PeerLines.h"
#include "Peers.h"
#include "PgCluster.h"
#include "Process.h"

#include "app/BackupActions.h"
#include "app/ObrestneMerePage.h"
#include "app/SavedListModel.h"
#include "app/ShranjenoPage.h"
#include "calc/CalcFrontWidget.h"
#include "calc/ResultGridWidget.h"
#include "rates/RateExport.h"
#include "rates/RateTablesWidget.h"
#include "store/DataSet.h"
#include "store/ServerDatabase.h"
#include "ui/NumberEditWidget.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fstream>

using namespace orv;
using namespace orv::apptest;

namespace {

// Each test gets a fixture object of its own, so inst is never carried from one test to the next.
// The helpers look at the server from outside the window: onServer by SQL, cli through the
// command-line program.
class ServerWindow : public ::testing::Test {
protected:
    // A skip here leaves inst null. That is harmless because gtest then does not run the test
    // body, which is where inst is used.
    void SetUp() override {
        if (!serverUnavailableReason().empty()) GTEST_SKIP() << serverUnavailableReason();
        inst = std::make_unique<Installation>(Backend::Server);
    }
    // A default-interest calculation typed on the first tab, computed and saved with "Shrani".
    void computeAndSave(app::MainWindow& form, const char* amount) {
        auto& z = *form.calcFront()->zamudne();
        // The amount is typed the Slovenian way, with a dot between thousands and a comma before
        // the decimals: "2.500,00" reaches the server as Znesek = 2500.
        z.zamZnesek()->setText(QString::fromUtf8(amount));
        z.zamZnesek()->accept();
        z.zamDatumOd()->setValue(Date::fromYmd(2015, 1, 1));
        z.zamDatumDo()->setValue(Date::fromYmd(2016, 12, 31));
        z.btIzracZam()->click();
        // A fatal assertion in a helper leaves the helper, not the test. With no result rows
        // "Shrani" is therefore not clicked, and the caller's own check of the messages fails
        // next.
        ASSERT_GT(z.grid()->model()->rowCount(), 0);
        z.btShrani()->click();
    }
    // Reads through inst->openShared() and not through the window's data sets, so a count tells
    // what is really stored on the server.
    long long onServer(const std::string& sql) { return inst->openShared()->scalarInt(sql); }
    // args is a copy, so the address can be added at its end: {"info"} runs as info --shared
    // followed by the server's address.
    test::CliResult cli(std::vector<std::string> args) {
        args.insert(args.end(), {"--shared", inst->serverAddress()});
        return test::runProgram(OBRESTI_CLI, args);
    }

    std::unique_ptr<Installation> inst;
};

TEST_F(ServerWindow, StartsOnTheServerItsSettingNamesAndMakesNoSharedFolder) {
    Started s;
    app::MainWindow& form = s.start(inst->environment());
    ASSERT_FALSE(form.context().state.startFailed) << s.messages.texts().join('|').toStdString();
    EXPECT_TRUE(s.messages.messages.empty()) << s.messages.texts().join('|').toStdString();
    EXPECT_TRUE(form.context().db.shared->onServer());
    EXPECT_TRUE(form.context().report.firstInstance);
    const std::string caption = form.windowTitle().toStdString();
    EXPECT_NE(caption.find("(Skupni podatki so na strežniku " + inst->serverAddress() + ")"), std::string::npos) << caption;
    EXPECT_FALSE(fs::exists(inst->sharedDir())) << "no folder of table files stands in for the server";
    EXPECT_TRUE(fs::is_directory(inst->stationDir() / "Database" / "Streznik")) << "the workstation's folder for the news";
    EXPECT_EQ(form.context().state.ratesValidUntil, ratesValidUntilOfData());
    // before any refresh there are no news; the message names where they will be
    form.context().showNews();
    // The list was empty after start-up, so this one message can be put down to showNews.
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_TRUE(s.messages.texts().front().endsWith(QStringLiteral("v mapo te delovne postaje ") +
                                                    QString::fromStdString(app::dirText(inst->stationDir() / "Database" / "Streznik")) + "."))
        << s.messages.texts().front().toStdString();
}

// A server that holds no shared database, or only part of one, is named and nothing is made there.
TEST_F(ServerWindow, AServerWithoutAWholeSharedDatabaseStopsTheStartAndIsLeftAsItWas) {
    // The callback runs the SQL it is handed over a connection to the cluster. The result is a
    // database that accepts connections but has no tables of ours.
    const std::string empty = test::newClusterDatabase("prazna", [](const std::string& c, const std::string& sql) { store::ServerDatabase::connect(c)->exec(sql); });
    // Both cases work on the same installation, one after the other. The first drops a table from
    // the installation's own shared database; the second overwrites obresti.ini whole, so the
    // start goes to the empty database and the earlier damage no longer plays a part.
    const struct {
        std::function<void()> prepare;
        const char* said;
    } cases[] = {
        {[&] { inst->openShared()->exec("DROP TABLE Krediti"); }, "ni cela: manjka Krediti"},
        {[&] { std::ofstream(inst->programDir() / "obresti.ini") << "[Baza]\nSkupna=" << empty << "\n"; }, "ni skupne baze"},
    };
    int at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(at++);
        c.prepare();
        Started s;
        app::MainWindow& form = s.start(inst->environment());
        EXPECT_TRUE(form.context().state.startFailed);
        ASSERT_EQ(s.messages.messages.size(), 1u);
        EXPECT_NE(s.messages.texts().front().toStdString().find(c.said), std::string::npos) << s.messages.texts().front().toStdString();
    }
    // Runs after the failed start that was pointed at this database: no table may have appeared in
    // the obresti schema.
    EXPECT_TRUE(store::ServerDatabase::connect(empty)->query("SELECT 1 FROM information_schema.tables WHERE table_schema = 'obresti'").rows.empty());
}

// The steps build on one database and one list of messages, so their order matters. The peer has
// to start first to be the first instance, the refresh has to come before the backup, and the peer
// has to quit before the restore can succeed.
TEST_F(ServerWindow, TwoWindowsAndTheCommandLineWorkOnOneServerAtOnce) {
    // the office's HTTPS server offers one ZOM half-year more than the installation has
    const fs::path web = inst->root() / "splet";
    fs::create_directories(inst->root() / "csv");
    for (const char* t : {"ZOBREST", "TOM", "ROBREST"})
        fs::copy_file(fs::path(OBRESTI_DATA_DIR) / "rates" / (std::string(t) + ".csv"), inst->root() / "csv" / (std::string(t) + ".csv"));
    // Append mode adds the line to the copy made above and leaves the source data alone. It has to
    // come before the export, which reads this folder; the extra row is the + 1 expected of
    // ZOBREST further down.
    std::ofstream(inst->root() / "csv" / "ZOBREST.csv", std::ios::app) << "2027-01-01;2027-06-30;10.5\n";
    rates::exportRateTablesFromCsv(inst->root() / "csv", web);
    std::ofstream(web / "OrvenaNovice.txt") << "[Novice]\nNovo=https://www.orvena.si/\n";
    std::ofstream(web / "Verzija.txt") << "verzija\n";
    test::HttpsServer https(web);
    // Appended, so the settings already in the file stay. CaFile names the test authority's
    // certificate, which the HTTPS server's certificate is checked against.
    std::ofstream(inst->programDir() / "obresti.ini", std::ios::app)
        << "[Osvezevanje]\nDownloadBaseUrl=" << https.baseUrl() << "\nCaFile=" << (test::testCa() / "ca.pem").string() << "\n";

    // the second workstation's window, in a process of its own
    const fs::path control = inst->root() / "control";
    const fs::path otherStation = inst->root() / "station2";
    fs::create_directories(control);
    // Copied before this process opens its window, so the second workstation begins with the same
    // files in a folder of its own.
    fs::copy(inst->stationDir(), otherStation, fs::copy_options::recursive);
    test::Process peer({APP_PEER, inst->programDir().string(), otherStation.string(), control.string()});
    // Waiting for the peer's lines before starting the window here settles who is first; started
    // side by side, either could take the semaphore.
    ASSERT_EQ(peer.readLine(20000), "started first=1 failed=0");
    ASSERT_EQ(peer.readLine(20000), "ready");

    Started s;
    app::MainWindow& form = s.start(inst->environment());
    ASSERT_FALSE(form.context().state.startFailed) << s.messages.texts().join('|').toStdString();
    EXPECT_FALSE(form.context().report.firstInstance) << "the other window holds the first instance's semaphore";
    s.showAndSettle();
    app::AppContext& ctx = form.context();

    // a partner from the other window appears here; one from here is on the server
    std::ofstream(control / "insert").close();
    // The answer comes back before the refresh below, so the row cannot be missed by reading too
    // early.
    ASSERT_EQ(peer.readLine(20000), "inserted");
    store::DataSet& partners = ctx.db.table("Partnerji");
    // The table was opened before the peer added its row, so it is read again before the search.
    partners.refresh();
    bool seen = false;
    for (partners.first(); !partners.eof(); partners.next()) seen = seen || partners.field("KNaziv").asText() == "Iz drugega procesa";
    EXPECT_TRUE(seen);
    partners.append();
    partners.setField("KNaziv", "Iz prvega okna");
    ASSERT_TRUE(partners.post());

    // save here, while the command line computes from the same server's rates
    s.messages.messages.clear();
    computeAndSave(form, "1.000,00");
    EXPECT_EQ(s.messages.texts(), QStringList{QStringLiteral("Izračun je shranjen!")});
    // --work gives the command line a working folder of its own, apart from the one this window
    // has in use.
    const auto calc = cli({"calc", "--kind", "default", "--amount", "1000", "--from", "1.1.2015", "--to", "31.12.2016", "--work", (inst->root() / "cli-delovna").string()});
    EXPECT_EQ(calc.status, 0) << calc.err;
    const auto exported = cli({"partners", "export", (inst->root() / "p.csv").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::ifstream in(inst->root() / "p.csv", std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(csv.find("Iz drugega procesa"), std::string::npos);
    EXPECT_NE(csv.find("Iz prvega okna"), std::string::npos);
    // One row: the window's save. The command line's calculation stored nothing in the shared
    // database.
    EXPECT_EQ(onServer("SELECT count(*) FROM Izracuni"), 1);

    // the saved calculation listed and deleted on "Shranjeno"
    form.pageCont()->setCurrentIndex(1);
    app::ShranjenoPage* saved = form.shranjenoPage();
    const auto rows = saved->listModel()->calculationRows();
    ASSERT_EQ(rows.size(), 1u);
    // With a single row in Izracuni the query can give just one number, and that number finds the
    // line to focus in the list.
    saved->izracuniView()->setCurrentIndex(saved->listModel()->indexOfNumber(onServer("SELECT StIzracuna FROM Izracuni")));
    // The answer has to be in place before deleteFocused, which asks for confirmation while it
    // runs.
    s.messages.answers = {ui::Answer::Yes};
    saved->deleteFocused();
    EXPECT_EQ(onServer("SELECT count(*) FROM Izracuni"), 0);

    // the rates refreshed from this window reach the server the other window and the command line read
    rates::RateTablesWidget* rateTables = form.obrestneMerePage()->rateTables();
    ASSERT_NE(rateTables, nullptr);
    const long long zom = onServer("SELECT count(*) FROM ZOBREST");
    // The spy is set up before the click, because the refresh may finish while the click is still
    // being handled.
    QSignalSpy refreshed(rateTables, &rates::RateTablesWidget::refreshFinished);
    rateTables->refreshButton()->click();
    // If the signal has already come, wait() would wait for a second one and fail, so the count is
    // looked at first.
    ASSERT_TRUE(refreshed.count() == 1 || refreshed.wait(30000));
    EXPECT_TRUE(refreshed.at(0).at(0).toBool()) << s.messages.texts().join('|').toStdString();
    EXPECT_EQ(onServer("SELECT count(*) FROM ZOBREST"), zom + 1);
    EXPECT_TRUE(fs::exists(inst->stationDir() / "Database" / "Streznik" / "OrvenaNovice.txt"));
    const auto info = cli({"info"});
    EXPECT_NE(info.out.find("ZOBREST"), std::string::npos) << info.out;

    // a backup, a change, then a restore: refused while the other window holds the tables open
    const auto backups = app::makeBackups(ctx);
    ASSERT_TRUE(backups.has_value()) << s.messages.texts().join('|').toStdString();
    // This row is younger than the backup and serves as a marker: it must still be there after the
    // refused restore and gone after the successful one.
    inst->openShared()->insert("Partnerji", {{"KNaziv", "Po varnostni kopiji"}});
    s.messages.messages.clear();
    EXPECT_FALSE(app::restoreFromBackup(ctx, backups->shared));
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_NE(s.messages.texts().front().toStdString().find("ima odprto drug program ali delovna postaja"), std::string::npos)
        << s.messages.texts().front().toStdString();
    EXPECT_EQ(onServer("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Po varnostni kopiji'"), 1);

    std::ofstream(control / "quit").close();
    // The restore is tried again only after the peer has said it closed and its process has ended,
    // so it no longer has the tables open.
    ASSERT_EQ(peer.readLine(20000), "closed");
    EXPECT_EQ(peer.wait(), 0);
    s.messages.messages.clear();
    EXPECT_TRUE(app::restoreFromBackup(ctx, backups->shared)) << s.messages.texts().join('|').toStdString();
    EXPECT_EQ(onServer("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Po varnostni kopiji'"), 0);
    // Added before the backup, so the restore must bring it back, unlike the marker row.
    EXPECT_EQ(onServer("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Iz prvega okna'"), 1);
    EXPECT_EQ(onServer("SELECT count(*) FROM ZOBREST"), zom + 1) << "the backup was made after the refresh";
}

TEST_F(ServerWindow, AServerGoneUnderASaveIsToldAndTheNextSaveIsWhole) {
    Started s;
    app::MainWindow& form = s.start(inst->environment());
    ASSERT_FALSE(form.context().state.startFailed) << s.messages.texts().join('|').toStdString();
    s.showAndSettle();
    s.messages.messages.clear();
    test::PgCluster& cluster = test::processCluster();

    // computed while the server is there; it goes before "Shrani"
    computeAndSave(form, "2.500,00");
    ASSERT_EQ(s.messages.texts(), QStringList{QStringLiteral("Izračun je shranjen!")});
    // Empties the table, so the single row counted at the end can come only from the save after
    // the restart.
    inst->openShared()->exec("DELETE FROM Izracuni");
    s.messages.messages.clear();
    // Set by hand so that there is unsaved work again without a new calculation; the failed save
    // must leave the flag as it is.
    form.context().state.zamChanged = true;
    cluster.stop();
    form.calcFront()->zamudne()->btShrani()->click();
    ASSERT_EQ(s.messages.messages.size(), 1u);
    const std::string said = s.messages.texts().front().toStdString();
    // rfind with position 0 matches only at the start of the text, so the message must begin with
    // these words and may go on after them.
    EXPECT_EQ(said.rfind("Izračun ni shranjen.\r\rPovezava s strežnikom skupne baze je bila prekinjena", 0), 0u) << said;
    EXPECT_TRUE(form.context().state.zamChanged) << "the work still counts as unsaved";

    // The same window goes on without a new start, so its next save has to find its way back to
    // the server by itself.
    ASSERT_TRUE(cluster.start());
    s.messages.messages.clear();
    form.calcFront()->zamudne()->btShrani()->click();
    EXPECT_EQ(s.messages.texts(), QStringList{QStringLiteral("Izračun je shranjen!")});
    // Exactly one row: the save that broke off left nothing behind, and the repeated one was not
    // stored twice.
    EXPECT_EQ(onServer("SELECT count(*) FROM Izracuni"), 1);
    EXPECT_EQ(onServer("SELECT count(*) FROM Izracuni WHERE Znesek = 2500"), 1);
}

}  // namespace
