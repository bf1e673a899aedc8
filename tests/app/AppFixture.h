// What the application tests share: one QApplication for the test program, a provisioned
// installation in a temporary directory (real table files), a message recorder and a window
// built on them.
#pragma once

#include "TempDir.h"
#include "app/MainWindowWidget.h"
#include "ui/MessageService.h"
#include "app/SettingsStore.h"
#include "core/Clock.h"
#include "store/Database.h"

#include <QStringList>
#include <QTabWidget>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv::ui {
class NumberEdit;
class DateField;
}  // namespace orv::ui

namespace orv::apptest {

namespace fs = std::filesystem;

// The QApplication of the test program (offscreen), made on first use.
void ensureApp();

// Records every message and answers from a queue (No / Cancel when it runs dry).
class RecordingMessages final : public ui::MessageService {
public:
    ui::Answer show(const ui::Message& message) override;
    std::vector<ui::Message> messages;
    std::deque<ui::Answer> answers;
    QStringList texts() const;
};

// The last TOM row of the installation data ends on this day.
Date ratesValidUntilOfData();
// Config.Osvezeno of the installation data.
DateTime osvezenoOfData();

// Where the installation's shared database is: the folder Database/Skupna, or a database of its
// own on the test process's PostgreSQL cluster, named in ProgramDir/obresti.ini.
enum class Backend { Folder, Server };
std::string backendName(Backend b);
// Why a server installation cannot be made on this machine (no cluster); empty when it can.
std::string serverUnavailableReason();

// An installation: ProgramDir with Database/Skupna, and a workstation directory (the process's
// current directory) with Database/Delovna. Filled from the repository's data directory. On a
// server the shared tables are moved there and the folder is gone, so nothing reads it unnoticed.
class Installation {
public:
    explicit Installation(Backend backend = Backend::Folder);
    bool onServer() const { return !address_.empty(); }
    const std::string& serverAddress() const { return address_; }
    // The shared database as --shared names it: the folder, or the server's address.
    std::string sharedLocation() const { return onServer() ? address_ : sharedDir().string(); }
    // Another workstation's connection to the shared database, wherever it is.
    std::unique_ptr<store::Database> openShared() const;
    fs::path programDir() const { return root_.path() / "program"; }
    fs::path stationDir() const { return root_.path() / "station"; }
    fs::path sharedDir() const { return programDir() / "Database" / "Skupna"; }
    fs::path workDir() const { return stationDir() / "Database" / "Delovna"; }
    fs::path root() const { return root_.path(); }
    // A shared database at another place (as a network directory named by MrezniDir).
    fs::path provisionSharedAt(const fs::path& base) const;
    app::AppEnvironment environment(const QStringList& arguments = {}) const;

private:
    test::TempDir root_;
    std::string address_;
};

// A window over an installation, with replaceable clock, settings and messages.
struct Started {
    FixedClock clock{DateTime{ratesValidUntilOfData(), 12 * 3600}};
    app::NoSettings noSettings;
    const app::SettingsStore* settings = &noSettings;
    RecordingMessages messages;
    int endRequests = 0;
    std::unique_ptr<app::MainWindow> form;

    // Builds the window and runs InitApplication.
    app::MainWindow& start(const app::AppEnvironment& env);
    // Shows the window and lets the first-show checks run.
    void showAndSettle();
};

// Rows of a table file read straight from disk (not through the program).
long long countRows(const fs::path& tableFile, const std::string& table);
bool indexExists(const fs::path& tableFile, const std::string& index);
void execOn(const fs::path& tableFile, const std::string& sql);

// A value typed into a field of an interest tab and confirmed, as Enter does.
void typeNumber(ui::NumberEdit* e, const QString& text);
void typeDate(ui::DateField* f, const QString& text);

}  // namespace orv::apptest
