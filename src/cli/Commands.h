// The commands of obresti-cli; each returns the process exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv::cli {

struct Context {
    std::filesystem::path programDir;  // directory of the executable
    std::vector<std::string> args;     // after the command word
};

// Exit statuses: 0 done, 2 refused input (message on stderr), 1 any other failure.
int runInfo(const Context& ctx);
int runInit(const Context& ctx);
int runExportRates(const Context& ctx);
int runPlan(const Context& ctx);
int runCalc(const Context& ctx);

// Where the databases are when no option names them: the working one under the current
// directory, the shared one beside the program.
std::filesystem::path defaultWorkDir();
std::filesystem::path defaultSharedDir(const std::filesystem::path& programDir);

}  // namespace orv::cli
