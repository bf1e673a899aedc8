// Copying named files between directories so that no reader ever sees half a file: each
// target is written to a temporary file in the target directory, flushed, and renamed over
// the old one. A process that still has the old file open keeps reading the old contents.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv::store {

class LockFile;

// Replaces target with a copy of source (temporary file beside target + rename). In a database
// directory (one with a lock file) it holds off finishPendingInstall while its temporary file
// exists. Throws std::runtime_error with the system's text.
void replaceFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

// For each name in list order whose file exists in sourceDir (any letter case on disk): copies
// it over targetDir/<name> (an existing target of another letter case keeps its name on disk);
// with move, the source is then deleted (a source that cannot be deleted stays). A missing
// source is skipped, and so is a source that is the target itself (one directory reached two
// ways: deleting the "source" would delete the only copy). On the first failure error gets
// "Napaka : " + sourceDir/name + " : " + the system's text, the source stays, the loop stops
// and the result is false; the files before it are already replaced. `done` (optional)
// receives the names that were copied.
bool CopyFileList(const std::filesystem::path& sourceDir, const std::filesystem::path& targetDir, bool move, std::string& error,
                  const std::vector<std::string>& names, std::vector<std::string>* done = nullptr);

// Like CopyFileList without move, but all or nothing, also across a crash: every file is first
// copied to a temporary file beside its target (".<name>.nova-<pid>-<n>"); only when all copies
// are on disk is an intent file written in targetDir naming each staged file and its target,
// and from then on the install counts as done: the staged files are renamed into place in list
// order, each table file while holding the database lock of the file it replaces (so no writer
// is half-way through it), and the intent file is deleted. A process killed before the intent
// file is complete leaves every target untouched; one killed after it is completed by
// finishPendingInstall, which this function also runs first. A failure before the renames
// leaves every target untouched; a rename that fails leaves the intent and the rest staged,
// for the next finishPendingInstall (the error says so). One install at a time per directory:
// another one running elsewhere is waited for a few seconds.
// With `held`, the caller already holds the directory's install lock (see InstallLock) and
// keeps it across whatever it decided before the install.
class InstallLock;
bool installFiles(const std::filesystem::path& sourceDir, const std::filesystem::path& targetDir, std::string& error,
                  const std::vector<std::string>& names, const InstallLock* held = nullptr);

// The directory's install lock, held exclusively for as long as the object lives: no other
// process or workstation installs into the directory meanwhile, so what was compared with the
// files in place is still what is in place when the install runs. Waits a few seconds for
// another holder, then throws std::runtime_error with the reason in Slovenian.
class InstallLock {
public:
    explicit InstallLock(const std::filesystem::path& dir);
    ~InstallLock();
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;

private:
    std::unique_ptr<LockFile> lock_;
};

// The intent file of installFiles in the target directory.
inline constexpr const char* PendingInstallFileName = ".obresti-namestitev";

struct PendingInstall {
    enum class Outcome {
        Nothing,    // no intent file
        Completed,  // a complete intent: the files still staged were renamed into place
        Dropped,    // an intent that was never completely written: nothing had been replaced; it was deleted
        Busy,       // another process is installing or copying into the directory right now: nothing touched
    };
    Outcome outcome = Outcome::Nothing;
    std::vector<std::string> removed;  // staged files deleted because no complete intent named them
};

// Finishes what an install killed part-way left in dir, before anything reads the tables there:
// rolls a complete intent forward, drops a torn one, and deletes every staged ".<name>.nova-*"
// file of the directory that no complete intent names (left by a killed install or copy).
// Safe to call from several processes and workstations at once, and again after being killed
// itself. A directory that does not exist is left alone. Throws StoreError (AccessDenied) when
// a staged file cannot be renamed into place; the intent then stays for the next call.
PendingInstall finishPendingInstall(const std::filesystem::path& dir);

// Where a file of that name lives in dir whatever its letter case; dir/name when none.
std::filesystem::path targetFor(const std::filesystem::path& dir, const std::string& name);

}  // namespace orv::store
