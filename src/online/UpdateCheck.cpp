#include "online/UpdateCheck.h"

#include "core/Text.h"
#include "online/IniFile.h"
#include "online/UpdaterSignature.h"
#include "online/VersionFile.h"
#include "rates/ConfigRecord.h"
#include "store/FileCopy.h"

#include <QProcess>
#include <QString>

namespace fs = std::filesystem;

namespace orv::online {
namespace {

QString q(const std::string& s) { return app::utf8Text(s); }

// An updater is bigger than a rate table; still, a server that sends more is not sending ours.
constexpr std::int64_t MaxUpdaterBytes = std::int64_t{512} * 1024 * 1024;

bool startDetached(const fs::path& program) {
    std::error_code ec;
    fs::permissions(program, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add, ec);
    return QProcess::startDetached(QString::fromStdString(program.string()), {});
}

}  // namespace

UpdateSettings loadUpdateSettings(const fs::path& programDir) {
    UpdateSettings s;
    if (const auto ini = IniFile::read(programDir / "obresti.ini"))
        s.updaterPublicKey = trimmed(ini->value("Posodabljanje", "UpdaterPublicKey").value_or(std::string()));
    return s;
}

UpdateCheck::UpdateCheck(UpdateCheckSetup setup, rates::ConfigRecord& config, const Clock& clock, app::MessageService& messages, UpdateUi& ui)
    : startProgram(startDetached), setup_(std::move(setup)), config_(config), clock_(clock), messages_(messages), ui_(ui) {}

bool UpdateCheck::DownloadVersionFile(const std::string& caption, std::string& status) {
    ui_.showProgress(caption, text::Connecting);
    rates::DownloadRequest request;
    request.baseUrl = setup_.download.baseUrl;
    request.directory = downloadDirectory();
    request.files = {VersionFileName};
    request.proxy = config_.proxy();
    request.caFile = setup_.download.caFile;
    request.readTimeoutMs = setup_.download.readTimeoutMs;
    request.caption = caption;
    ui_.setStatus(text::Checking);
    const rates::DownloadResult got = rates::DownloadFiles(request);
    ui_.hideProgress();
    if (got.ok()) return true;
    status = got.status;
    return false;
}

bool UpdateCheck::downloadUpdater(const std::string& link) {
    const std::string url = trimmed(link);
    if (url.empty()) {
        messages_.ShowInfo(q(text::EmptyLink));
        return false;
    }
    ui_.setStatus(text::Connecting);
    // The updater is fetched under its own name into a folder of its own, then given the name
    // the check starts; its signature goes beside it.
    const auto slash = url.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : url.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    const fs::path dir = downloadDirectory();
    const fs::path fetched = dir / "posodobitev";
    std::error_code ec;
    fs::remove_all(fetched, ec);
    fs::create_directories(fetched, ec);
    for (const char* suffix : {"", ".sig"}) fs::remove(dir / (std::string(UpdaterFileName) + suffix), ec);
    ui_.setStatus(text::Loading);
    rates::DownloadRequest request;
    request.baseUrl = base;
    request.directory = fetched;
    request.files = {name};
    request.proxy = config_.proxy();
    request.caFile = setup_.download.caFile;
    request.readTimeoutMs = setup_.download.readTimeoutMs;
    request.maxFileBytes = MaxUpdaterBytes;
    const rates::DownloadResult got = rates::DownloadFiles(request);
    if (!got.ok()) {
        fs::remove_all(fetched, ec);
        messages_.ShowInfo(q(got.status.empty() ? url : got.status));
        return false;
    }
    fs::rename(fetched / name, dir / UpdaterFileName, ec);
    // A missing signature is not a failed download: the updater then stays unstarted, and the
    // user is told why when it would be started.
    request.files = {name + ".sig"};
    request.maxFileBytes = 4096;
    if (rates::DownloadFiles(request).ok()) fs::rename(fetched / (name + ".sig"), dir / (std::string(UpdaterFileName) + ".sig"), ec);
    fs::remove_all(fetched, ec);
    return fs::exists(dir / UpdaterFileName);
}

bool UpdateCheck::CheckForUpdate(bool reportNoUpdate) {
    // 1
    const fs::path dir = downloadDirectory();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        messages_.showError(q(text::CannotCreate + dir.string() + "/"));
        return false;
    }
    // 2-4
    std::string status = text::CheckingCaption;
    if (!DownloadVersionFile(text::CheckingCaption, status)) {
        messages_.ShowInfo(q(text::CheckFailed + status));
        return false;
    }
    // 5
    std::string copyError;
    const bool copied = store::CopyFileList(dir, setup_.sharedDir, false, copyError, {VersionFileName});
    fs::remove(dir / VersionFileName, ec);
    if (!copied) return false;
    // 6
    store::DataSet& cfg = config_.dataSet();
    cfg.first();
    const std::int64_t installed = cfg.field("FileAge").asInt(0);
    const VersionOffer offer = ReadVersionFile(setup_.sharedDir / VersionFileName, installed, setup_.debugMode);
    // 7
    bool accepted = false;
    if (offer.stamp != 0) accepted = ui_.offer(offer.status, offer.status, [&] { return downloadUpdater(offer.link); });
    // 9
    if (offer.stamp == 0 && reportNoUpdate) messages_.ShowInfo(q(text::NoUpdateNeeded));
    // 11, before the stamps: a version counts as installed only once its updater runs, so an
    // updater that is refused is offered again by the next check.
    bool started = false;
    if (accepted) {
        const fs::path updater = dir / UpdaterFileName;
        if (!fs::exists(updater, ec)) {
            messages_.ShowInfo(q(updater.string() + " ne obstaja"));
        } else if (const SignatureCheck sig = verifyUpdaterSignature(updater, setup_.settings.updaterPublicKey); sig != SignatureCheck::Valid) {
            messages_.ShowInfo(q(signatureRefusalText(sig, updater)));
        } else if (!startProgram || !startProgram(updater)) {
            messages_.ShowInfo(q("Posodobitve " + updater.string() + " ni bilo mogoče zagnati."));
        } else {
            started = true;
        }
    }
    // 8, 10
    if (cfg.edit()) {
        if (started) {
            if (const auto at = packedStampToDateTime(offer.stamp)) cfg.setField("DatumVerzije", *at);
            cfg.setField("FileAge", static_cast<long long>(offer.stamp));
        }
        cfg.setField("Preverjeno", clock_.now());
        cfg.post();
    }
    if (started && endProgram) endProgram();
    return started;
}

}  // namespace orv::online
