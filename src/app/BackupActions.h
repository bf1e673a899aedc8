// Backup and restore as the window does them, without widgets: the two backup files in
// ProgramDir/Database/Varnostne Kopije/, their copies beside a file the user chose, and a
// restore of the database the chosen file's own name tells. The page's buttons call these
// (ShranjenoPage::BtBackupClick, BtRestoreClick) after their file dialogs.
#pragma once

#include "app/AppContext.h"

#include <filesystem>
#include <optional>

namespace orv::app {

namespace texts {
inline constexpr const char* BackupFailed = "Podatki niso uspešno shranjeni";
inline constexpr const char* RestoreQuestion =
    "P O Z O R !  Obstoječi podatki bodo izgubljeni! Ali res želite obnoviti podatke iz varnostne kopije?";
inline constexpr const char* WorkingRestored = "Delovni podatki so uspešno obnovljeni";
inline constexpr const char* WorkingNotRestored = "Delovni podatki niso uspešno obnovljeni";
inline constexpr const char* SharedRestored = "Skupni podatki so uspešno obnovljeni";
inline constexpr const char* SharedNotRestored = "Skupni podatki niso uspešno obnovljeni";
}  // namespace texts

// ProgramDir/Database/Varnostne Kopije
std::filesystem::path backupFolder(const AppState& state);

struct BackupFiles {
    std::filesystem::path working, shared;
};

// The backup: the folder (an error "Ne morem ustvariti " + folder when it cannot
// be made), then the working and the shared file, each named with the time it is made. On a
// failure "Podatki niso uspešno shranjeni" (with the reason below it); nullopt.
std::optional<BackupFiles> makeBackups(AppContext& ctx);

// After the save dialog: the working backup copied to the chosen file, the shared one beside it under its own
// name; failures are not reported.
void copyBackupsTo(const BackupFiles& files, const std::filesystem::path& chosen);

// The restore after the question was answered Yes. The kind comes from the file's own name and
// must agree with the archive; the archive is verified before anything is closed; the data
// sets of that database (every one this process has open) are closed for the swap and opened
// again when it fails. Shows the
// outcome; true when the database was restored (the program then ends).
bool restoreFromBackup(AppContext& ctx, const std::filesystem::path& file);

}  // namespace orv::app
