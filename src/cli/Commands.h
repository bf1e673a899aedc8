// The commands of obresti-cli; each returns the process exit status.
#pragma once

#include "platform/Locations.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::cli {

struct Context {
    std::filesystem::path programDir;  // the directory the program was started from (a link's own), as the window finds it
    std::vector<std::string> args;     // after the command word
    platform::Locations places;        // where the data, the databases and obresti.ini are
    // The server obresti.ini names ([Baza] Skupna), read once before the command runs and only
    // where no --shared is given: it then stands for --shared, as the installation's choice.
    std::optional<std::string> sharedServer;
};

// Input the command cannot take; main prints the message alone and exits with 2.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Exit statuses: 0 done, 2 refused input (message on stderr), 1 any other failure.
int runInfo(const Context& ctx);
int runInit(const Context& ctx);
int runExportRates(const Context& ctx);
int runPlan(const Context& ctx);
int runCalc(const Context& ctx);
// 0 every table sound, 3 a table is damaged (verify) or still damaged (repair), 2 a table file cannot be opened or read (nothing done).
int runVerify(const Context& ctx);
int runRepair(const Context& ctx);
// partners export|import FILE [--shared DIR]: the partner file (records/PartnerFile.h).
int runPartners(const Context& ctx);
// refresh-rates [--shared DIR|postgresql://…] [--work DIR] [--source server|ecb|surs|bsi] [--accept]: 0 refreshed, 1 nothing new, 2 refused.
int runRefreshRates(const Context& ctx);
// batch FILE.csv [--format csv|json] [--shared DIR | --rates DIR]: one result per claim.
int runBatch(const Context& ctx);
// backup --out DIR and restore FILE: the backups of the window (store/Backup.h); a refusal exits with 2.
int runBackup(const Context& ctx);
int runRestore(const Context& ctx);
// migrate-shared --from DIR|postgresql://… --to postgresql://…|DIR: the shared database moved whole; 2 refused.
int runMigrateShared(const Context& ctx);

// The files other layers read whole, measured before they are read (core/InputFile.h): the
// rate tables of --rates, and what init takes from the installation data.
void checkRateFiles(const std::filesystem::path& csvDir);
void checkInstallationData(const std::filesystem::path& dataDir);

// Where the databases are when no option names them: a source build's working one under the
// current directory and its shared one beside the program; an installed program's both under
// the user's data folder. A server named in obresti.ini takes the shared folder's place
// (sharedLocation in cli/SharedDatabase.h).
std::filesystem::path defaultWorkDir(const Context& ctx);
std::filesystem::path defaultSharedDir(const Context& ctx);
// The installation data the program finds (the share folder, or data/ of a source build).
std::filesystem::path installationData(const Context& ctx);

}  // namespace orv::cli
