#include "rates/RateRefresh.h"

#include "core/Text.h"
#include "online/IniFile.h"
#include "store/FileCopy.h"
#include "store/LockFile.h"
#include "rates/RateTexts.h"
#include "rates/TableFileCheck.h"
#include "store/StoreError.h"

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

DownloadSettings loadDownloadSettings(const fs::path& programDir) {
    DownloadSettings s;
    // Read with inih, as every file of this form: a comment after a value (" ; ...") is no part of it.
    if (const auto ini = online::IniFile::read(programDir / "obresti.ini")) {
        s.baseUrl = ini->value("Osvezevanje", "DownloadBaseUrl").value_or(std::string());
        if (const auto v = ini->value("Osvezevanje", "EcbUrl"); v && !v->empty()) s.ecbUrl = *v;
        if (const auto v = ini->value("Osvezevanje", "CaFile"); v && !v->empty()) s.caFile = fs::path(*v).is_absolute() ? fs::path(*v) : programDir / *v;
    }
    if (const char* v = std::getenv("OBRESTI_DOWNLOAD_BASE_URL"); v && *v) s.baseUrl = v;
    if (const char* v = std::getenv("OBRESTI_DOWNLOAD_CA_FILE"); v && *v) s.caFile = v;
    if (const char* v = std::getenv("OBRESTI_ECB_URL"); v && *v) s.ecbUrl = v;
    if (!s.baseUrl.empty() && s.baseUrl.back() != '/') s.baseUrl += '/';
    return s;
}

namespace {

// The download directory is in the shared directory, where every workstation sees it: what a
// refresh fetched, and what verifying it there made (the files of a database opened on the
// directory), goes when the refresh ends, whatever its outcome.
struct DownloadCleanup {
    const DownloadRequest& request;
    ~DownloadCleanup() {
        std::vector<std::string> names = request.files;
        names.push_back(store::MainDatabaseFile);
        for (size_t i = 0, n = names.size(); i < n; ++i) names.push_back(names[i] + "-journal");
        names.push_back(store::LockFile::FileName);
        for (const auto& name : names) {
            std::error_code ec;
            fs::remove(request.directory / name, ec);
        }
        ::rmdir(request.directory.c_str());  // only when nothing else is in it
    }
};

}  // namespace

TransferOutcome transferRateFiles(const DownloadRequest& request, const fs::path& sharedDir, DownloadObserver* observer, const InstallDecision& decide) {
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
    if (decide && !decide(request.directory)) return {K::Declined, {}};
    std::string error;
    if (!store::installFiles(request.directory, sharedDir, error, request.files)) return refuse(K::InstallFailed, error);
    return {K::Installed, {}};
}

RateRefresh::RateRefresh(store::Database& shared, ConfigRecord& config, const Clock& clock, app::MessageService& messages, DownloadSettings settings)
    : shared_(shared), config_(config), clock_(clock), messages_(messages), settings_(std::move(settings)) {}

fs::path RateRefresh::downloadDirectory() const { return shared_.directory() / "temp"; }

std::optional<DownloadRequest> RateRefresh::begin() {
    if (stopFollowing) stopFollowing();
    for (const auto& t : RateTables()) shared_.closeTable(t);

    // A refresh killed part-way (here or on another workstation) is finished before this one
    // decides anything from the files in place.
    try {
        store::finishPendingInstall(shared_.directory());
    } catch (const store::StoreError& e) {
        messages_.showError(app::utf8Text(e.what()));
        reopenTables();
        return std::nullopt;
    }

    if (settings_.baseUrl.empty()) {
        messages_.ShowInfo(app::utf8Text(std::string(text::RefreshErrorPrefix) + "naslov strežnika (DownloadBaseUrl) ni nastavljen"));
        reopenTables();
        return std::nullopt;
    }
    DownloadRequest r;
    r.baseUrl = settings_.baseUrl;
    r.files = RateFiles();
    r.proxy = config_.proxy();
    if (resolveProxy(r.proxy).user && !config_.password()) {
        // Sent empty, the proxy would refuse with a reason that hides this one.
        messages_.ShowInfo(app::utf8Text(std::string(text::RefreshErrorPrefix) + text::PasswordUnreadable));
        reopenTables();
        return std::nullopt;
    }
    // Made last, so that a refresh stopped before the transfer leaves nothing in the shared directory.
    const fs::path dir = downloadDirectory();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        messages_.showError(app::utf8Text(text::CannotCreate + (dir.string() + "/")));
        reopenTables();
        return std::nullopt;
    }
    r.directory = dir;
    r.caFile = settings_.caFile;
    r.readTimeoutMs = settings_.readTimeoutMs;
    r.caption = text::RefreshCaption;
    return r;
}

void RateRefresh::reopenTables() {
    std::string problems;
    for (const auto& t : RateTables()) {
        try {
            shared_.reopenTable(t);
        } catch (const store::StoreError& e) {
            problems += (problems.empty() ? "" : "\n") + std::string(e.what());
        }
    }
    if (resumeFollowing) resumeFollowing();
    if (!problems.empty()) messages_.showError(app::utf8Text(problems));
}

void RateRefresh::finish(const TransferOutcome& outcome) {
    reopenTables();
    switch (outcome.kind) {
        case TransferOutcome::Kind::Installed: {
            const DateTime now = clock_.now();
            try {
                config_.markRefreshed(now);
            } catch (const std::exception& e) {
                messages_.showError(app::utf8Text(e.what()));
            }
            if (refreshed) refreshed(lastRefreshedText(now));
            break;
        }
        case TransferOutcome::Kind::LocalFileFailed:
            messages_.showError(app::utf8Text(outcome.message));
            break;
        default:
            messages_.ShowInfo(app::utf8Text(outcome.message));
            break;
    }
}

bool RateRefresh::run(DownloadObserver* observer) {
    const auto request = begin();
    if (!request) return false;
    TransferOutcome outcome;
    try {
        outcome = transferRateFiles(*request, shared_.directory(), observer);
    } catch (const std::exception& e) {
        outcome = {TransferOutcome::Kind::InstallFailed, text::RefreshErrorPrefix + std::string(e.what())};
    }
    finish(outcome);
    return outcome.installed();
}

StartupRateAction startupRateAction(Date today, std::optional<Date> ratesValidUntil, bool autoRefresh) {
    if (!ratesValidUntil || today <= *ratesValidUntil) return StartupRateAction::None;
    return autoRefresh ? StartupRateAction::Refresh : StartupRateAction::AskManualRefresh;
}

std::optional<Date> readRatesValidUntil(store::Database& shared) {
    const auto r = shared.query("SELECT \"TOM_DO\" FROM \"TOM\".\"TOM\" ORDER BY \"TOM_OD\" DESC, rowid DESC LIMIT 1");
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0][0].asDate();
}

}  // namespace orv::rates
