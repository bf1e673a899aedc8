#include "store/FileCopy.h"

#include "core/ErrorText.h"
#include "store/Database.h"
#include "store/LockFile.h"
#include "store/StoreError.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

std::string sysText(int err) { return explainSystemError(err); }

constexpr std::string_view StagedMark = ".nova-";

fs::path temporaryBeside(const fs::path& target) {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::string name = ".";
    name += target.filename().string();
    name += std::string(StagedMark) + std::to_string(getpid()) + "-" + std::to_string(gen() % 1000000000);
    return target.parent_path() / name;
}

// ".<name>.nova-…": what temporaryBeside makes. Other files of the directory (a repair's
// "<name>.nova", the intent file) never match.
bool isStagedName(const std::string& fileName) {
    return fileName.size() > 1 && fileName[0] == '.' && fileName.find(StagedMark, 1) != std::string::npos;
}

// Copies source into a new file at temp, flushed to disk. Throws with the system's text.
void writeCopy(const fs::path& source, const fs::path& temp) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error(sysText(errno));
    struct stat st{};
    ::fstat(in, &st);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw std::runtime_error(sysText(e));
    }
    char buf[1 << 16];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(out, buf + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            off += w;
        }
        if (err) break;
    }
    if (!err && ::fsync(out) != 0) err = errno;
    ::close(in);
    if (::close(out) != 0 && !err) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        throw std::runtime_error(sysText(err));
    }
}

void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void renameInto(const fs::path& temp, const fs::path& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error(sysText(e));
    }
}

bool isTableFile(const fs::path& p) {
    std::string ext = p.extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".dat";
}

// Holds SQLite's exclusive lock on an existing table file: no other connection is reading or
// writing it, and a journal left by a writer that died has been rolled back.
class TableFileLock {
public:
    explicit TableFileLock(const fs::path& file) {
        if (!fs::exists(file)) return;
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::string msg = db_ ? explainSqliteError(sqlite3_errcode(db_), sqlite3_errmsg(db_)) : "sqlite";
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error(msg);
        }
        sqlite3_busy_timeout(db_, 10000);
        if (sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A file that is not a database cannot be locked; it is replaced all the same.
            const int rc = sqlite3_errcode(db_);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                const std::string msg = explainSqliteError(rc, sqlite3_errmsg(db_));
                sqlite3_close(db_);
                db_ = nullptr;
                throw std::runtime_error(msg);
            }
            return;
        }
        locked_ = true;
    }
    ~TableFileLock() {
        if (db_) {
            if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
        }
    }
    TableFileLock(const TableFileLock&) = delete;
    TableFileLock& operator=(const TableFileLock&) = delete;

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// One byte of the directory's lock file, between the semaphores (small numbers) and the table
// ranges (from 1 << 20). An install and finishPendingInstall hold it exclusively; a copy that
// has a temporary file in the directory holds it shared. So finishPendingInstall never takes a
// live process's staged file for a leftover, and two installs never interleave their renames.
constexpr std::int64_t InstallLockOffset = std::int64_t{1} << 19;
constexpr int LockWaitMs = 10000;

// The lock held, or nullptr when another holder kept it for waitMs.
std::unique_ptr<LockFile> takeInstallLock(const fs::path& dir, bool exclusive, int waitMs) {
    auto lock = std::make_unique<LockFile>(dir);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!lock->tryLock(InstallLockOffset, exclusive)) {
        if (std::chrono::steady_clock::now() >= until) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return lock;
}

const char* const BusyText = "datoteke v tej mapi pravkar zamenjuje drug program ali delovna postaja; poskusite znova pozneje";

// The intent file: a header line, one "staged<TAB>target" line per file (paths relative to the
// directory), and an end line with a checksum of everything before it. Written whole and
// flushed before the first rename; a file without its valid end line was cut short by a crash.
constexpr std::string_view IntentHeader = "Orvena-Rudivud namestitev 1";
constexpr std::string_view IntentEnd = "konec ";
constexpr std::size_t IntentMaxBytes = 1 << 20;

struct IntentEntry {
    fs::path staged, target;  // relative to the directory
};

std::uint64_t fnv1a64(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string intentText(const std::vector<IntentEntry>& entries) {
    std::string text(IntentHeader);
    text += '\n';
    for (const auto& e : entries) text += e.staged.generic_string() + '\t' + e.target.generic_string() + '\n';
    text += std::string(IntentEnd) + hex64(fnv1a64(text)) + '\n';
    return text;
}

// A path an intent may name: relative, inside the directory, no control characters.
std::optional<fs::path> safeRelative(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    const fs::path p(text);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    for (const auto& part : p)
        if (part == ".." || part == "." || part.empty()) return std::nullopt;
    return p;
}

std::optional<IntentEntry> parseIntentLine(std::string_view line) {
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    auto staged = safeRelative(line.substr(0, tab));
    auto target = safeRelative(line.substr(tab + 1));
    if (!staged || !target || !isStagedName(staged->filename().string())) return std::nullopt;
    return IntentEntry{*staged, *target};
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        if (nl == std::string_view::npos) {
            out.push_back(text);
            break;
        }
        out.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    return out;
}

// The entries of a complete intent; nullopt for one that is torn, damaged or not ours.
std::optional<std::vector<IntentEntry>> parseIntent(std::string_view text) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    const auto endAt = text.rfind(IntentEnd);
    if (endAt == std::string_view::npos || (endAt > 0 && text[endAt - 1] != '\n')) return std::nullopt;
    const std::string_view body = text.substr(0, endAt);
    const std::string_view sum = text.substr(endAt + IntentEnd.size(), text.size() - endAt - IntentEnd.size() - 1);
    if (sum != hex64(fnv1a64(body))) return std::nullopt;
    const auto ls = lines(body);
    if (ls.size() < 2 || ls[0] != IntentHeader) return std::nullopt;
    std::vector<IntentEntry> entries;
    for (size_t i = 1; i < ls.size(); ++i) {
        auto e = parseIntentLine(ls[i]);
        if (!e) return std::nullopt;
        entries.push_back(std::move(*e));
    }
    return entries;
}

std::optional<std::string> readSmallFile(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > IntentMaxBytes) break;
    }
    ::close(fd);
    return out;
}

// Writes text as the whole new file p, flushed to disk. Throws with the system's text.
void writeWhole(const fs::path& p, const std::string& text) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(sysText(errno));
    int err = 0;
    for (size_t off = 0; off < text.size();) {
        const ssize_t w = ::write(fd, text.data() + off, text.size() - off);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        off += static_cast<size_t>(w);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) throw std::runtime_error(sysText(err));
}

void syncDirectories(const std::set<fs::path>& dirs) {
    for (const auto& d : dirs) syncDirectory(d);
}

// Renames one staged file over its target, holding the target table's lock as an install does.
void putInPlace(const fs::path& staged, const fs::path& target) {
    std::unique_ptr<TableFileLock> lock;
    if (isTableFile(target)) lock = std::make_unique<TableFileLock>(target);
    if (::rename(staged.c_str(), target.c_str()) != 0) throw std::runtime_error(sysText(errno));
}

// finishPendingInstall with the install lock already held exclusively.
PendingInstall completePending(const fs::path& dir) {
    PendingInstall r;
    const fs::path intent = dir / PendingInstallFileName;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(intent, ec))) {
        const auto text = readSmallFile(intent);
        const auto entries = text ? parseIntent(*text) : std::nullopt;
        if (entries) {
            // Past the point of no return: the old files of the set may already be gone, so
            // the only whole set left is the new one.
            std::set<fs::path> dirs{dir};
            for (const auto& e : *entries) {
                const fs::path staged = dir / e.staged, target = dir / e.target;
                dirs.insert(target.parent_path());
                if (!fs::exists(fs::symlink_status(staged, ec))) continue;  // renamed before the crash
                try {
                    putInPlace(staged, target);
                } catch (const std::exception& ex) {
                    throw StoreError(ErrorCode::AccessDenied,
                                     "Nedokončane zamenjave datotek v " + dir.string() + " ni mogoče dokončati: " + target.string() + " : " + ex.what());
                }
            }
            // The renames reach the disk before the intent that would redo them disappears.
            syncDirectories(dirs);
            r.outcome = PendingInstall::Outcome::Completed;
        } else {
            // Cut short before it was whole: no target was touched. Its staged files go too,
            // also those in a subdirectory, as far as its lines can still be read.
            if (text)
                for (const auto& line : lines(*text))
                    if (const auto e = parseIntentLine(line); e && e->staged.has_parent_path())
                        if (::unlink((dir / e->staged).c_str()) == 0) r.removed.push_back(e->staged.generic_string());
            r.outcome = PendingInstall::Outcome::Dropped;
        }
        ::unlink(intent.c_str());
        syncDirectory(dir);
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code fec;
        if (!isStagedName(name) || !entry.is_regular_file(fec)) continue;
        if (::unlink(entry.path().c_str()) == 0) r.removed.push_back(name);
    }
    return r;
}

}  // namespace

PendingInstall finishPendingInstall(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    const auto lock = takeInstallLock(dir, true, 0);
    if (!lock) return {PendingInstall::Outcome::Busy, {}};
    return completePending(dir);
}

fs::path targetFor(const fs::path& dir, const std::string& name) {
    const fs::path found = findFileNoCase(dir, name);
    return found.empty() ? dir / name : found;
}

void replaceFileAtomically(const fs::path& source, const fs::path& target) {
    const fs::path dir = target.parent_path();
    std::unique_ptr<LockFile> lock;
    std::error_code ec;
    if (fs::exists(dir / LockFile::FileName, ec)) {
        lock = takeInstallLock(dir, false, LockWaitMs);
        if (!lock) throw std::runtime_error(BusyText);
    }
    const fs::path temp = temporaryBeside(target);
    writeCopy(source, temp);
    renameInto(temp, target);
    syncDirectory(target.parent_path());
}

bool CopyFileList(const fs::path& sourceDir, const fs::path& targetDir, bool move, std::string& error, const std::vector<std::string>& names,
                  std::vector<std::string>* done) {
    for (const auto& name : names) {
        const fs::path found = findFileNoCase(sourceDir, name);
        const fs::path source = found.empty() ? sourceDir / name : found;
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) continue;
        const fs::path target = targetFor(targetDir, name);
        if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) continue;
        try {
            replaceFileAtomically(source, target);
        } catch (const std::exception& e) {
            error = "Napaka : " + (sourceDir / name).string() + " : " + e.what();
            return false;
        }
        if (done) done->push_back(name);
        if (move) fs::remove(source, ec);
    }
    return true;
}

InstallLock::InstallLock(const fs::path& dir) {
    lock_ = takeInstallLock(dir, true, LockWaitMs);
    if (!lock_) throw std::runtime_error(std::string("Napaka : ") + dir.string() + " : " + BusyText);
    completePending(dir);  // an earlier install cut short is finished before anything is compared
}

InstallLock::~InstallLock() = default;

bool installFiles(const fs::path& sourceDir, const fs::path& targetDir, std::string& error, const std::vector<std::string>& names,
                  const InstallLock* held) {
    std::unique_ptr<LockFile> lock;
    try {
        if (!held) {
            lock = takeInstallLock(targetDir, true, LockWaitMs);
            if (!lock) {
                error = "Napaka : " + targetDir.string() + " : " + BusyText;
                return false;
            }
        }
        completePending(targetDir);  // an earlier install cut short is finished before this one
    } catch (const std::exception& e) {
        error = "Napaka : " + targetDir.string() + " : " + e.what();
        return false;
    }

    std::vector<IntentEntry> staged;
    auto dropStaged = [&] {
        for (const auto& s : staged) ::unlink((targetDir / s.staged).c_str());
    };
    for (const auto& name : names) {
        const fs::path source = sourceDir / name;
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) continue;
        const fs::path target = targetFor(targetDir, name);
        const fs::path temp = temporaryBeside(target);
        try {
            if (name.find_first_of("\t\n\r") != std::string::npos) throw std::runtime_error("neveljavno ime datoteke");
            writeCopy(source, temp);
        } catch (const std::exception& e) {
            dropStaged();
            error = "Napaka : " + source.string() + " : " + e.what();
            return false;
        }
        staged.push_back({temp.lexically_relative(targetDir), target.lexically_relative(targetDir)});
    }
    if (staged.empty()) return true;

    std::set<fs::path> dirs{targetDir};
    for (const auto& s : staged) dirs.insert((targetDir / s.target).parent_path());
    const fs::path intent = targetDir / PendingInstallFileName;
    try {
        writeWhole(intent, intentText(staged));
        syncDirectories(dirs);  // the staged files and the intent are all on disk before the first rename
    } catch (const std::exception& e) {
        ::unlink(intent.c_str());
        dropStaged();
        error = "Napaka : " + intent.string() + " : " + e.what();
        return false;
    }
    for (const auto& s : staged) {
        const fs::path target = targetDir / s.target;
        try {
            putInPlace(targetDir / s.staged, target);
        } catch (const std::exception& e) {
            // The intent stays: the set is completed by the next finishPendingInstall rather than
            // left half old, half new.
            error = "Napaka : " + target.string() + " : " + e.what() +
                    ". Zamenjava datotek bo dokončana ob naslednjem zagonu programa ali osveževanju.";
            return false;
        }
    }
    syncDirectories(dirs);
    ::unlink(intent.c_str());
    syncDirectory(targetDir);
    return true;
}

}  // namespace orv::store
