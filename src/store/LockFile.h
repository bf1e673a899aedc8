// Byte-range locks on a database directory's lock file "obresti.lck", coordinating every
// process that shares the directory. Open-file-description locks: each LockFile is its own
// holder (two LockFile objects conflict even inside one process) and a process that dies
// loses its locks at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace orv::store {

class LockFile {
public:
    explicit LockFile(const std::filesystem::path& directory);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool tryLock(std::int64_t offset, bool exclusive);  // one byte; false when another holder conflicts
    void unlock(std::int64_t offset);

    static constexpr const char* FileName = "obresti.lck";

    // Where things live in the file: semaphores at their number, each table a range of its own.
    static std::int64_t semaphoreOffset(int number) { return number; }
    static std::int64_t tableOffset(std::string_view table);
    static std::int64_t recordOffset(std::string_view table, std::int64_t rowKey) { return tableOffset(table) + 1 + rowKey; }

private:
    int fd_ = -1;
};

}  // namespace orv::store
