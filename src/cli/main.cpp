// obresti-cli: the installation and the calculators without the window.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "core/InputFile.h"
#include "core/ProgramDir.h"
#include "store/StoreError.h"

#include <functional>
#include <iostream>
#include <map>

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
    "  export-rates --out DIR [--shared DIR | --rates CSVDIR]  zapiše datoteke tabel obrestnih mer za strežnik\n"
    "  plan  --amount N --rate R --months M --period 12|4|2|1 --kind annuity|equal-principal --start DATUM\n"
    "        [--format table|csv|json]                  amortizacijski načrt posojila\n"
    "  calc  --kind default|default-revalued|contractual|contractual-revalued --from DATUM --to DATUM --amount N\n"
    "        [--currency EUR] [--method conformal|linear] [--rate R] [--days-in-year 0|360|365|366]\n"
    "        [--reval-kind 0|1|2] [--share N] [--stop-rule] [--zom-tom] [--full-zom-from-2003]\n"
    "        [--debt-changes DATOTEKA.csv] [--shared DIR | --rates DIR] [--format table|csv|json]\n"
    "                                                   izračun obresti brez okna\n"
    "  verify [--work DIR] [--shared DIR]               preveri vse tabele obeh baz (0 v redu, 3 najdena poškodba)\n"
    "  repair [--work DIR] [--shared DIR]               popravi poškodovane tabele, ki jih nihče drug nima odprtih\n"
    "                                                   (0 vse v redu, 3 ostala je poškodba)\n"
    "  partners export DATOTEKA [--shared DIR]          zapiše partnerje v datoteko CSV (kodna stran 1250)\n"
    "  partners import DATOTEKA [--shared DIR]          nadomesti partnerje s tistimi iz datoteke CSV\n";

}  // namespace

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
    };
    if (argc < 2 || commands.count(argv[1]) == 0) {
        std::cerr << kUsage;
        return 2;
    }
    Context ctx{orv::programDirOf(argv[0]), std::vector<std::string>(argv + 2, argv + argc)};
    try {
        return commands.at(argv[1])(ctx);
    } catch (const UsageError& e) {
        std::cerr << e.what() << "\n" << kUsage;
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
