#include "AppFixture.h"

#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"
#include "PgCluster.h"
#include "records/Installation.h"
#include "store/ServerDatabase.h"
#include "store/SharedCopy.h"

#include <QApplication>
#include <QTest>

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orv::apptest {

void ensureApp() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);  // lives as long as the test program
}

ui::Answer RecordingMessages::show(const ui::Message& message) {
    messages.push_back(message);
    if (!answers.empty()) {
        const ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return ui::answersOf(message.buttons).back();
}

QStringList RecordingMessages::texts() const {
    QStringList r;
    for (const auto& m : messages) r << m.text;
    return r;
}

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The provisioned installation, made once per test program and copied for every test.
const fs::path& templateInstallation() {
    static test::TempDir dir;
    static bool made = false;
    if (!made) {
        records::provisionInstallation(dir.path() / "station" / "Database" / "Delovna", dir.path() / "program" / "Database" / "Skupna",
                                       OBRESTI_DATA_DIR);
        fs::create_directories(dir.path() / "program" / "Izpisi");
        fs::create_directories(dir.path() / "program" / "Help");
        made = true;
    }
    return dir.path();
}

}  // namespace

Date ratesValidUntilOfData() {
    // TOM.csv: the last data line ends the last period; its end date is the second field.
    std::istringstream in(readAll(fs::path(OBRESTI_DATA_DIR) / "rates" / "TOM.csv"));
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') last = line;
    const auto sep = last.find(';');
    const auto sep2 = last.find(';', sep + 1);
    const auto d = Date::parse(last.substr(sep + 1, sep2 - sep - 1));
    if (!d) throw std::runtime_error("TOM.csv: no end date in " + last);
    return *d;
}

DateTime osvezenoOfData() {
    std::string text = readAll(fs::path(OBRESTI_DATA_DIR) / "rates" / "OSVEZENO");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const auto t = DateTime::parse(text);
    if (!t) throw std::runtime_error("OSVEZENO: " + text);
    return *t;
}

std::string backendName(Backend b) { return b == Backend::Server ? "Server" : "Folder"; }

std::string serverUnavailableReason() {
    test::PgCluster& c = test::processCluster();
    return c.available() ? std::string() : c.reason();
}

Installation::Installation(Backend backend) {
    fs::copy(templateInstallation(), root_.path(), fs::copy_options::recursive);
    if (backend == Backend::Folder) return;
    if (!serverUnavailableReason().empty()) throw std::runtime_error(serverUnavailableReason());
    address_ = test::newClusterDatabase("okno", [](const std::string& cluster, const std::string& sql) {
        store::ServerDatabase::connect(cluster)->exec(sql);
    });
    {
        auto folder = store::Database::open(sharedDir(), store::DatabaseKind::Shared);
        auto server = store::Database::openServer(address_);
        store::copySharedDatabase(*folder, *server);
    }
    fs::remove_all(sharedDir());
    std::ofstream(programDir() / "obresti.ini") << "[Baza]\nSkupna=" << address_ << "\n";
}

std::unique_ptr<store::Database> Installation::openShared() const {
    return onServer() ? store::Database::openServer(address_) : store::Database::open(sharedDir(), store::DatabaseKind::Shared);
}

fs::path Installation::provisionSharedAt(const fs::path& base) const {
    const fs::path shared = base / "Skupna";
    fs::create_directories(shared);
    fs::copy(sharedDir(), shared, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return shared;
}

app::AppEnvironment Installation::environment(const QStringList& arguments) const { return {programDir(), stationDir(), arguments}; }

app::MainWindow& Started::start(const app::AppEnvironment& env) {
    ensureApp();
    form = std::make_unique<app::MainWindow>(clock, *settings, messages, env);
    form->endApplication = [this] { ++endRequests; };
    form->InitApplication();
    return *form;
}

void Started::showAndSettle() {
    bool shown = false;
    QObject::connect(form.get(), &app::MainWindow::formShown, [&] { shown = true; });
    form->show();
    if (form->context().state.startFailed) return;
    (void)QTest::qWaitFor([&] { return shown; }, 5000);
}

namespace {

struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) throw std::runtime_error("open " + file.string());
        sqlite3_busy_timeout(db, 5000);
    }
    ~Raw() { sqlite3_close(db); }
    long long scalar(const std::string& sql, const std::string& bind = {}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        if (!bind.empty()) sqlite3_bind_text(st, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }
};

}  // namespace

long long countRows(const fs::path& tableFile, const std::string& table) { return Raw(tableFile).scalar("SELECT count(*) FROM \"" + table + "\""); }

bool indexExists(const fs::path& tableFile, const std::string& index) {
    return Raw(tableFile).scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name = ?1 COLLATE NOCASE", index) > 0;
}

void execOn(const fs::path& tableFile, const std::string& sql) {
    Raw r(tableFile);
    char* err = nullptr;
    if (sqlite3_exec(r.db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(m);
    }
}

void typeNumber(ui::NumberEdit* e, const QString& text) {
    e->setText(text);
    e->accept();
}

void typeDate(ui::DateField* f, const QString& text) {
    f->lineEdit()->setText(text);
    f->accept();
}

}  // namespace orv::apptest
