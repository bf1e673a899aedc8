// Start-up and shutdown of the main window over real table files.
#include "AppFixture.h"
#include "calc/CalcFrontWidget.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"
#include "calc/ZamudneObrestiWidget.h"

#include "app/DebugDialog.h"
#include "app/FileLists.h"
#include "app/HeaderWidget.h"
#include "app/ObrestneMerePage.h"
#include "Process.h"
#include "store/LockFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

namespace {

QString expectedCaption(const fs::path& sharedDir, bool debug = false) {
    return QStringLiteral("Orvena-Rudivud 4.7.1") + (debug ? QStringLiteral(" DEBUG") : QString()) + QStringLiteral("   (Skupni podatki so na ") +
           QString::fromStdString(sharedDir.string()) + QStringLiteral("/)");
}

}  // namespace

TEST(Startup, NormalStartOpensEverythingAndShutdownReleasesIt) {
    Installation inst;
    // a result left over from the last session
    execOn(inst.workDir() / "OBRACUN.dat", "INSERT INTO OBRACUN (O_OD, O_DO, IND) VALUES ('2020-01-01', '2020-01-31', 'ZOB')");
    Started s;
    MainWindow& form = s.start(inst.environment());
    const AppContext& ctx = form.context();

    EXPECT_TRUE(s.messages.messages.empty()) << s.messages.texts().join(" | ").toStdString();
    EXPECT_FALSE(ctx.state.startFailed);
    EXPECT_FALSE(ctx.state.debugMode);
    EXPECT_EQ(ctx.state.workDir, inst.workDir());
    EXPECT_EQ(ctx.state.sharedDir, inst.sharedDir());
    EXPECT_EQ(ctx.state.programDir, inst.programDir());
    EXPECT_EQ(form.windowTitle(), expectedCaption(inst.sharedDir()));
    EXPECT_EQ(form.header()->versionLabel()->text(), QStringLiteral("Orvena-Rudivud 4.7.1"));
    EXPECT_TRUE(ctx.report.firstInstance);
    EXPECT_TRUE(ctx.report.sharedIndexesCreated);
    EXPECT_TRUE(ctx.report.repairedTables.empty());
    for (const std::string& t : OpenedTables()) EXPECT_TRUE(form.context().db.isOpen(t)) << t;
    EXPECT_EQ(countRows(inst.workDir() / "OBRACUN.dat", "OBRACUN"), 0);
    EXPECT_EQ(ctx.state.ratesValidUntil, ratesValidUntilOfData());
    EXPECT_EQ(form.obrestneMerePage()->lastRefreshedLabel()->text(),
              QStringLiteral("Zadnjič osveženo: ") + QString::fromStdString(osvezenoOfData().toString()));
    EXPECT_EQ(ctx.state.rateFiles, RateFiles());
    EXPECT_EQ(ctx.state.activeCalcTab, 0);
    EXPECT_EQ(ctx.state.savedClientHeight, 740 - form.header()->minimumHeight());
    EXPECT_EQ(form.timer1()->interval(), 2500);

    // semaphore 1 and the open tables are held while the program runs
    store::LockFile other(inst.sharedDir());
    EXPECT_FALSE(other.tryLock(store::LockFile::semaphoreOffset(1), true));
    EXPECT_FALSE(other.tryLock(store::LockFile::tableOffset("TOM"), true));

    s.showAndSettle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(929, 740));
    EXPECT_TRUE(s.messages.messages.empty()) << s.messages.texts().join(" | ").toStdString();
    EXPECT_EQ(s.endRequests, 0);

    s.form.reset();  // FormDestroy
    EXPECT_TRUE(s.messages.messages.empty());
    EXPECT_TRUE(other.tryLock(store::LockFile::semaphoreOffset(1), true));
    EXPECT_TRUE(other.tryLock(store::LockFile::tableOffset("TOM"), true));
    store::LockFile work(inst.workDir());
    EXPECT_TRUE(work.tryLock(store::LockFile::tableOffset("Config"), true));
}

TEST(Startup, InputDefaultsFollowToday) {
    Installation inst;
    Started s;
    s.clock.set(DateTime{Date::fromYmd(2024, 3, 31), 0});
    MainWindow& form = s.start(inst.environment());
    auto date = [&](const char* name) {
        auto* field = form.findChild<ui::DateField*>(QLatin1String(name));
        return field ? field->value() : std::nullopt;
    };
    EXPECT_EQ(date("ZamDatumOd"), Date::fromYmd(1990, 1, 1));
    EXPECT_EQ(date("ZamDatumDo"), Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(date("PogDatumOd"), Date::fromYmd(2024, 2, 29));  // clamped to the month's end
    EXPECT_EQ(date("PogDatumDo"), Date::fromYmd(2024, 3, 31));
    auto* share = form.findChild<ui::NumberEdit*>(QStringLiteral("PogDelezR"));
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->value(), 100.0);
}

struct DebugCase {
    QStringList arguments;
    bool debug;
};

class DebugArgument : public ::testing::TestWithParam<DebugCase> {};

TEST_P(DebugArgument, OnlyTheFirstArgumentInAnyCaseTurnsOnDebugMode) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment(GetParam().arguments));
    const bool debug = GetParam().debug;
    EXPECT_EQ(form.context().state.debugMode, debug);
    EXPECT_EQ(form.windowTitle(), expectedCaption(inst.sharedDir(), debug));
    EXPECT_EQ(form.header()->versionLabel()->text(), debug ? QStringLiteral("Orvena-Rudivud 4.7.1 DEBUG") : QStringLiteral("Orvena-Rudivud 4.7.1"));
    EXPECT_EQ(form.debugBox()->isVisibleTo(&form), debug);
    EXPECT_EQ(form.debugForm() != nullptr, debug);
    EXPECT_TRUE(s.messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, DebugArgument,
                         ::testing::Values(DebugCase{{"debug"}, true}, DebugCase{{"DEBUG"}, true}, DebugCase{{"DeBuG", "x"}, true},
                                           DebugCase{{}, false}, DebugCase{{"x", "debug"}, false}, DebugCase{{"debugx"}, false},
                                           DebugCase{{"-debug"}, false}));

TEST(Startup, DebugWindowShowsTheFeedOnlyFromTheDefaultInterestTab) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment({"debug"}));
    s.showAndSettle();
    DebugWindow* debug = form.debugForm();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->windowTitle(), QStringLiteral("Debug"));
    ASSERT_NE(form.calcFront(), nullptr);
    QCheckBox* box = form.calcFront()->zamudne()->debugBox();
    EXPECT_TRUE(box->isVisibleTo(&form));
    EXPECT_EQ(form.findChildren<QCheckBox*>(QStringLiteral("ZamDebug")).size(), 1);

    // the calculation front feeds the timeline of the last default-interest calculation: none yet
    box->click();
    EXPECT_TRUE(debug->isVisible());
    EXPECT_EQ(debug->model()->rowCount(), 0);
    EXPECT_EQ(debug->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ODDAT"));
    EXPECT_EQ(debug->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Ind"));
    box->click();
    EXPECT_FALSE(debug->isVisible());

    // a feed, read again by "Refresh"
    int reads = 0;
    form.context().debugFeed = [&] {
        ++reads;
        return DebugTable{{"ODDAT", "Ind"}, {{QDate(2020, 1, 1), QStringLiteral("ZOB")}}, QStringLiteral("timeline")};
    };
    box->click();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(debug->model()->rowCount(), 1);
    EXPECT_EQ(debug->model()->index(0, 0).data().toString(), QStringLiteral("01.01.2020"));
    QTest::mouseClick(debug->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(debug->memo()->toPlainText(), QStringLiteral("timeline"));
    box->click();

    // on another calculation tab the box does nothing
    form.pageIzracuni()->setCurrentIndex(1);
    box->setChecked(false);
    form.pageIzracuni()->setCurrentIndex(1);
    box->click();
    EXPECT_FALSE(debug->isVisible());
    EXPECT_EQ(reads, 2);
}

struct FailureCase {
    const char* name;
    std::function<void(const Installation&)> damage;
    bool databaseError;  // "Database Error :" + message, else the unknown-error text
};

class StartFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartFailure, ReportsOnceAndTheWindowNeverShows) {
    Installation inst;
    GetParam().damage(inst);
    Started s;
    MainWindow& form = s.start(inst.environment());
    ASSERT_EQ(s.messages.messages.size(), 1u) << s.messages.texts().join(" | ").toStdString();
    const QString text = s.messages.messages[0].text;
    if (GetParam().databaseError) EXPECT_TRUE(text.startsWith(QStringLiteral("Database Error :"))) << text.toStdString();
    else EXPECT_EQ(text, QStringLiteral("Unknown or unexpected error has occurred"));
    EXPECT_EQ(s.messages.messages[0].kind, MessageKind::Information);
    EXPECT_TRUE(form.context().state.startFailed);

    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(s.endRequests, 1);
    EXPECT_EQ(s.messages.messages.size(), 1u);
    s.form.reset();  // shutdown after a failed start must not fail again
    EXPECT_EQ(s.messages.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, StartFailure,
    ::testing::Values(FailureCase{"EmptyTom", [](const Installation& i) { execOn(i.sharedDir() / "TOM.dat", "DELETE FROM TOM"); }, false},
                      FailureCase{"TomWithoutEnd", [](const Installation& i) { execOn(i.sharedDir() / "TOM.dat", "UPDATE TOM SET TOM_DO = NULL"); },
                                  false},
                      FailureCase{"ConfigWithoutRecord", [](const Installation& i) { execOn(i.workDir() / "Config.dat", "DELETE FROM Config"); },
                                  false},
                      FailureCase{"NoSharedDirectory", [](const Installation& i) { fs::remove_all(i.sharedDir()); }, true},
                      FailureCase{"NoWorkingDirectory", [](const Installation& i) { fs::remove_all(i.workDir()); }, true},
                      // a shared database on a server, which this build does not open
                      FailureCase{"SharedOnAServer",
                                  [](const Installation& i) { std::ofstream(i.programDir() / "obresti.ini") << "[Baza]\nSkupna=postgresql://ana@srv/obresti\n"; },
                                  true}),
    [](const auto& p) { return std::string(p.param.name); });

// What an interrupted creation leaves: a file of 0 bytes, or an SQLite file without its table.
// Neither holds a row, so start-up makes the table afresh instead of failing on "no such table".
TEST(Startup, TableFilesLeftEmptyByAnInterruptedCreationAreMadeAfresh) {
    Installation inst;
    fs::resize_file(inst.workDir() / "PlaciloZam.dat", 0);
    fs::remove(inst.sharedDir() / "Placila.dat");
    std::ofstream(inst.sharedDir() / "Placila.dat").close();
    execOn(inst.sharedDir() / "Placila.dat", "PRAGMA user_version = 7");  // an SQLite file with a header and no table
    fs::resize_file(inst.sharedDir() / "Krediti.dat", 0);
    Started s;
    MainWindow& form = s.start(inst.environment());
    EXPECT_FALSE(form.context().state.startFailed) << s.messages.texts().join(" | ").toStdString();
    for (const char* t : {"PlaciloZam", "Placila", "Krediti"}) EXPECT_TRUE(form.context().db.isOpen(t)) << t;
    EXPECT_EQ(countRows(inst.sharedDir() / "Placila.dat", "Placila"), 0);
}

TEST(Startup, DamagedTablesAreRepairedByTheFirstInstance) {
    Installation inst;
    {
        std::ofstream garbage(inst.workDir() / "Pripisi.dat", std::ios::binary | std::ios::trunc);
        garbage << std::string(4096, '\x5a');
    }
    execOn(inst.workDir() / "PlaciloZam.dat", "DROP INDEX Datum");
    {
        std::ofstream garbage(inst.sharedDir() / "Krediti.dat", std::ios::binary | std::ios::trunc);
        garbage << "not a table";
    }
    Started s;
    MainWindow& form = s.start(inst.environment());
    // one notice says what was repaired, how much was saved and where the damaged files are
    ASSERT_EQ(s.messages.texts().size(), 1) << s.messages.texts().join(" | ").toStdString();
    const QString notice = s.messages.texts().front();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Ob zagonu so bile popravljene poškodovane tabele."))) << notice.toStdString();
    for (const char* part : {"Tabela Pripisi: rešenih je 0 vrstic, poškodovana datoteka je shranjena kot ",
                             "Tabela Krediti: rešenih je 0 vrstic, poškodovana datoteka je shranjena kot "})
        EXPECT_TRUE(notice.contains(QString::fromUtf8(part))) << part << "\n" << notice.toStdString();
    EXPECT_TRUE(notice.contains(QString::fromStdString((inst.sharedDir() / "Krediti.dat.poskodovana-").string()))) << notice.toStdString();
    const auto& repaired = form.context().report.repairedTables;
    for (const char* t : {"Pripisi", "PlaciloZam", "Krediti"})
        EXPECT_NE(std::find(repaired.begin(), repaired.end(), t), repaired.end()) << t;
    EXPECT_TRUE(indexExists(inst.workDir() / "PlaciloZam.dat", "Datum"));
    EXPECT_TRUE(form.context().db.isOpen("Pripisi"));
    EXPECT_TRUE(form.context().db.isOpen("Krediti"));
}

TEST(Startup, ARepairedTableTellsHowManyRowsWereSavedAndADamagedConfigIsRebuilt) {
    Installation inst;
    // Partnerji with rows and a page overwritten; Config overwritten whole
    execOn(inst.sharedDir() / "Partnerji.dat", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                                 "INSERT INTO Partnerji (KNaziv, Kraj) SELECT 'Partner ' || i || replace(hex(zeroblob(60)), '0', 'x'), 'Kranj' FROM n");
    {
        const auto size = fs::file_size(inst.sharedDir() / "Partnerji.dat");
        std::fstream f(inst.sharedDir() / "Partnerji.dat", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
        f.write(std::string(5 * 4096, '\xA5').data(), 5 * 4096);
    }
    {
        std::ofstream garbage(inst.workDir() / "Config.dat", std::ios::binary | std::ios::trunc);
        garbage << std::string(8192, '\x5a');
    }
    Started s;
    MainWindow& form = s.start(inst.environment());
    ASSERT_FALSE(form.context().state.startFailed) << s.messages.texts().join(" | ").toStdString();
    ASSERT_EQ(s.messages.texts().size(), 1) << s.messages.texts().join(" | ").toStdString();
    const QString notice = s.messages.texts().front();
    const long long saved = countRows(inst.sharedDir() / "Partnerji.dat", "Partnerji");
    EXPECT_GT(saved, 2000);
    EXPECT_LT(saved, 3000);
    const QString savedText = QLocale(QLocale::Slovenian, QLocale::Slovenia).toString(saved);
    EXPECT_TRUE(notice.contains(QStringLiteral("Tabela Partnerji: rešenih je %1 vrstic").arg(savedText)) ||
                notice.contains(QStringLiteral("Tabela Partnerji: rešenih je %1 vrstice").arg(savedText)) ||
                notice.contains(QStringLiteral("Tabela Partnerji: rešenih je %1 vrstici").arg(savedText)) ||
                notice.contains(QStringLiteral("Tabela Partnerji: rešenih je %1 vrstica").arg(savedText)))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Izgubljeni so podatki o našem podjetju"))) << notice.toStdString();
    EXPECT_EQ(countRows(inst.workDir() / "Config.dat", "Config"), 1);
    // the next start has nothing to tell
    s.form.reset();
    Started again;
    again.start(inst.environment());
    EXPECT_TRUE(again.messages.texts().isEmpty()) << again.messages.texts().join(" | ").toStdString();
}

TEST(Startup, ASharedTableAnotherWorkstationHasOpenIsNotRepaired) {
    Installation inst;
    {
        std::ofstream garbage(inst.sharedDir() / "Placila.dat", std::ios::binary | std::ios::trunc);
        garbage << std::string(4096, '\x5a');
    }
    // the other workstation: a process that holds the table open through the store's locks
    test::Process other({STORE_PEER, "hold", inst.sharedDir().string(), "Placila"});
    ASSERT_EQ(other.readLine(), "ready");
    Started s;
    s.start(inst.environment());
    const QString notice = s.messages.texts().join(QStringLiteral(" | "));
    EXPECT_TRUE(notice.contains(QStringLiteral("Tabela Placila je poškodovana, a je ni bilo mogoče popraviti, ker jo uporablja druga delovna postaja.")))
        << notice.toStdString();
    EXPECT_EQ(fs::file_size(inst.sharedDir() / "Placila.dat"), 4096u);
    // once the other workstation is gone, the next start repairs it
    other.kill();
    s.form.reset();
    Started again;
    again.start(inst.environment());
    EXPECT_TRUE(again.messages.texts().join(QStringLiteral(" | ")).contains(QStringLiteral("Tabela Placila: rešenih je 0 vrstic")))
        << again.messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(again.form->context().state.startFailed);
}

// A folder where a shared table file should be (as a share's permissions would also do): not
// damage. Start-up stops with a message that names the file and the cause, and nothing is
// rebuilt for the other workstations.
TEST(Startup, ATableFileThatCannotBeOpenedStopsStartUpAndIsNeverRebuilt) {
    Installation inst;
    const fs::path partners = inst.sharedDir() / "Partnerji.dat";
    fs::rename(partners, inst.root() / "Partnerji.stran");
    fs::create_directory(partners);
    Started s;
    MainWindow& form = s.start(inst.environment());
    EXPECT_TRUE(form.context().state.startFailed);
    const QString shown = s.messages.texts().join(QStringLiteral(" | "));
    EXPECT_TRUE(shown.contains(QString::fromStdString("Na mestu datoteke " + partners.string() + " je mapa"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("popravljene"))) << shown.toStdString();
    EXPECT_TRUE(fs::is_directory(partners));
    for (const auto& e : fs::directory_iterator(inst.sharedDir())) EXPECT_EQ(e.path().filename().string().find("Partnerji.dat."), std::string::npos);
}
