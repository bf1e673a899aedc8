// obresti-cli export-rates: the three rate table files in our format, for an office that
// serves the rates to its own workstations, from the shared database in a folder or on a server.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "core/Count.h"
#include "store/FileCopy.h"
#include "rates/RateExport.h"

#include <iostream>

namespace fs = std::filesystem;

namespace orv::cli {

int runExportRates(const Context& ctx) {
    const Args args(ctx.args, {"out", "shared", "rates"}, {});
    const fs::path out = args.require("out");
    if (args.get("shared") && args.get("rates")) throw UsageError("Navedite --shared ali --rates, ne obojega.");
    std::vector<rates::ExportedTable> written;
    std::optional<fs::path> shared;  // a folder's, which may hold the news and version files
    if (const auto csv = args.get("rates")) {
        checkRateFiles(*csv);
        written = rates::exportRateTablesFromCsv(*csv, out);
    } else {
        const std::string location = sharedLocation(ctx, args.get("shared"));
        std::error_code ec;
        if (!isServer(location) && !fs::is_directory(location, ec)) throw std::runtime_error("Skupna baza ne obstaja: " + location);
        written = rates::exportRateTablesFromShared(*openShared(location), out);
        if (!isServer(location)) shared = location;
    }
    for (const auto& t : written) std::cout << (out / t.file).string() << "  " << t.table << ", " << countText(static_cast<std::int64_t>(t.rows), Rows) << "\n";
    // The refresh also fetches the news and version files; a shared folder holds the last ones
    // fetched, a server has no place for them.
    for (const char* name : {"OrvenaNovice.txt", "Verzija.txt"}) {
        const fs::path have = shared ? store::targetFor(*shared, name) : fs::path();
        std::error_code ec;
        if (shared && fs::is_regular_file(have, ec)) {
            store::replaceFileAtomically(have, out / name);
            std::cout << (out / name).string() << "  kopija iz skupne baze\n";
        } else if (!fs::exists(out / name, ec)) {
            std::cout << "Opozorilo: " << (out / name).string() << " manjka; strežnik mora ponuditi tudi to datoteko.\n";
        }
    }
    return 0;
}

}  // namespace orv::cli
