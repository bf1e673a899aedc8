// The steps of start-up that need no window, each callable on its own, and the texts of its
// error path and of shutdown. MainWindow::InitApplication runs them in order.
#pragma once

#include "app/AppState.h"
#include "app/Databases.h"
#include "app/SettingsStore.h"
#include "platform/Locations.h"
#include "core/Date.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::app {

// What start-up reads from its surroundings.
struct AppEnvironment {
    std::filesystem::path programDir;  // ProgramDir
    std::filesystem::path currentDir;  // the process's current directory
    QStringList arguments;             // the command line without the program name

    // Where the data, the manual, obresti.ini and the databases are for a program in programDir.
    platform::Locations places() const;
};

// What start-up did, for the debug window and for tests.
struct StartupReport {
    bool sharedSettingRead = false;  // MrezniDir was read from the settings store
    bool moveRan = false;            // the move of older shared files ran
    std::vector<std::string> movedFiles;
    std::string moveError;  // not shown to the user
    std::vector<std::string> repairedTables;
    std::vector<store::RepairResult> repairs;    // what each repair did
    std::vector<std::string> repairsRefused;     // shared tables another workstation had open
    bool configRecreated = false;                // Config could not be saved and holds the defaults
    bool firstInstance = false;  // semaphore 1 was taken
    bool sharedIndexesCreated = false;
};

namespace texts {
inline constexpr const char* GridGrouping = "Za združitev zapisov na to mesto povlecite naslov izbranega stolpca";
inline constexpr const char* DatabaseError = "Database Error :";
inline constexpr const char* UnknownError = "Unknown or unexpected error has occurred";
inline constexpr const char* RatesStale = "Obrestne mere osvežite ročno!";
inline constexpr const char* SemaforDenied = "Ne morem odpreti tabelo Semafor.dat";
inline constexpr const char* UnknownEngineError = "Unknown or unexpected database engine error ";
inline constexpr const char* LastRefreshed = "Zadnjič osveženo: ";
inline constexpr const char* DebugSuffix = " DEBUG";
inline constexpr const char* RateDataPath = "/Downloads/UpdateObresti/Data/";
}  // namespace texts

// "Orvena-Rudivud 4.7.1"
QString versionText();

// The rate download address: https://<host>/Downloads/UpdateObresti/Data/ with the host from the settings
// (DownloadHost); empty when the installation names no host.
QString downloadBaseUrl(const SettingsStore& settings);

// WorkDir: Database/Delovna under the current directory (a source build) or under the user's
// data folder (an installed program), absolute.
void resolveWorkDir(AppState& state, const AppEnvironment& env);
// SharedDir under the default base (ProgramDir/Database, or the user's data folder's Database
// when installed) or under MrezniDir (never read in debug
// mode). Returns whether the setting was read (an empty value counts as read).
bool resolveSharedDir(AppState& state, const AppEnvironment& env, const SettingsStore& settings);
// Beside WorkDir, when the shared database is on a server: the news and version files.
inline constexpr const char* ServerFilesFolder = "Streznik";
// [Baza] Skupna of obresti.ini: a server's address there puts the shared database on that
// server (state.sharedServer), and sharedDir becomes this workstation's own folder for the
// files that come with the rates (news, version), beside WorkDir. Any other value stops the
// start with the reason (StoreError) before a folder is used. Never read in debug mode, as
// MrezniDir is not. Returns whether a server is named.
bool resolveSharedServer(AppState& state, const AppEnvironment& env);
// The text appended to the window caption.
QString sharedDirCaption(const AppState& state);
// Moves the shared tables of an older installation from WorkDir to SharedDir when no
// setting was read, in debug mode, or when WorkDir holds Izracuni.dat.
void moveOlderSharedFiles(const AppState& state, bool settingRead, StartupReport& report);
// The first start of an installed program on this account (no working database yet): both
// databases and the user's report project are made as obresti-cli init makes them, and init's
// lines are returned to be shown. Nothing at any later start, nor in a source build (run.sh
// runs init). The folder MrezniDir names must exist (its Skupna is made): an unmounted share is
// not replaced by an empty database of this workstation. A server must already hold the whole
// shared database (obresti-cli init or migrate-shared makes it); only empty tables are filled.
std::optional<QString> provisionFirstStart(const AppState& state, bool sharedSettingRead);
// Opens LocalObresti and verifies (repairing when needed) its tables in order.
void verifyWorkingTables(AppDatabases& dbs, const AppState& state, StartupReport& report);
// Opens MrezaObresti (a folder, or the server, which must hold the whole shared database) and
// creates Semafor when it is missing.
void createSemaforTable(AppDatabases& dbs, const AppState& state);
// With the lock settings lowered to one attempt of 1 ms, opens Semafor and tries
// semaphore 1; the instance that takes it creates the shared indexes and verifies (repairing
// when needed) the shared tables. The settings are restored afterwards.
void takeFirstInstanceDuties(AppDatabases& dbs, StartupReport& report);
// Opens every table the pages use.
void openTables(AppDatabases& dbs);
// Empties the result table ("Delete from Obracun"): results are never kept between runs.
void emptyResultTable(AppDatabases& dbs, AppState& state);
// The one notice after a start-up that repaired anything: which tables, how many rows were
// saved, where each damaged original is kept, what could not be repaired and which settings
// were lost. Nothing when there was nothing to tell.
std::optional<QString> repairNoticeText(const StartupReport& report);

// RatesValidUntil: TOM_DO of the last TOM row (throws a non-database error when there is none).
Date readRatesValidUntil(AppDatabases& dbs);
// The label of the last refresh: "Zadnjič osveženo: " + Config.Osvezeno (throws a non-database error when missing).
QString lastRefreshedText(AppDatabases& dbs);

// After start-up failed on a database error that names a table whose file is in SharedDir: the
// shared indexes are created once more (a missing index is a common cause), quietly.
void recreateSharedIndexesAfter(std::exception_ptr error, const AppState& state);
// The text shown when opening the databases and tables failed.
QString startupErrorText(std::exception_ptr error);

// The stale-rates rule of the first showing: today is later than RatesValidUntil.
bool ratesStale(Date today, const std::optional<Date>& ratesValidUntil);

// Shutdown: releases semaphore 1 when Semafor is open; the text to show when that fails.
std::optional<QString> releaseSemaphore(AppDatabases& dbs);
QString semaphoreReleaseErrorText(std::exception_ptr error);

}  // namespace orv::app
