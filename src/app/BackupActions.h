// Backup and restore as the window does them, without widgets: the two backup files in
// ProgramDir/Database/Varnostne Kopije/, their copies beside a file the user chose, and a
// restore of the database the chosen file's own name tells. The page's buttons call these
// (ShranjenoPage::BtBackupClick, BtRestoreClick) after their file dialogs.
#pragma once

#include "app/AppContext.h"

#include <cstdint>
#include <filesystem>
#include <string>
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

// After the save dialog: the working backup copied to the chosen file, the shared one beside it
// under its own name. Returns the two files at the chosen place; throws std::runtime_error with
// the reason when a copy fails (the backups stay in backupFolder either way).
BackupFiles copyBackupsTo(const BackupFiles& files, const std::filesystem::path& chosen);

// "Varnostna kopija je shranjena v <folder>:" and each file with its size ("… (1,2 MB)").
QString backupSavedText(const BackupFiles& files);
// "1.234 B", "56 kB", "1,2 MB"
std::string fileSizeText(std::uintmax_t bytes);

// The restore after the question was answered Yes. The kind comes from the file's own name and
// must agree with the archive; the archive is verified before anything is closed; the data
// sets of that database (every one this process has open) are closed for the swap and opened
// again when it fails. Shows the
// outcome; true when the database was restored (the program then ends).
bool restoreFromBackup(AppContext& ctx, const std::filesystem::path& file);

}  // namespace orv::app
