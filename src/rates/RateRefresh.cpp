#include "rates/RateRefresh.h"
#include "rates/OfficeRowsKept.h"

#include "core/Text.h"
#include "platform/IniFile.h"
#include "store/FileCopy.h"
#include "store/LockFile.h"
#include "rates/RateChanges.h"
#include "rates/RateTexts.h"
#include "rates/TableFileCheck.h"
#include "store/ScratchNames.h"
#include "store/StoreError.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::rates {

const std::vector<std::string>& RateFiles() {
    static const std::vector<std::string> files{"Robrest.dat", "TOM.dat", "Zobrest.dat", "OrvenaNovice.txt", "Verzija.txt"};
    return files;
}

const std::vector<std::string>& RateTables() {
    static const std::vector<std::string> tables{"ROBREST", "ZOBREST", "TOM"};
    return tables;
}

DownloadSettings loadDownloadSettings(const fs::path& settingsDir) {
    DownloadSettings s;
    // Read with inih, as every file of this form: a comment after a value (" ; ...") is no part of it.
    if (const auto ini = platform::IniFile::read(settingsDir / "obresti.ini")) {
        s.baseUrl = ini->value("Osvezevanje", "DownloadBaseUrl").value_or(std::string());
        if (const auto v = ini->value("Osvezevanje", "EcbUrl"); v && !v->empty()) s.ecbUrl = *v;
        if (const auto v = ini->value("Osvezevanje", "CaFile"); v && !v->empty()) s.caFile = fs::path(*v).is_absolute() ? fs::path(*v) : settingsDir / *v;
    }
    if (!s.baseUrl.empty() && s.baseUrl.back() != '/') s.baseUrl += '/';
    return s;
}

std::optional<fs::path> makeDownloadDirectory(const fs::path& sharedDir, std::string& error) {
    const fs::path temp = sharedDir / "temp";
    std::error_code ec;
    fs::create_directories(temp, ec);
    if (!fs::is_directory(temp, ec)) {
        error = text::CannotCreate + (temp.string() + "/");
        return std::nullopt;
    }
    // What refreshes killed half-way left here: their owners no longer run.
    store::removeAbandoned(temp, {""});
    const fs::path dir = temp / store::ownerTag();
    fs::remove_all(dir, ec);
    if (::mkdir(dir.c_str(), 0700) != 0) {
        error = text::CannotCreate + (dir.string() + "/");
        ::rmdir(temp.c_str());
        return std::nullopt;
    }
    return dir;
}

void removeDownloadDirectory(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    ::rmdir(dir.parent_path().c_str());  // temp/ only when no other refresh is using it
}

namespace {

// The download directory is this refresh's own (no other process writes into it): what it
// fetched, and what verifying it there made, goes when the refresh ends, whatever its outcome.
struct DownloadCleanup {
    const DownloadRequest& request;
    ~DownloadCleanup() { removeDownloadDirectory(request.directory); }
};

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::istreambuf_iterator<char> ia(fa), ib(fb), end;
    return std::equal(ia, end, ib, end);
}

std::int64_t rowCount(store::Database& db, const std::string& table) {
    return db.rowCount(table);
}

// Compared under the install lock with what is in place. `emptied`: the rate tables the download
// has no row of while the shared database has some (installed, they would take those rates
// away from every workstation). Then the office's own rows for periods the download does not
// touch are carried into it (keepOfficeRows). `current`: nothing differs: the same rows in every
// rate table and the same news and version files (another workstation installed this very set
// a moment ago, or the server only lacks rows the office has).
struct AgainstInPlace {
    std::vector<std::string> emptied;
    std::vector<std::string> kept;
    bool current = false;
};

// `sharedDir`: the folder whose news and version files are compared too; empty on a server,
// which has no place for them.
AgainstInPlace compareWithInPlace(const DownloadRequest& request, store::Database& shared, const fs::path& sharedDir) {
    AgainstInPlace r;
    auto fetched = store::Database::open(request.directory, store::DatabaseKind::Shared);
    bool tablesThere = true;
    for (const auto& name : request.files) {
        const std::string table = rateTableOfFile(name);
        if (table.empty()) continue;
        if (!shared.tableExists(table)) {
            tablesThere = false;
            continue;
        }
        if (fetched->tableExists(table) && rowCount(*fetched, table) == 0 && rowCount(shared, table) > 0)
            r.emptied.push_back(name + " : prenesena tabela " + table + " nima nobene vrstice, skupna baza pa jih ima " +
                                std::to_string(rowCount(shared, table)));
    }
    if (!r.emptied.empty() || !tablesThere) return r;
    r.kept = keepOfficeRows(shared, *fetched);
    fetched.reset();
    if (!sharedDir.empty())
        for (const auto& name : request.files)
            if (rateTableOfFile(name).empty() && !sameBytes(request.directory / name, store::targetFor(sharedDir, name))) return r;
    r.current = compareRateTables(shared, request.directory, request.files).empty();
    return r;
}

// Where the verified download goes: a folder of table files, or a server. `lock` takes the
// target's install lock (thrown std::exception with the reason when it cannot), held for as
// long as what it returns lives; `shared` opens what is in place; `install` replaces it.
struct InstallTarget {
    std::function<std::shared_ptr<void>()> lock;
    std::function<store::Database&()> shared;
    std::function<void()> doneReading;  // after the comparison: a folder's connection is closed
    fs::path sharedDir;  // empty on a server
    std::function<bool(const std::shared_ptr<void>& held, std::string& error)> install;
};

TransferOutcome transfer(const DownloadRequest& request, DownloadObserver* observer, const InstallDecision& decide, const InstallTarget& target) {
    using K = TransferOutcome::Kind;
    const DownloadCleanup cleanup{request};
    const DownloadResult got = DownloadFiles(request, observer);
    if (got.failure == DownloadFailure::LocalFile) return {K::LocalFileFailed, got.status};
    if (got.failure == DownloadFailure::Transfer) return {K::DownloadFailed, text::RefreshErrorPrefix + got.status};

    auto refuse = [&](K kind, std::string why) {
        if (observer) observer->notInstalled(why);
        return TransferOutcome{kind, text::RefreshErrorPrefix + why};
    };
    const auto problems = verifyRateTableFiles(request.directory, request.files);
    if (!problems.empty()) {
        std::string why;
        for (const auto& p : problems) {
            if (!why.empty()) why += "; ";
            why += request.baseUrl + p.file + " : prenesena tabela " + p.table + " ni veljavna (" + p.problem + ")";
        }
        return refuse(K::Refused, why + ". Obrestne mere niso bile zamenjane.");
    }
    // From the comparison to the install no other refresh (window or command line, here or on
    // another workstation) installs into the shared database: a second refresh that finds this
    // set already in place installs nothing.
    std::shared_ptr<void> lock;
    std::vector<std::string> kept;
    try {
        lock = target.lock();
        const AgainstInPlace against = compareWithInPlace(request, target.shared(), target.sharedDir);
        if (target.doneReading) target.doneReading();
        if (!against.emptied.empty()) {
            std::string why;
            for (const auto& e : against.emptied) why += (why.empty() ? "" : "; ") + request.baseUrl + e;
            return refuse(K::Refused, why + ". Obrestne mere niso bile zamenjane.");
        }
        kept = against.kept;
        if (against.current) return {K::AlreadyCurrent, {}, kept};
    } catch (const std::exception& e) {
        return refuse(K::InstallFailed, e.what());
    }
    if (decide && !decide(request.directory)) return {K::Declined, {}, kept};
    std::string error;
    bool installed = false;
    try {
        installed = target.install(lock, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!installed) return refuse(K::InstallFailed, error);
    return {K::Installed, {}, kept};
}

}  // namespace

TransferOutcome transferRateFiles(const DownloadRequest& request, const fs::path& sharedDir, DownloadObserver* observer, const InstallDecision& decide) {
    std::unique_ptr<store::Database> inPlace;
    InstallTarget target;
    target.sharedDir = sharedDir;
    target.lock = [&] { return std::shared_ptr<void>(std::make_shared<store::InstallLock>(sharedDir)); };
    target.shared = [&]() -> store::Database& {
        inPlace = store::Database::open(sharedDir, store::DatabaseKind::Shared);
        return *inPlace;
    };
    target.doneReading = [&] { inPlace.reset(); };
    target.install = [&](const std::shared_ptr<void>& held, std::string& error) {
        auto into = store::Database::open(sharedDir, store::DatabaseKind::Shared);
        return into->replaceTables(request.directory, request.files, error, static_cast<const store::InstallLock*>(held.get()));
    };
    return transfer(request, observer, decide, target);
}

namespace {
constexpr int ServerInstallWaitMs = 10000;  // as long as a folder's install lock is waited for
}

TransferOutcome transferRateFilesToServer(const DownloadRequest& request, store::Database& server, DownloadObserver* observer,
                                          const InstallDecision& decide, const fs::path& filesDir) {
    InstallTarget target;
    // The news and version files in the workstation's folder count in "already in place", so a
    // workstation that refreshes after another still gets them.
    target.sharedDir = filesDir;
    target.lock = [&] {
        if (!server.lockInstall(ServerInstallWaitMs))
            throw std::runtime_error("tabele obrestnih mer na strežniku pravkar zamenjuje druga delovna postaja; poskusite znova pozneje");
        return std::shared_ptr<void>(&server, [](store::Database* db) {
            try {
                db->unlockInstall();
            } catch (const std::exception&) {
                // a session gone takes its lock with it
            }
        });
    };
    target.shared = [&]() -> store::Database& { return server; };
    target.install = [&](const std::shared_ptr<void>&, std::string& error) {
        if (!server.replaceTables(request.directory, request.files, error)) return false;
        // The rates are in; the news and version files follow into the workstation's folder.
        // Failing that is said, though the tables stay replaced.
        std::vector<std::string> others;
        for (const auto& name : request.files)
            if (rateTableOfFile(name).empty()) others.push_back(name);
        if (filesDir.empty() || others.empty()) return true;
        std::error_code ec;
        fs::create_directories(filesDir, ec);
        return store::CopyFileList(request.directory, filesDir, false, error, others);
    };
    return transfer(request, observer, decide, target);
}

Transfer transferInto(const store::Database& shared, const fs::path& serverFilesDir) {
    if (!shared.onServer())
        return [dir = shared.directory()](const DownloadRequest& request, DownloadObserver* observer) {
            return transferRateFiles(request, dir, observer);
        };
    std::shared_ptr<store::Database> own;
    std::string problem;
    try {
        own = shared.openAgain();
    } catch (const std::exception& e) {
        problem = e.what();
    }
    return [own, problem, serverFilesDir](const DownloadRequest& request, DownloadObserver* observer) -> TransferOutcome {
        if (!own) {
            const DownloadCleanup cleanup{request};
            return {TransferOutcome::Kind::InstallFailed, text::RefreshErrorPrefix + problem, {}};
        }
        return transferRateFilesToServer(request, *own, observer, {}, serverFilesDir);
    };
}

std::optional<fs::path> makeDownloadDirectoryFor(const store::Database& shared, std::string& error) {
    return shared.onServer() ? makeLocalDownloadDirectory(error) : makeDownloadDirectory(shared.directory(), error);
}

std::optional<fs::path> makeLocalDownloadDirectory(std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "obresti-osvezitev-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = text::CannotCreate + (pattern + "/");
        return std::nullopt;
    }
    // removeDownloadDirectory removes the download and then its parent: both are this refresh's own.
    const fs::path dir = fs::path(pattern) / "prenos";
    if (::mkdir(dir.c_str(), 0700) != 0) {
        error = text::CannotCreate + (dir.string() + "/");
        ::rmdir(pattern.c_str());
        return std::nullopt;
    }
    return dir;
}

RateRefresh::RateRefresh(store::Database& shared, ConfigRecord& config, const Clock& clock, ui::MessageService& messages, DownloadSettings settings)
    : shared_(shared), config_(config), clock_(clock), messages_(messages), settings_(std::move(settings)) {}

std::optional<DownloadRequest> RateRefresh::begin() {
    if (stopFollowing) stopFollowing();
    shared_.releaseTables(RateTables());  // another connection replaces them

    // A refresh killed part-way (here or on another workstation) is finished before this one
    // decides anything from the files in place.
    try {
        if (!shared_.onServer()) store::finishPendingInstall(shared_.directory());
    } catch (const store::StoreError& e) {
        messages_.showError(ui::utf8Text(e.what()));
        reopenTables();
        return std::nullopt;
    }

    if (settings_.baseUrl.empty()) {
        messages_.ShowInfo(ui::utf8Text(std::string(text::RefreshErrorPrefix) + text::NoServerAddress));
        reopenTables();
        return std::nullopt;
    }
    DownloadRequest r;
    r.baseUrl = settings_.baseUrl;
    r.files = RateFiles();
    r.proxy = config_.proxy();
    if (resolveProxy(r.proxy).user && !config_.password()) {
        // Sent empty, the proxy would refuse with a reason that hides this one.
        messages_.ShowInfo(ui::utf8Text(std::string(text::RefreshErrorPrefix) + text::PasswordUnreadable));
        reopenTables();
        return std::nullopt;
    }
    // Made last, so that a refresh stopped before the transfer leaves nothing in the shared directory.
    std::string error;
    const auto dir = makeDownloadDirectoryFor(shared_, error);
    if (!dir) {
        messages_.showError(ui::utf8Text(error));
        reopenTables();
        return std::nullopt;
    }
    r.directory = *dir;
    r.caFile = settings_.caFile;
    r.readTimeoutMs = settings_.readTimeoutMs;
    r.caption = text::RefreshCaption;
    return r;
}

void RateRefresh::reopenTables() {
    std::string problems;
    try {
        shared_.takeBackTables(RateTables());
    } catch (const store::StoreError& e) {
        problems = e.what();
    }
    if (resumeFollowing) resumeFollowing();
    if (!problems.empty()) messages_.showError(ui::utf8Text(problems));
}

void RateRefresh::finish(const TransferOutcome& outcome) {
    reopenTables();
    switch (outcome.kind) {
        case TransferOutcome::Kind::Installed:
        case TransferOutcome::Kind::AlreadyCurrent: {
            const DateTime now = clock_.now();
            try {
                config_.markRefreshed(now);
            } catch (const std::exception& e) {
                messages_.showError(ui::utf8Text(e.what()));
            }
            if (refreshed) refreshed(lastRefreshedText(now));
            break;
        }
        case TransferOutcome::Kind::LocalFileFailed:
            messages_.showError(ui::utf8Text(outcome.message));
            break;
        default:
            messages_.ShowInfo(ui::utf8Text(outcome.message));
            break;
    }
}

bool RateRefresh::run(DownloadObserver* observer) {
    const auto request = begin();
    if (!request) return false;
    TransferOutcome outcome;
    try {
        outcome = transferInto(shared_, serverFilesDir)(*request, observer);
    } catch (const std::exception& e) {
        outcome = {TransferOutcome::Kind::InstallFailed, text::RefreshErrorPrefix + std::string(e.what())};
    }
    finish(outcome);
    return outcome.succeeded();
}

StartupRateAction startupRateAction(Date today, std::optional<Date> ratesValidUntil, bool autoRefresh) {
    if (!ratesValidUntil || today <= *ratesValidUntil) return StartupRateAction::None;
    return autoRefresh ? StartupRateAction::Refresh : StartupRateAction::AskManualRefresh;
}

std::optional<Date> readRatesValidUntil(store::Database& shared) {
    // The row of the latest start; of two with the same start, the one written last.
    const auto r = shared.orderedRows("TOM", {"TOM_DO"}, {{"TOM_OD"}, true, 1});
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0][0].asDate();
}

}  // namespace orv::rates
