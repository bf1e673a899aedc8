#include "store/LockFile.h"
#include "core/ErrorText.h"

#include "core/Text.h"
#include "store/StoreError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orv::store {

LockFile::LockFile(const std::filesystem::path& directory) {
    const auto path = directory / FileName;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw StoreError(ErrorCode::AccessDenied, "Datoteke zaklepov ni mogoče odpreti: " + path.string() + " (" + explainSystemError(errno) + ")");
}

LockFile::~LockFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LockFile::tryLock(std::int64_t offset, bool exclusive) {
    struct flock fl{};
    fl.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    fl.l_pid = 0;
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        throw StoreError(ErrorCode::AccessDenied, std::string("Zaklepanje ni uspelo: ") + explainSystemError(errno));
    }
    return true;
}

void LockFile::unlock(std::int64_t offset) {
    struct flock fl{};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

std::int64_t LockFile::tableOffset(std::string_view table) {
    // FNV-1a of the upper-case name: the same range in every process, whatever the spelling.
    std::uint32_t h = 2166136261u;
    for (char c : toUpperAscii(table)) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return (std::int64_t{1} << 20) + static_cast<std::int64_t>(h & 0xFFFFu) * (std::int64_t{1} << 40);
}

}  // namespace orv::store
