// Where the shared data is, the move of an older installation's shared tables into it, and
// two instances of the program on one shared directory.
#include "AppFixture.h"

#include "app/ShranjenoPage.h"

#include "Process.h"
#include "app/Startup.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

namespace {

// The per-user and the machine-wide settings as two INI files.
struct SettingsFiles {
    explicit SettingsFiles(const fs::path& dir) : user(dir / "user.conf"), machine(dir / "machine.conf") {}
    void set(const fs::path& file, const QString& key, const QString& value) {
        QSettings s(QString::fromStdString(file.string()), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("PARAMS"));
        s.setValue(key, value);
        s.endGroup();
        s.sync();
    }
    std::unique_ptr<QSettingsStore> store() const {
        return QSettingsStore::iniFiles(QString::fromStdString(user.string()), QString::fromStdString(machine.string()));
    }
    fs::path user, machine;
};

bool hasPartner(store::DataSet& partners, const std::string& name) {
    for (partners.first(); !partners.eof(); partners.next())
        if (partners.field("KNaziv").asText() == name) return true;
    return false;
}

void addPartnerTo(const fs::path& sharedDir, const std::string& name) {
    auto db = store::Database::open(sharedDir, store::DatabaseKind::Shared);
    db->insert("Partnerji", {{"KNaziv", name}});
}

}  // namespace

struct ScopeCase {
    const char* name;
    std::optional<QString> user, machine;  // MrezniDir; "" puts the group in place without the value
    bool debug;
    const char* expected;  // relative to the test's root, or absolute when it starts with '/'
    bool read;
};

class SharedBase : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(SharedBase, PerUserThenMachineWideNeverInDebugMode) {
    test::TempDir dir;
    SettingsFiles files(dir.path());
    const ScopeCase& c = GetParam();
    auto put = [&](const fs::path& file, const std::optional<QString>& value) {
        if (!value) return;
        if (value->isEmpty()) files.set(file, QStringLiteral("Drugo"), QStringLiteral("x"));
        else files.set(file, QStringLiteral("MrezniDir"), value->startsWith('/') ? *value : QString::fromStdString((dir.path() / value->toStdString()).string()));
    };
    put(files.user, c.user);
    put(files.machine, c.machine);
    ensureApp();
    auto store = files.store();
    AppState state;
    state.debugMode = c.debug;
    const AppEnvironment env{dir.path() / "program", dir.path() / "station", {}};
    EXPECT_EQ(resolveSharedDir(state, env, *store), c.read);
    const std::string expected = c.expected;
    EXPECT_EQ(state.sharedDir, expected.front() == '/' ? fs::path(expected) : dir.path() / expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, SharedBase,
    ::testing::Values(ScopeCase{"Nothing", {}, {}, false, "program/Database/Skupna", false},
                      ScopeCase{"User", QStringLiteral("mreza_u"), {}, false, "mreza_u/Skupna", true},
                      ScopeCase{"Machine", {}, QStringLiteral("mreza_m"), false, "mreza_m/Skupna", true},
                      ScopeCase{"UserBeforeMachine", QStringLiteral("mreza_u"), QStringLiteral("mreza_m"), false, "mreza_u/Skupna", true},
                      ScopeCase{"UserGroupWithoutValue", QStringLiteral(""), QStringLiteral("mreza_m"), false, "/Skupna", true},
                      ScopeCase{"TrailingSeparator", QStringLiteral("mreza_u/"), {}, false, "mreza_u/Skupna", true},
                      ScopeCase{"DebugIgnoresUser", QStringLiteral("mreza_u"), QStringLiteral("mreza_m"), true, "program/Database/Skupna", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SharedData, MrezniDirOfTheMachineIsUsedWhenTheUserHasNone) {
    Installation inst;
    const fs::path net = inst.provisionSharedAt(inst.root() / "omrezje");
    addPartnerTo(net, "Na omrežju");
    SettingsFiles files(inst.root());
    files.set(files.machine, QStringLiteral("MrezniDir"), QString::fromStdString((inst.root() / "omrezje").string()));
    ensureApp();
    auto store = files.store();
    Started s;
    s.settings = store.get();
    MainWindow& form = s.start(inst.environment());
    ASSERT_TRUE(s.messages.messages.empty()) << s.messages.texts().join(" | ").toStdString();
    EXPECT_EQ(form.context().state.sharedDir, net);
    EXPECT_TRUE(form.windowTitle().endsWith(QString::fromStdString(net.string()) + QStringLiteral("/)")));
    EXPECT_TRUE(hasPartner(form.context().db.table("Partnerji"), "Na omrežju"));
    EXPECT_FALSE(form.context().report.moveRan);  // a setting was read and no older data lies in WorkDir
    s.form.reset();

    // the same in debug mode: the setting is not read, the shared data beside the program is used
    Started d;
    d.settings = store.get();
    MainWindow& debugForm = d.start(inst.environment({"debug"}));
    EXPECT_EQ(debugForm.context().state.sharedDir, inst.sharedDir());
    EXPECT_FALSE(hasPartner(debugForm.context().db.table("Partnerji"), "Na omrežju"));
    EXPECT_TRUE(debugForm.context().report.moveRan);
}

TEST(SharedData, OlderSharedTablesMoveFromWorkDirOnceOverwritingTheShared) {
    Installation inst;
    const fs::path net = inst.provisionSharedAt(inst.root() / "omrezje");
    addPartnerTo(net, "Novejši na omrežju");
    // an older installation kept the shared tables in the working directory (names in any case)
    const fs::path older = inst.root() / "starejsa";
    {
        auto db = store::Database::open(older, store::DatabaseKind::Shared, true);
        db->insert("Partnerji", {{"KNaziv", "Stara stranka"}});
        db->insert("Izracuni", {{"Naziv", "Star izračun"}});
    }
    fs::copy_file(older / "Partnerji.dat", inst.workDir() / "PARTNERJI.DAT");
    fs::copy_file(older / "Izracuni.dat", inst.workDir() / "Izracuni.dat");
    fs::copy_file(older / "Krediti.dat", inst.workDir() / "krediti.dat");
    SettingsFiles files(inst.root());
    files.set(files.user, QStringLiteral("MrezniDir"), QString::fromStdString((inst.root() / "omrezje").string()));
    ensureApp();
    auto store = files.store();

    Started first;
    first.settings = store.get();
    MainWindow& form = first.start(inst.environment());
    ASSERT_TRUE(first.messages.messages.empty()) << first.messages.texts().join(" | ").toStdString();
    const StartupReport& report = form.context().report;
    EXPECT_TRUE(report.moveRan);
    EXPECT_EQ(report.movedFiles, (std::vector<std::string>{"Izracuni.dat", "Krediti.dat", "Partnerji.dat"}));
    EXPECT_TRUE(report.moveError.empty());
    for (const char* f : {"PARTNERJI.DAT", "Izracuni.dat", "krediti.dat"}) EXPECT_FALSE(fs::exists(inst.workDir() / f)) << f;
    // the moved file replaced the shared one of the same name; no second file differing in case
    EXPECT_TRUE(fs::exists(net / "Partnerji.dat"));
    EXPECT_FALSE(fs::exists(net / "PARTNERJI.DAT"));
    store::DataSet& partners = form.context().db.table("Partnerji");
    EXPECT_TRUE(hasPartner(partners, "Stara stranka"));
    EXPECT_FALSE(hasPartner(partners, "Novejši na omrežju"));
    EXPECT_EQ(form.context().db.table("Izracuni").recordCount(), 1);
    first.form.reset();

    Started second;
    second.settings = store.get();
    MainWindow& again = second.start(inst.environment());
    ASSERT_TRUE(second.messages.messages.empty());
    EXPECT_FALSE(again.context().report.moveRan);
    EXPECT_TRUE(again.context().report.movedFiles.empty());
    EXPECT_TRUE(hasPartner(again.context().db.table("Partnerji"), "Stara stranka"));
}

TEST(SharedData, ASecondInstanceLeavesMaintenanceToTheFirstAndBothWork) {
    Installation inst;
    const fs::path control = inst.root() / "control";
    const fs::path otherStation = inst.root() / "station2";
    fs::create_directories(control);
    fs::copy(inst.stationDir(), otherStation, fs::copy_options::recursive);

    test::Process peer({APP_PEER, inst.programDir().string(), otherStation.string(), control.string()});
    ASSERT_EQ(peer.readLine(20000), "started first=1 failed=0");
    ASSERT_EQ(peer.readLine(20000), "ready");

    // a shared index goes missing while the first instance runs
    execOn(inst.sharedDir() / "Partnerji.dat", "DROP INDEX KNaziv");

    Started s;
    MainWindow& form = s.start(inst.environment());
    ASSERT_TRUE(s.messages.messages.empty()) << s.messages.texts().join(" | ").toStdString();
    EXPECT_FALSE(form.context().report.firstInstance);
    EXPECT_FALSE(form.context().report.sharedIndexesCreated);
    EXPECT_TRUE(form.context().report.repairedTables.empty());
    EXPECT_FALSE(indexExists(inst.sharedDir() / "Partnerji.dat", "KNaziv"));
    s.showAndSettle();
    EXPECT_TRUE(form.isVisible());

    // both work on the shared tables
    std::ofstream(control / "insert").close();
    ASSERT_EQ(peer.readLine(20000), "inserted");
    store::DataSet& partners = form.context().db.table("Partnerji");
    partners.refresh();
    EXPECT_TRUE(hasPartner(partners, "Iz drugega procesa"));
    partners.append();
    partners.setField("KNaziv", "Iz prvega procesa");
    EXPECT_TRUE(partners.post());
    EXPECT_EQ(countRows(inst.sharedDir() / "Partnerji.dat", "Partnerji"), partners.recordCount());

    std::ofstream(control / "quit").close();
    ASSERT_EQ(peer.readLine(20000), "closed");
    EXPECT_EQ(peer.wait(), 0);
    s.form.reset();

    // the next instance to start alone maintains the shared tables again
    Started third;
    MainWindow& alone = third.start(inst.environment());
    EXPECT_TRUE(alone.context().report.firstInstance);
    EXPECT_TRUE(indexExists(inst.sharedDir() / "Partnerji.dat", "KNaziv"));
}

TEST(SharedData, ShowingAPageReadsItsSharedTableAgain) {
    Installation inst;
    Started s;
    MainWindow& form = s.start(inst.environment());
    s.showAndSettle();
    app::SavedListModel& saved = *form.shranjenoPage()->listModel();
    store::DataSet& loans = form.context().db.table("Krediti");
    const size_t savedBefore = saved.calculationRows().size();
    const int loansBefore = loans.recordCount();
    {
        // another workstation saves a calculation and a loan
        auto other = store::Database::open(inst.sharedDir(), store::DatabaseKind::Shared);
        other->insert("Izracuni", {{"Naziv", "Z druge postaje"}});
        other->insert("Krediti", {{"Znesek", 1000.0}, {"Valid", true}});
    }
    form.pageCont()->setCurrentIndex(2);  // Nastavitve: nothing is read
    EXPECT_EQ(saved.calculationRows().size(), savedBefore);
    form.pageCont()->setCurrentIndex(1);  // Shranjeno
    EXPECT_EQ(saved.calculationRows().size(), savedBefore + 1);
    EXPECT_EQ(loans.recordCount(), loansBefore);
    form.pageCont()->setCurrentIndex(0);  // Izračuni on "Zamudne obresti": loans are not read
    EXPECT_EQ(loans.recordCount(), loansBefore);
    form.pageIzracuni()->setCurrentIndex(2);
    form.pageCont()->setCurrentIndex(1);
    form.pageCont()->setCurrentIndex(0);  // Izračuni on "Amortizacijski načrti"
    EXPECT_EQ(loans.recordCount(), loansBefore + 1);
    EXPECT_EQ(form.context().state.activeCalcTab, 2);
}
