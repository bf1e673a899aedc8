// obresti-cli: the installation and the calculators without the window.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Help.h"
#include "core/Constants.h"
#include "core/InputFile.h"
#include "platform/IniFile.h"
#include "platform/Locations.h"
#include "platform/ProgramDir.h"
#include "store/SharedLocation.h"
#include "store/StoreError.h"

#include <functional>
#include <iostream>
#include <map>

namespace fs = std::filesystem;

namespace orv::cli {

fs::path defaultWorkDir(const Context& ctx) { return ctx.places.workDir; }
fs::path defaultSharedDir(const Context& ctx) { return ctx.places.sharedDir(); }
fs::path installationData(const Context& ctx) {
    if (ctx.places.dataDir.empty()) throw std::runtime_error("Namestitvenih podatkov (mapa data z obrestnimi merami) ni mogoče najti.");
    return ctx.places.dataDir;
}

namespace {

// Whether --shared is given, in either of the forms Args takes (--shared X, --shared=X).
bool sharedGiven(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i)
        if ((args[i] == "--shared" && i + 1 < args.size()) || args[i].rfind("--shared=", 0) == 0) return true;
    return false;
}

// --shared wins; without it, the server the installation's obresti.ini names stands for it, so
// obresti.ini is read only then (a value that is no server's address is refused, even by a
// command that would not open the shared database: the installation is set wrongly). Every
// command that takes a shared database takes one on a server.
void settleSharedServer(Context& ctx) {
    if (sharedGiven(ctx.args)) return;
    if (const auto ini = orv::platform::IniFile::read(ctx.places.settingsFile()))
        ctx.sharedServer = orv::store::sharedServerSetting(ini->value(orv::store::SharedSettingSection, orv::store::SharedSettingKey));
}

}  // namespace

}  // namespace orv::cli


int main(int argc, char** argv) {
    using namespace orv::cli;
    const std::map<std::string, std::function<int(const Context&)>> commands{
        {"init", runInit},
        {"info", runInfo},
        {"export-rates", runExportRates},
        {"plan", runPlan},
        {"calc", runCalc},
        {"verify", runVerify},
        {"repair", runRepair},
        {"partners", runPartners},
        {"refresh-rates", runRefreshRates},
        {"batch", runBatch},
        {"backup", runBackup},
        {"restore", runRestore},
        {"migrate-shared", runMigrateShared},
    };
    if (argc >= 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "obresti-cli " << orv::AppVersion << "\n";
        return 0;
    }
    if (argc >= 2 && asksForHelp({argv[1]})) {
        std::cout << programHelp();
        return 0;
    }
    if (argc < 2 || commands.count(argv[1]) == 0) {
        if (argc >= 2) std::cerr << "Neznan ukaz: " << argv[1] << "\n";
        std::cerr << programHelp();
        return 2;
    }
    const fs::path programDir = orv::platform::programDirOf(argv[0]);
    Context ctx{programDir, std::vector<std::string>(argv + 2, argv + argc), orv::platform::locateThisProgram(programDir), {}};
    const auto help = findCommandHelp(argv[1]);
    if (asksForHelp(ctx.args)) {
        std::cout << (help ? commandHelpText(*help) : programHelp());
        return 0;
    }
    try {
        if (std::string_view(argv[1]) != "migrate-shared") settleSharedServer(ctx);  // it names both ends itself
        return commands.at(argv[1])(ctx);
    } catch (const UsageError& e) {
        std::cerr << e.what() << "\n" << (help ? "Uporaba: obresti-cli " + std::string(help->usage) + "\n" : programHelp())
                  << "Več: obresti-cli " << argv[1] << " --help\n";
        return 2;
    } catch (const Refused& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const orv::InputFileError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const orv::store::StoreError& e) {
        std::cerr << "Napaka baze: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Napaka: " << e.what() << "\n";
        return 1;
    }
}
