#include "app/Startup.h"

#include "app/FileLists.h"
#include "records/Installation.h"
#include "core/Constants.h"
#include "core/Count.h"
#include "platform/IniFile.h"
#include "store/SharedLocation.h"
#include "store/StoreError.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace orv::app {

namespace {

// Absolute against base, "." and ".." and doubled separators removed, no trailing separator.
fs::path normalDir(const fs::path& p, const fs::path& base) {
    fs::path r = (p.is_absolute() ? p : base / p).lexically_normal();
    if (r.has_parent_path() && r.filename().empty()) r = r.parent_path();
    return r;
}

// The shared database on a server: every table there, opened (nothing is made on the server).
std::unique_ptr<store::Database> openSharedServer(const std::string& address) {
    if (const auto why = store::incompleteServerText(address)) throw store::StoreError(store::ErrorCode::General, *why);
    return store::Database::openServer(address);
}

void verifyAndRepair(store::Database& db, const std::string& table, StartupReport& report) {
    if (db.onServer()) {
        // The server keeps its own files sound; a table that differs from what the program
        // expects (changed by hand, an older schema) is named, never rebuilt from here.
        const store::VerifyReport found = db.verify(table);
        if (!found.ok)
            throw store::StoreError(store::ErrorCode::General,
                                    "Tabela " + table + " v skupni bazi na strežniku ni taka, kot jo program pričakuje: " + found.problem +
                                        ". Preverite jo z obresti-cli verify.",
                                    table);
        return;
    }
    const store::RepairAttempt a = store::verifyAndRepair(db, table);
    // A table file this workstation may not read is not damaged: start-up stops and names it,
    // rather than rebuilding it empty for every workstation.
    if (a.found.inaccessible) throw store::StoreError(store::ErrorCode::AccessDenied, a.found.problem, table);
    if (a.inUseElsewhere) report.repairsRefused.push_back(table);
    if (!a.done) return;
    report.repairs.push_back(*a.done);
    report.repairedTables.push_back(table);
}

// "1 vrstica", "2 vrstici", "1.234 vrstic"
QString rowsText(std::int64_t n) { return QString::fromStdString(countText(n, Rows)); }

}  // namespace

std::optional<QString> repairNoticeText(const StartupReport& report) {
    QStringList lines;
    for (const store::RepairResult& r : report.repairs) {
        const QString table = QString::fromStdString(r.table);
        if (r.kind == store::RepairResult::Rebuilt) {
            lines << QStringLiteral("Tabela %1: rešenih je %2, poškodovana datoteka je shranjena kot %3.")
                         .arg(table, rowsText(r.rowsSaved), QString::fromStdString(r.keptFile.string()));
            if (r.rowsDoubtful > 0) lines.last() += QStringLiteral(" ") + QString::fromStdString(store::doubtfulRowsText(r.rowsDoubtful));
        }
        else if (r.kind == store::RepairResult::Created)
            lines << QStringLiteral("Tabela %1 je manjkala in je ustvarjena na novo (prazna).").arg(table);
    }
    for (const std::string& t : report.repairsRefused)
        lines << QStringLiteral("Tabela %1 je poškodovana, a je ni bilo mogoče popraviti, ker jo uporablja druga delovna postaja. "
                                "Zaprite program na vseh postajah in ga znova zaženite.")
                     .arg(QString::fromStdString(t));
    if (report.configRecreated)
        lines << QStringLiteral("Nastavitev programa ni bilo mogoče rešiti, zato veljajo privzete. Izgubljeni so podatki o našem podjetju "
                                "(naziv, naslov, kraj, davčna številka, račun), nastavitve posredniškega strežnika ter samodejnega "
                                "osveževanja in posodabljanja. Vnesite jih znova (Nastavitve, O našem podjetju  I  Obrestne mere) "
                                "in obrestne mere osvežite.");
    if (lines.isEmpty()) return std::nullopt;
    return QStringLiteral("Ob zagonu so bile popravljene poškodovane tabele.\r\r") + lines.join(QStringLiteral("\r"));
}

QString versionText() { return QString::fromUtf8(AppName) + QLatin1Char(' ') + QString::fromUtf8(AppVersion); }

QString downloadBaseUrl(const SettingsStore& settings) {
    const QString host = settings.read(QLatin1String(DownloadHostKey)).value_or(QString()).trimmed();
    if (host.isEmpty()) return {};
    return QLatin1String("https://") + host + QString::fromUtf8(texts::RateDataPath);
}

platform::Locations AppEnvironment::places() const { return platform::locateThisProgram(programDir, currentDir); }

void resolveWorkDir(AppState& state, const AppEnvironment& env) { state.workDir = normalDir(env.places().workDir, env.currentDir); }

bool resolveSharedDir(AppState& state, const AppEnvironment& env, const SettingsStore& settings) {
    std::string base = dirText(env.places().sharedBase);
    bool read = false;
    if (!state.debugMode) {
        if (const auto value = settings.read(QLatin1String(MrezniDirKey))) {
            base = value->toStdString();
            read = true;
        }
    }
    state.sharedDir = normalDir(fs::path(base + "/Skupna/"), env.currentDir);
    return read;
}

bool resolveSharedServer(AppState& state, const AppEnvironment& env) {
    state.sharedServer.clear();
    if (state.debugMode) return false;  // debug mode keeps the shared database beside the program's data
    const auto ini = platform::IniFile::read(env.places().settingsFile());
    if (!ini) return false;
    const auto server = store::sharedServerSetting(ini->value(store::SharedSettingSection, store::SharedSettingKey));
    if (!server) return false;
    state.sharedServer = *server;
    state.sharedDir = state.workDir.parent_path() / ServerFilesFolder;
    return true;
}

QString sharedDirCaption(const AppState& state) {
    if (!state.sharedServer.empty())
        return QStringLiteral("   (Skupni podatki so na strežniku ") + QString::fromStdString(store::addressWithoutPassword(state.sharedServer)) +
               QLatin1Char(')');
    return QStringLiteral("   (Skupni podatki so na ") + dirQText(state.sharedDir) + QLatin1Char(')');
}

void moveOlderSharedFiles(const AppState& state, bool settingRead, StartupReport& report) {
    if (!state.sharedServer.empty()) return;  // table files have no place on a server; migrate-shared moves a folder
    const bool olderData = !store::findFileNoCase(state.workDir, "Izracuni.dat").empty();
    if (settingRead && !state.debugMode && !olderData) return;
    report.moveRan = true;
    std::string error;
    if (!CopyFileList(state.workDir, state.sharedDir, true, error, state.sharedTableFiles, &report.movedFiles)) report.moveError = error;
}

std::optional<QString> provisionFirstStart(const AppState& state, bool sharedSettingRead) {
    if (!state.places.installed || records::hasWorkingDatabase(state.workDir)) return std::nullopt;
    std::vector<std::string> done;
    if (!state.sharedServer.empty()) {
        done = records::installAndDescribe(state.workDir, *openSharedServer(state.sharedServer), "strežnik " + store::addressWithoutPassword(state.sharedServer),
                                           state.places.dataDir, state.places.userDir);
    } else {
        std::error_code ec;
        // The folder MrezniDir names (the mount) must be there; its Skupna is made when missing.
        const fs::path base = state.sharedDir.parent_path();
        if (sharedSettingRead && !fs::is_directory(base, ec))
            throw store::StoreError(store::ErrorCode::General,
                                    "Mape " + dirText(base) + " (nastavitev MrezniDir) ni. Priključite omrežno mapo ali popravite nastavitev.");
        done = records::installAndDescribe(state.workDir, state.sharedDir, state.places.dataDir, state.places.userDir);
    }
    QStringList lines;
    for (const std::string& line : done) lines << QString::fromStdString(line);
    return QStringLiteral("Program je pripravil podatke za prvo uporabo.\r\r") + lines.join(QStringLiteral("\r"));
}

void verifyWorkingTables(AppDatabases& dbs, const AppState& state, StartupReport& report) {
    dbs.local = store::Database::open(state.workDir, store::DatabaseKind::Working);
    store::Database& work = *dbs.local;
    // The settings record first: without it nothing starts. A file that cannot be read is
    // rebuilt like any table; when its one record is lost too, the defaults take its place
    // and the user is told what to enter again.
    if (work.isDamaged("Config") || !work.verify("Config").ok) {
        verifyAndRepair(work, "Config", report);
        if (!records::hasConfig(work)) {
            records::insertDefaultConfig(work, DateTime{Date::fromYmd(2000, 1, 1), 0});
            report.configRecreated = true;
        }
    }
    for (const std::string& t : VerifiedWorkingTables()) verifyAndRepair(work, t, report);
}

void createSemaforTable(AppDatabases& dbs, const AppState& state) {
    if (!state.sharedServer.empty()) {
        dbs.shared = openSharedServer(state.sharedServer);
        std::error_code ec;
        fs::create_directories(state.sharedDir, ec);  // the news and version files
    } else {
        dbs.shared = store::Database::open(state.sharedDir, store::DatabaseKind::Shared);
    }
    dbs.shared->createTable("Semafor");
}

void takeFirstInstanceDuties(AppDatabases& dbs, StartupReport& report) {
    store::Database& shared = *dbs.shared;
    const store::SessionSettings saved = shared.session();
    struct Restore {
        store::Database& db;
        store::SessionSettings settings;
        ~Restore() { db.session() = settings; }
    } restore{shared, saved};
    shared.session().lockRetryCount = 1;
    shared.session().lockWaitMs = 1;
    dbs.open("Semafor");
    dbs.semaphoreHeld = shared.lockSemaphore(1);
    report.firstInstance = dbs.semaphoreHeld;
    if (!dbs.semaphoreHeld) return;
    shared.createSharedIndexes();
    report.sharedIndexesCreated = true;
    for (const std::string& t : VerifiedSharedTables()) verifyAndRepair(shared, t, report);
}

void openTables(AppDatabases& dbs) {
    for (const std::string& t : OpenedTables()) dbs.open(t);
}

void emptyResultTable(AppDatabases& dbs, AppState& state) {
    state.resultsCleared = true;
    dbs.local->exec("Delete from Obracun");
}

Date readRatesValidUntil(AppDatabases& dbs) {
    store::DataSet& tom = dbs.table("TOM");
    if (tom.isEmpty()) throw std::runtime_error("TOM has no rows");
    tom.last();
    const std::optional<Date> until = tom.field("TOM_DO").asDate();
    if (!until) throw std::runtime_error("the last TOM row has no TOM_DO");
    tom.first();
    return *until;
}

QString lastRefreshedText(AppDatabases& dbs) {
    store::DataSet& config = dbs.table("Config");
    if (config.isEmpty()) throw std::runtime_error("Config has no record");
    config.first();
    const std::optional<DateTime> stamp = config.field("Osvezeno").asDateTime();
    if (!stamp) throw std::runtime_error("Config.Osvezeno is empty");
    return QString::fromUtf8(texts::LastRefreshed) + QString::fromStdString(stamp->toString());
}

void recreateSharedIndexesAfter(std::exception_ptr error, const AppState& state) {
    if (!state.sharedServer.empty()) return;  // the server's indexes are its own
    try {
        std::rethrow_exception(error);
    } catch (const store::StoreError& e) {
        if (e.table().empty() || state.sharedDir.empty() || store::findTableFile(state.sharedDir, e.table()).empty()) return;
        try {
            store::CreateSharedIndexes(state.sharedDir);
        } catch (...) {
            // the start-up message reports the original error
        }
    } catch (...) {
    }
}

QString startupErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const store::StoreError& e) {
        return QString::fromUtf8(texts::DatabaseError) + QString::fromStdString(e.what());
    } catch (...) {
        return QString::fromUtf8(texts::UnknownError);
    }
}

bool ratesStale(Date today, const std::optional<Date>& ratesValidUntil) { return !ratesValidUntil || today > *ratesValidUntil; }

std::optional<QString> releaseSemaphore(AppDatabases& dbs) {
    if (!dbs.shared || !dbs.isOpen("Semafor")) return std::nullopt;
    try {
        if (dbs.semaphoreHeld) dbs.shared->unlockSemaphore(1);
        dbs.semaphoreHeld = false;
    } catch (...) {
        return semaphoreReleaseErrorText(std::current_exception());
    }
    return std::nullopt;
}

QString semaphoreReleaseErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const store::StoreError& e) {
        if (e.code() == store::ErrorCode::AccessDenied) return QString::fromUtf8(texts::SemaforDenied);
        return QString::fromUtf8(texts::UnknownEngineError) + QString::number(e.code());
    } catch (...) {
        return QString::fromUtf8(texts::UnknownError);
    }
}

}  // namespace orv::app
