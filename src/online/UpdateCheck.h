// The program update check without widgets (CheckForUpdate): the version file fetched into
// SharedDir/temp/ and copied into SharedDir, the offer read from it, the updater program and
// its signature fetched when the user accepts, Config stamped, and the updater started only
// when its signature verifies. The dialog TFPosodobi is reached through UpdateUi, so tests
// drive the check without a window.
#pragma once

#include "ui/MessageService.h"
#include "core/Clock.h"
#include "rates/HttpDownload.h"

#include <filesystem>
#include <functional>
#include <string>

namespace orv::rates {
class ConfigRecord;
}

namespace orv::online {

inline constexpr const char* UpdaterFileName = "ORVENAObrestiPosodobitev.exe";

namespace text {
inline constexpr const char* CheckingCaption = "Preverjam posodobitev programa prek interneta";
inline constexpr const char* Connecting = "Povezujem se na strežnik ...";
inline constexpr const char* Checking = "Preverjam posodobitve ...";
inline constexpr const char* CheckFailed = "Napaka pri preverjanju posodobitve : ";
inline constexpr const char* NoUpdateNeeded = "Posodobitev ni potrebna!";
inline constexpr const char* EmptyLink = "Prazen Download url";
inline constexpr const char* Loading = "Nalagam ORVENAObrestiPosodobitev.exe  ...";
inline constexpr const char* CannotCreate = "Ne morem ustvariti ";
}  // namespace text

// The dialog as the check drives it.
class UpdateUi {
public:
    virtual ~UpdateUi() = default;
    // Shown without blocking while the version file is fetched; both buttons disabled.
    virtual void showProgress(const std::string& caption, const std::string& status) = 0;
    virtual void setStatus(const std::string& status) = 0;
    virtual void hideProgress() = 0;
    // Shown modally with the offer; "Posodobi" calls posodobi(), and the dialog closes as
    // accepted when it returns true, as declined when it returns false. "Opusti" declines.
    // Returns whether the dialog was accepted.
    virtual bool offer(const std::string& caption, const std::string& status, const std::function<bool()>& posodobi) = 0;
};

// What the installation says about updates: obresti.ini, section [Posodabljanje].
struct UpdateSettings {
    std::string updaterPublicKey;  // UpdaterPublicKey (base64); empty: no updater is ever started
};
UpdateSettings loadUpdateSettings(const std::filesystem::path& settingsDir);

// The user's own folder for a downloaded updater: $XDG_CACHE_HOME/orvena-rudivud/posodobitev
// (~/.cache/… without it). Nobody else can write there, so the file that is verified is the
// file that is started.
std::filesystem::path defaultUpdaterDirectory();

struct UpdateCheckSetup {
    std::filesystem::path sharedDir;
    std::filesystem::path updaterDir = defaultUpdaterDirectory();  // made with mode 0700
    rates::DownloadSettings download;  // DownloadBaseUrl, CA file, read timeout
    bool debugMode = false;
    UpdateSettings settings;
};

class UpdateCheck {
public:
    UpdateCheck(UpdateCheckSetup setup, rates::ConfigRecord& config, const Clock& clock, ui::MessageService& messages, UpdateUi& ui);

    // Starts a program file (made executable); false when it could not be started.
    std::function<bool(const std::filesystem::path&)> startProgram;
    // Ends the program (closes the main window) once the updater runs.
    std::function<void()> endProgram;

    // The whole check. Returns true when the updater was started.
    bool CheckForUpdate(bool reportNoUpdate);

private:
    bool DownloadVersionFile(const std::filesystem::path& dir, const std::string& caption, std::string& status);
    // "Posodobi": the updater and its signature into the user's private updater folder.
    bool downloadUpdater(const std::string& link);
    // Reads the downloaded updater once, verifies those bytes and starts that same file; the
    // user is told why when it is not started. Returns whether it runs.
    bool startVerifiedUpdater();

    UpdateCheckSetup setup_;
    rates::ConfigRecord& config_;
    const Clock& clock_;
    ui::MessageService& messages_;
    UpdateUi& ui_;
};

}  // namespace orv::online
