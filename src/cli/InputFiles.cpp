#include "cli/Commands.h"
#include "core/InputFile.h"
#include "store/Database.h"

namespace fs = std::filesystem;

namespace orv::cli {

void checkRateFiles(const fs::path& csvDir) {
    for (const char* table : {"ZOBREST", "TOM", "ROBREST"}) {
        const fs::path file = store::findFileNoCase(csvDir, std::string(table) + ".csv");
        if (!file.empty()) checkInputFileSize(file);
    }
}

void checkInstallationData(const fs::path& dataDir) {
    checkRateFiles(dataDir / "rates");
    checkInputFileSize(dataDir / "rates" / "OSVEZENO");
    checkInputFileSize(dataDir / "Pripisi.csv");
    // the letters named in Dopisi.csv are read as well; measuring every file there covers them
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir / "letters", ec)) checkInputFileSize(entry.path());
}

}  // namespace orv::cli
