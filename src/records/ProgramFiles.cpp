#include "records/ProgramFiles.h"
#include "core/ErrorText.h"

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace orv::records {

fs::path reportProjectPath(const fs::path& userDir) { return userDir / "Izpisi" / "ObrestiRep.rav"; }

std::vector<std::string> installProgramFiles(const fs::path& userDir, const fs::path& dataDir) {
    std::vector<std::string> written;
    std::error_code ec;
    const fs::path target = reportProjectPath(userDir);
    fs::create_directories(userDir / "Izpisi" / "Eposta", ec);
    if (ec) throw std::runtime_error("Ne morem ustvariti " + (userDir / "Izpisi" / "Eposta").string() + " (" + explainSystemError(ec.value()) + ")");
    if (!fs::exists(target)) {
        const fs::path source = dataDir / "Izpisi" / "ObrestiRep.rav";
        // copied under a temporary name and renamed, so a file under the real name is whole
        const fs::path staged = target.string() + ".nov";
        fs::copy_file(source, staged, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(staged, target, ec);
        if (ec) throw std::runtime_error("Datoteke " + target.string() + " ni mogoče zapisati (" + explainSystemError(ec.value()) + ")");
        written.push_back(target.string());
    }
    return written;
}

}  // namespace orv::records
