#include "app/FileLists.h"

#include "app/AppState.h"
#include "store/Database.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace fs = std::filesystem;

namespace orv::app {

std::vector<std::string> RateFiles() { return {"Robrest.dat", "TOM.dat", "Zobrest.dat", "OrvenaNovice.txt", "Verzija.txt"}; }

std::vector<std::string> SharedTableFiles() { return {"Amnac.dat", "Izracuni.dat", "Krediti.dat", "Partnerji.dat", "Placila.dat"}; }

namespace {

// Flushes a file (or a directory entry list) to the disk; errors are reported through ec.
void syncPath(const fs::path& p, bool directory, std::error_code& ec) {
    const int fd = ::open(p.c_str(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        return;
    }
    if (::fsync(fd) != 0 && !directory) ec.assign(errno, std::generic_category());
    ::close(fd);
}

fs::path temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name(".");
    name.append(target.filename().string());
    name.append(".kopija-");
    name.append(std::to_string(::getpid()));
    name.push_back('-');
    name.append(std::to_string(counter++));
    return target.parent_path() / name;
}

// Copies source over target through a temporary file and a rename.
void replaceFile(const fs::path& source, const fs::path& target, std::error_code& ec) {
    const fs::path temp = temporaryBeside(target);
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) syncPath(temp, false, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return;
    }
    std::error_code ignored;
    syncPath(target.parent_path(), true, ignored);
}

}  // namespace

bool CopyFileList(const fs::path& sourceDir, const fs::path& targetDir, bool move, std::string& errorText, const std::vector<std::string>& names,
                  std::vector<std::string>* done) {
    for (const std::string& name : names) {
        const fs::path source = store::findFileNoCase(sourceDir, name);
        std::error_code ec;
        if (source.empty() || !fs::is_regular_file(source, ec)) continue;
        const fs::path existing = store::findFileNoCase(targetDir, name);
        const fs::path target = existing.empty() ? targetDir / name : existing;
        // The same file under two names (one directory reached two ways): nothing to copy, and
        // deleting the "source" would delete the only copy.
        if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) continue;
        replaceFile(source, target, ec);
        if (ec) {
            errorText = "Napaka : " + dirText(sourceDir) + name + " : " + ec.message();
            return false;
        }
        if (done) done->push_back(name);
        if (move) {
            std::error_code ignored;
            fs::remove(source, ignored);
        }
    }
    return true;
}

}  // namespace orv::app
