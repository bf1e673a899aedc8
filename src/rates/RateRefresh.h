// The online refresh of the rate tables without any widget (AWebUpdateExecute): the tables are
// closed, the files of RateFiles fetched into SharedDir/temp/, the downloaded tables verified,
// and only then every file put in place by write-to-temporary + rename; the tables are
// reopened in every case. The transfer part touches files only, so a window can run it on a
// worker thread while begin() and finish() run on the thread that owns the databases.
#pragma once

#include "core/Clock.h"
#include "rates/ConfigRecord.h"
#include "rates/HttpDownload.h"
#include "ui/MessageService.h"
#include "store/Database.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::rates {

// The files the refresh fetches, in this order. Our table format has no index files.
const std::vector<std::string>& RateFiles();

// The rate tables closed and reopened around a refresh, in this order.
const std::vector<std::string>& RateTables();

// Reads <settingsDir>/obresti.ini (beside a source build's program, the user's or the machine's
// settings folder when installed), section [Osvezevanje], keys DownloadBaseUrl, CaFile (a
// relative CaFile is taken from settingsDir) and EcbUrl (DefaultEcbUrl when absent). Nothing in
// the environment changes them: the rate source and the certificates trusted for it are the
// installation's. A base URL is given a trailing '/' when it has none.
DownloadSettings loadDownloadSettings(const std::filesystem::path& settingsDir);

struct TransferOutcome {
    // Declined: verified, but the decision passed to transferRateFiles kept the tables as they are.
    // AlreadyCurrent: verified, and exactly this set is already in place (nothing installed).
    enum class Kind { Installed, LocalFileFailed, DownloadFailed, Refused, InstallFailed, Declined, AlreadyCurrent };
    Kind kind = Kind::Installed;
    std::string message;  // the complete text for the user; empty when installed
    // Rows of the shared tables for periods the server's tables do not touch, carried into what
    // was installed (or found in place): "TOM 01.02.2012 – 29.02.2012".
    std::vector<std::string> kept;
    bool installed() const { return kind == Kind::Installed; }
    // The rates in place are the server's: installed now or found in place.
    bool succeeded() const { return kind == Kind::Installed || kind == Kind::AlreadyCurrent; }
};

// Shown the verified download (its directory) before anything is put in place; false keeps
// the shared tables as they are.
using InstallDecision = std::function<bool(const std::filesystem::path& downloadDir)>;

// A download directory of this process's own, SharedDir/temp/<host>-<pid>-<n>/ (mode 0700), so
// that two refreshes at once never write into each other's files; what refreshes that no
// longer run left in temp/ is removed first. nullopt with the message when it cannot be made.
std::optional<std::filesystem::path> makeDownloadDirectory(const std::filesystem::path& sharedDir, std::string& error);
// Removes a download directory with its contents, and temp/ when nothing else is in it.
void removeDownloadDirectory(const std::filesystem::path& dir);

// Download, verification and replacement; files only (safe on a worker thread). The
// comparison with the files in place, the decision and the install run under the shared
// directory's install lock. The download directory (request.directory, one of
// makeDownloadDirectory) is removed before it returns, whatever the outcome.
TransferOutcome transferRateFiles(const DownloadRequest& request, const std::filesystem::path& sharedDir, DownloadObserver* observer,
                                  const InstallDecision& decide = {});

// The same onto a shared database on a server: the download in a folder of its own
// (makeLocalDownloadDirectory), the comparison with the server's tables and their replacement
// in one transaction (Database::replaceTables) under the server's install lock
// (Database::lockInstall), so that two workstations never install at once. The news and
// version files are verified with the tables but have no place on the server: once the tables
// are in, they go into filesDir (a folder of this workstation's), or nowhere when it is empty.
TransferOutcome transferRateFilesToServer(const DownloadRequest& request, store::Database& server, DownloadObserver* observer,
                                          const InstallDecision& decide = {}, const std::filesystem::path& filesDir = {});
// The refresh onto the shared database that `shared` reaches, made ready on the thread that owns
// `shared` and then safe to run on a worker thread, even after `shared` is closed: it holds a copy
// of the folder's path, or a server session of its own (serverFilesDir as for
// transferRateFilesToServer). A session that cannot be had is reported when the transfer runs.
using Transfer = std::function<TransferOutcome(const DownloadRequest& request, DownloadObserver* observer)>;
Transfer transferInto(const store::Database& shared, const std::filesystem::path& serverFilesDir = {});
// A download directory outside any shared folder, for a refresh onto a server: a new folder
// under the system's temporary one, which removeDownloadDirectory removes with it.
std::optional<std::filesystem::path> makeLocalDownloadDirectory(std::string& error);
// The download directory for a refresh of `shared`: makeDownloadDirectory in its folder, or
// makeLocalDownloadDirectory when it is on a server.
std::optional<std::filesystem::path> makeDownloadDirectoryFor(const store::Database& shared, std::string& error);

class RateRefresh {
public:
    RateRefresh(store::Database& shared, ConfigRecord& config, const Clock& clock, ui::MessageService& messages, DownloadSettings settings);

    // Called before the tables are closed and after they are reopened: views and data sets
    // stop following the tables and follow them again (reopened at their first row).
    std::function<void()> stopFollowing, resumeFollowing;
    // Called after a successful refresh with the new "Zadnjič osveženo: …" text.
    std::function<void(const std::string&)> refreshed;

    // Before the transfer: closes the tables, finishes an install an earlier refresh left pending
    // (store::finishPendingInstall), builds the request and makes the download directory.
    // nullopt when the refresh stopped here (message shown, tables reopened): among the reasons
    // a proxy password that is stored but cannot be decrypted while the proxy needs one.
    std::optional<DownloadRequest> begin();
    // After the transfer, with the outcome of transferRateFiles: reopens the tables, then either stamps
    // Config.Osvezeno or shows the failure.
    void finish(const TransferOutcome& outcome);
    // The whole refresh on this thread. Returns whether the rates were replaced.
    bool run(DownloadObserver* observer = nullptr);

    const DownloadSettings& settings() const { return settings_; }
    // On a server: where the news and version files that come with the tables are kept.
    std::filesystem::path serverFilesDir;

private:
    void reopenTables();

    store::Database& shared_;
    ConfigRecord& config_;
    const Clock& clock_;
    ui::MessageService& messages_;
    DownloadSettings settings_;
};

// FormShow at start-up: what to do about stale rates. Today later than RatesValidUntil: with
// AutoRefresh the refresh, otherwise the message "Obrestne mere osvežite ročno!".
enum class StartupRateAction { None, Refresh, AskManualRefresh };
StartupRateAction startupRateAction(Date today, std::optional<Date> ratesValidUntil, bool autoRefresh);

// TOM_DO of the last row of TOM in the order of its start day (RatesValidUntil).
std::optional<Date> readRatesValidUntil(store::Database& shared);

}  // namespace orv::rates
