#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "records/Installation.h"
#include "records/ProgramFiles.h"
#include "store/StoreError.h"

#include <iostream>

namespace orv::cli {

int runInit(const Context& ctx) {
    const Args args(ctx.args, {"work", "shared", "data"}, {});
    const std::filesystem::path work = args.get("work").value_or(defaultWorkDir(ctx).string());
    const std::string shared = sharedLocation(ctx, args.get("shared"));
    const std::filesystem::path data = args.get("data") ? std::filesystem::path(*args.get("data")) : installationData(ctx);
    checkInstallationData(data);
    std::vector<std::string> lines;
    try {
        if (isServer(shared)) {
            // the tables made on the server where missing, the rate tables filled where empty
            auto db = store::Database::openServer(shared);
            const records::ProvisionReport report = records::provisionInstallation(work, *db, data);
            lines = {"Delovna baza: " + std::filesystem::absolute(work).string(), "Skupna baza:  " + shownLocation(shared)};
            if (report.filled.empty()) lines.emplace_back("Namestitev je že pripravljena; nič ni bilo spremenjeno.");
            for (const auto& line : report.filled) lines.push_back("Napolnjeno: " + line);
            for (const auto& file : records::installProgramFiles(ctx.places.userDir, data)) lines.push_back("Nameščeno: " + file);
        } else {
            lines = records::installAndDescribe(work, shared, data, ctx.places.userDir);
        }
    } catch (const store::StoreError& e) {
        // A table file that cannot be opened or read, or one another workstation holds: nothing was written.
        if (e.code() == store::ErrorCode::AccessDenied) throw Refused(e.what());
        throw;
    }
    for (const auto& line : lines) std::cout << line << "\n";
    return 0;
}

}  // namespace orv::cli
