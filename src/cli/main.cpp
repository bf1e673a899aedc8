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

// The commands that work on a shared database on a server (--shared postgresql://…); the others
// refuse such an address before they make or read a folder of that name. Without --shared, the
// installation's setting decides, as in the window, which does not open a server yet.
bool takesServer(std::string_view command) {
    for (std::string_view c : {"init", "info", "verify", "repair", "calc", "batch", "partners", "plan", "backup", "restore", "refresh-rates"})
        if (command == c) return true;
    return false;
}

void refuseSharedServer(std::string_view command, const Context& ctx) {
    bool given = false;
    for (size_t i = 0; i < ctx.args.size(); ++i) {
        if (ctx.args[i] != "--shared") continue;
        given = true;
        if (i + 1 < ctx.args.size() && orv::store::isServerAddress(ctx.args[i + 1]) && !takesServer(command))
            throw Refused("Ukaz " + std::string(command) + " skupne baze na strežniku PostgreSQL (" + orv::store::addressWithoutPassword(ctx.args[i + 1]) +
                          ") še ne podpira; nič ni bilo spremenjeno. Uporabite ga s skupno bazo v mapi (--shared DIR).");
    }
    if (given) return;
    if (const auto ini = orv::platform::IniFile::read(ctx.places.settingsFile())) {
        const auto value = ini->value(orv::store::SharedSettingSection, orv::store::SharedSettingKey);
        if (value && orv::store::isServerAddress(*value))
            throw orv::store::StoreError(orv::store::ErrorCode::General,
                                         "Skupna baza je nastavljena na strežnik PostgreSQL (" + orv::store::addressWithoutPassword(*value) +
                                             ") v datoteki obresti.ini; te nastavitve ukazna vrstica še ne uporablja, ker skupne baze na strežniku "
                                             "še ne odpre okno. Nič ni bilo spremenjeno. Strežnik navedite z --shared postgresql://…, mapo z --shared DIR.");
        (void)orv::store::sharedServerSetting(value);
    }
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
    Context ctx{programDir, std::vector<std::string>(argv + 2, argv + argc), orv::platform::locateThisProgram(programDir)};
    const auto help = findCommandHelp(argv[1]);
    if (asksForHelp(ctx.args)) {
        std::cout << (help ? commandHelpText(*help) : programHelp());
        return 0;
    }
    try {
        if (std::string_view(argv[1]) != "migrate-shared") refuseSharedServer(argv[1], ctx);  // it names both ends itself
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
