// Backups of a whole database as one zip archive, and restoring a database from one.
//
// An archive holds every table file of its database ("<Table>.dat", each a consistent
// snapshot taken with SQLite's online backup inside one read transaction over all tables,
// so a calculation and its debt changes written by another workstation at that moment are
// either both in it or both not), deflated at level 6, and "manifest.txt" saying what it
// is. The archive comment is its description (the file name).
//
// A restore is all or nothing: the archive is unpacked into a folder beside the database and
// every table verified there; only then, holding every table of the database to itself, the
// current database is saved as a safety copy and the verified files are put in place by one
// crash-safe install. Any failure before that leaves the database exactly as it was.
#pragma once

#include "core/Date.h"
#include "store/Schema.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::store {

class Database;

inline constexpr const char* BackupFolderName = "Varnostne Kopije";
inline constexpr const char* WorkingBackupPrefix = "VKopijaDelovna";
inline constexpr const char* SharedBackupPrefix = "VKopijaSkupna";
inline constexpr const char* BackupManifestName = "manifest.txt";
inline constexpr int BackupCompressionLevel = 6;

// "VKopijaDelovna 5.3.2010 ob 14-05-33.bkp": the date d.M.yyyy, the time H-mm-ss.
std::string backupFileName(DatabaseKind kind, const DateTime& at);
// The copy a restore makes of the database it replaces: "VKopijaSkupna pred obnovo … .bkp".
std::string safetyBackupFileName(DatabaseKind kind, const DateTime& at);

// The kind a backup file's own name tells (never its folder's): Working when the name holds
// "VKopijaDelovna", Shared when it holds "VKopijaSkupna"; nullopt for neither or both.
std::optional<DatabaseKind> backupKindFromName(const std::filesystem::path& file);

struct BackupManifest {
    std::string description;          // the file name the archive was made under
    DatabaseKind kind = DatabaseKind::Working;
    std::vector<std::string> tables;  // schema spelling, in archive order
    std::string programVersion;
    std::string created;              // ISO date and time
};

// A backup or restore that cannot be done; the text says why, in Slovenian.
struct BackupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes every table of db into the archive file (replaced when it exists). With
// keepUnreadable a table whose file cannot be read is put in as its raw bytes instead of
// failing (the safety copy before a restore must not be stopped by the damage the restore is
// meant to mend). Throws BackupError.
BackupManifest backupDatabase(Database& db, const std::filesystem::path& file, const std::string& description, const DateTime& created,
                              bool keepUnreadable = false);

// The manifest of an archive; throws BackupError for a file that is not a sound backup.
BackupManifest readBackupManifest(const std::filesystem::path& archive);

// A restore unpacked and verified, not yet put in place. The staging folder goes with it.
class PreparedRestore {
public:
    // Checks the archive (its name's kind against `kind`, the manifest's kind, every listed
    // table present and belonging to the kind), unpacks it beside the database at directory and
    // verifies every table (integrity and layout). Throws BackupError; nothing is touched.
    static std::unique_ptr<PreparedRestore> prepare(const std::filesystem::path& archive, const std::filesystem::path& directory,
                                                    DatabaseKind kind);
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    const BackupManifest& manifest() const { return manifest_; }

    // Takes every table of the database to itself (BackupError when another process has one
    // open), saves the current database into safetyFolder, then installs the unpacked tables.
    // Returns the safety copy. Throws BackupError; up to the install nothing is changed, and an
    // install cut short by a crash is completed when the database is next opened.
    std::filesystem::path commit(const std::filesystem::path& safetyFolder, const DateTime& now);
    // The same onto a shared database on a server (prepared into a local folder): every table
    // held to itself, the safety copy, then every table replaced in one transaction.
    std::filesystem::path commitInto(Database& server, const std::filesystem::path& safetyFolder, const DateTime& now);

private:
    PreparedRestore() = default;
    BackupManifest manifest_;
    std::filesystem::path directory_, staging_;
    DatabaseKind kind_ = DatabaseKind::Working;
};

}  // namespace orv::store
