// obresti-cli partners: the partner register to and from its file, so an office can load its
// debtors from its ledger and keep a copy of them.
//   partners export FILE [--shared DIR]
//   partners import FILE [--shared DIR] [--allow-empty]
//                                         replaces the register; a file at fault, a register
//                                         another process has open, or a file without any
//                                         partner (unless --allow-empty) is refused (exit 2)
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "records/PartnerFile.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <iostream>

namespace fs = std::filesystem;

namespace orv::cli {

int runPartners(const Context& ctx) {
    if (ctx.args.size() < 2 || (ctx.args[0] != "export" && ctx.args[0] != "import") || ctx.args[1].rfind("--", 0) == 0)
        throw UsageError("Uporaba: obresti-cli partners export|import DATOTEKA [--shared DIR] [--allow-empty]");
    const bool import = ctx.args[0] == "import";
    const fs::path file = ctx.args[1];
    const Args args(std::vector<std::string>(ctx.args.begin() + 2, ctx.args.end()), {"shared"}, {"allow-empty"});
    const std::string shared = sharedLocation(ctx, args.get("shared"));
    if (!isServer(shared) && !fs::is_directory(shared)) throw Refused("Skupne baze ni: " + shared);
    auto db = openShared(shared);
    if (!db->tableExists("Partnerji")) throw Refused(store::tableUnavailableText(*db, "Partnerji"));
    try {
        if (import) {
            const size_t n = records::importPartners(*db, file, args.flag("allow-empty"));
            std::cout << "Uvoženih partnerjev: " << n << "\n";
        } else {
            const size_t n = records::exportPartners(*db, file);
            std::cout << "Izvoženih partnerjev: " << n << " v " << file.string() << "\n";
        }
    } catch (const records::PartnerFileError&) {
        throw Refused(records::partnerFileErrorText(std::current_exception()));
    } catch (const store::StoreError& e) {
        if (e.code() == store::ErrorCode::AccessDenied) throw Refused(records::partnerFileErrorText(std::current_exception()));
        throw;
    }
    return 0;
}

}  // namespace orv::cli
