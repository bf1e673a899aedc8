// obresti-cli: the installation and the calculators without the window.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "store/StoreError.h"

#include <functional>
#include <iostream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::cli {

fs::path defaultWorkDir() { return fs::current_path() / "Database" / "Delovna"; }
fs::path defaultSharedDir(const fs::path& programDir) { return programDir / "Database" / "Skupna"; }

}  // namespace orv::cli

namespace {

const char* const kUsage =
    "Uporaba: obresti-cli UKAZ [možnosti]\n"
    "  init  [--work DIR] [--shared DIR] [--data DIR]   pripravi namestitev (baze, obrestne mere, dopise)\n"
    "  info  [--work DIR] [--shared DIR]                pokaže mapi, tabele in obdobja obrestnih mer\n"
    "  plan  --amount N --rate R --months M --period 12|4|2|1 --kind annuity|equal-principal --start DATUM\n"
    "        [--format table|csv|json]                  amortizacijski načrt posojila\n";

fs::path programDir(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return fs::absolute(argv0).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orv::cli;
    const std::map<std::string, std::function<int(const Context&)>> commands{
        {"init", runInit},
        {"info", runInfo},
        {"plan", runPlan},
    };
    if (argc < 2 || commands.count(argv[1]) == 0) {
        std::cerr << kUsage;
        return 2;
    }
    Context ctx{programDir(argv[0]), std::vector<std::string>(argv + 2, argv + argc)};
    try {
        return commands.at(argv[1])(ctx);
    } catch (const UsageError& e) {
        std::cerr << e.what() << "\n" << kUsage;
        return 2;
    } catch (const orv::store::StoreError& e) {
        std::cerr << "Napaka baze: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Napaka: " << e.what() << "\n";
        return 1;
    }
}
