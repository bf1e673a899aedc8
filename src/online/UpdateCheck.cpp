#include "online/UpdateCheck.h"

#include "core/Text.h"
#include "platform/IniFile.h"
#include "online/UpdaterSignature.h"
#include "online/VersionFile.h"
#include "rates/ConfigRecord.h"
#include "rates/RateRefresh.h"
#include "store/FileCopy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QString>

namespace fs = std::filesystem;

namespace orv::online {
namespace {

QString q(const std::string& s) { return ui::utf8Text(s); }

// An updater is bigger than a rate table; still, a server that sends more is not sending ours.
constexpr std::int64_t MaxUpdaterBytes = std::int64_t{512} * 1024 * 1024;

bool startDetached(const fs::path& program) { return QProcess::startDetached(QString::fromStdString(program.string()), {}); }

// The updater folder as it must be before anything is put in it: a real folder (no link) of
// this user, readable and writable by nobody else. Returns the reason when it cannot be.
std::optional<std::string> makePrivateFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir.parent_path(), ec);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "Ne morem ustvariti " + dir.string() + " (" + std::strerror(errno) + ")";
    struct stat st{};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dir.string() + " ni mapa.";
    if (st.st_uid != ::geteuid()) return "Mapa " + dir.string() + " ni last tega uporabnika, zato vanjo posodobitve ne shranim.";
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return "Mapi " + dir.string() + " ni mogoče omejiti dovoljenj.";
    return std::nullopt;
}

std::optional<std::string> readWhole(int fd, std::size_t limit) {
    std::string out;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > limit) return std::nullopt;
    }
}

}  // namespace

fs::path defaultUpdaterDirectory() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base = cache && *cache ? fs::path(cache) : fs::path(home && *home ? home : "/tmp") / ".cache";
    return base / "orvena-rudivud" / "posodobitev";
}

UpdateSettings loadUpdateSettings(const fs::path& settingsDir) {
    UpdateSettings s;
    if (const auto ini = platform::IniFile::read(settingsDir / "obresti.ini"))
        s.updaterPublicKey = trimmed(ini->value("Posodabljanje", "UpdaterPublicKey").value_or(std::string()));
    return s;
}

UpdateCheck::UpdateCheck(UpdateCheckSetup setup, rates::ConfigRecord& config, const Clock& clock, ui::MessageService& messages, UpdateUi& ui)
    : startProgram(startDetached), setup_(std::move(setup)), config_(config), clock_(clock), messages_(messages), ui_(ui) {}

bool UpdateCheck::DownloadVersionFile(const fs::path& dir, const std::string& caption, std::string& status) {
    ui_.showProgress(caption, text::Connecting);
    rates::DownloadRequest request;
    request.baseUrl = setup_.download.baseUrl;
    request.directory = dir;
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
    // Never the shared folder: anyone who can write the share could swap the file between its
    // check and its start.
    const fs::path dir = setup_.updaterDir;
    if (const auto why = makePrivateFolder(dir)) {
        messages_.ShowInfo(q(*why));
        return false;
    }
    const fs::path fetched = dir / "prenos";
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

bool UpdateCheck::startVerifiedUpdater() {
    const fs::path updater = setup_.updaterDir / UpdaterFileName;
    const int fd = ::open(updater.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        messages_.ShowInfo(q(updater.string() + " ne obstaja"));
        return false;
    }
    struct stat opened{};
    ::fstat(fd, &opened);
    const auto bytes = readWhole(fd, static_cast<std::size_t>(MaxUpdaterBytes));
    std::optional<std::string> signature;
    if (const int sfd = ::open((updater.string() + ".sig").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); sfd >= 0) {
        signature = readWhole(sfd, 4096);
        ::close(sfd);
    }
    const SignatureCheck sig = verifyUpdaterBytes(bytes.value_or(std::string()), signature, setup_.settings.updaterPublicKey);
    if (sig != SignatureCheck::Valid) {
        ::close(fd);
        messages_.ShowInfo(q(signatureRefusalText(sig, updater)));
        return false;
    }
    // The bytes verified are those of this file: made executable through the descriptor they
    // were read from, and started only while the name still leads to it.
    ::fchmod(fd, 0700);
    struct stat named{};
    const bool same = ::lstat(updater.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
                      named.st_size == opened.st_size && S_ISREG(named.st_mode);
    ::close(fd);
    if (!same || !startProgram || !startProgram(updater)) {
        messages_.ShowInfo(q("Posodobitve " + updater.string() + " ni bilo mogoče zagnati."));
        return false;
    }
    return true;
}

bool UpdateCheck::CheckForUpdate(bool reportNoUpdate) {
    // A download folder of this process's own, so that two checks never meet in one file.
    std::string dirError;
    const auto made = rates::makeDownloadDirectory(setup_.sharedDir, dirError);
    if (!made) {
        messages_.showError(q(dirError));
        return false;
    }
    const fs::path dir = *made;
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { rates::removeDownloadDirectory(dir); }
    } cleanup{dir};
    std::error_code ec;
    // The version file from the server.
    std::string status = text::CheckingCaption;
    if (!DownloadVersionFile(dir, text::CheckingCaption, status)) {
        messages_.ShowInfo(q(text::CheckFailed + status));
        return false;
    }
    // Put beside the shared tables, where the news and the next check read it.
    std::string copyError;
    const bool copied = store::CopyFileList(dir, setup_.sharedDir, false, copyError, {VersionFileName});
    fs::remove(dir / VersionFileName, ec);
    if (!copied) return false;
    // Compared with the version this installation has.
    store::DataSet& cfg = config_.dataSet();
    cfg.first();
    const std::int64_t installed = cfg.field("FileAge").asInt(0);
    const VersionOffer offer = ReadVersionFile(setup_.sharedDir / VersionFileName, installed, setup_.debugMode);
    // A newer version is offered; accepting downloads its updater.
    bool accepted = false;
    if (offer.stamp != 0) accepted = ui_.offer(offer.status, offer.status, [&] { return downloadUpdater(offer.link); });
    // Asked for by the user, "no update" is said too.
    if (offer.stamp == 0 && reportNoUpdate) messages_.ShowInfo(q(text::NoUpdateNeeded));
    // The updater runs before the stamps are written: a version counts as installed only once its updater runs, so an
    // updater that is refused is offered again by the next check.
    const bool started = accepted && startVerifiedUpdater();
    // The time of the check, and the version once its updater runs.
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
