#include "store/FileCopy.h"

#include "store/Database.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::store {
namespace {

std::string sysText(int err) { return std::strerror(err); }

fs::path temporaryBeside(const fs::path& target) {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::string name = ".";
    name += target.filename().string();
    name += ".nova-" + std::to_string(getpid()) + "-" + std::to_string(gen() % 1000000000);
    return target.parent_path() / name;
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
            const std::string msg = db_ ? sqlite3_errmsg(db_) : "sqlite";
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error(msg);
        }
        sqlite3_busy_timeout(db_, 10000);
        if (sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A file that is not a database cannot be locked; it is replaced all the same.
            const int rc = sqlite3_errcode(db_);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                const std::string msg = sqlite3_errmsg(db_);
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

}  // namespace

fs::path targetFor(const fs::path& dir, const std::string& name) {
    const fs::path found = findFileNoCase(dir, name);
    return found.empty() ? dir / name : found;
}

void replaceFileAtomically(const fs::path& source, const fs::path& target) {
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

bool installFiles(const fs::path& sourceDir, const fs::path& targetDir, std::string& error, const std::vector<std::string>& names) {
    struct Staged {
        fs::path temp, target;
    };
    std::vector<Staged> staged;
    auto dropStaged = [&] {
        for (const auto& s : staged) ::unlink(s.temp.c_str());
    };
    for (const auto& name : names) {
        const fs::path source = sourceDir / name;
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) continue;
        const fs::path target = targetFor(targetDir, name);
        const fs::path temp = temporaryBeside(target);
        try {
            writeCopy(source, temp);
        } catch (const std::exception& e) {
            dropStaged();
            error = "Napaka : " + source.string() + " : " + e.what();
            return false;
        }
        staged.push_back({temp, target});
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        try {
            std::unique_ptr<TableFileLock> lock;
            if (isTableFile(staged[i].target)) lock = std::make_unique<TableFileLock>(staged[i].target);
            renameInto(staged[i].temp, staged[i].target);
        } catch (const std::exception& e) {
            for (size_t k = i; k < staged.size(); ++k) ::unlink(staged[k].temp.c_str());
            error = "Napaka : " + staged[i].target.string() + " : " + e.what();
            return false;
        }
    }
    syncDirectory(targetDir);
    return true;
}

}  // namespace orv::store
