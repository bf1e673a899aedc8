// The installation's settings outside the tables: the per-user store first, then the
// machine-wide one (organisation "Orvena Software", application "Rudivud", group PARAMS).
// Read only; the program never writes them. Tests put their own store in its place.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace orv::app {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The group PARAMS of the first scope in which it exists (per-user, then machine-wide):
    // nullopt when neither has it; otherwise the value, empty when the group lacks it.
    virtual std::optional<QString> read(const QString& name) const = 0;
};

inline constexpr const char* SettingsOrganisation = "Orvena Software";
inline constexpr const char* SettingsApplication = "Rudivud";
inline constexpr const char* SettingsGroup = "PARAMS";
inline constexpr const char* MrezniDirKey = "MrezniDir";
inline constexpr const char* DownloadHostKey = "DownloadHost";

// QSettings underneath. The platform store on Linux is the INI file
// ~/.config/Orvena Software/Rudivud.conf, then /etc/xdg/Orvena Software/Rudivud.conf
// (on Windows the registry keys under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE).
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore(std::unique_ptr<QSettings> user, std::unique_ptr<QSettings> machine);
    static std::unique_ptr<QSettingsStore> platform();
    // Two INI files, as tests and a portable installation use them.
    static std::unique_ptr<QSettingsStore> iniFiles(const QString& userFile, const QString& machineFile);

    std::optional<QString> read(const QString& name) const override;

private:
    std::unique_ptr<QSettings> user_, machine_;
};

// A store that holds nothing: every read says the group is not there.
class NoSettings final : public SettingsStore {
public:
    std::optional<QString> read(const QString&) const override { return std::nullopt; }
};

}  // namespace orv::app
