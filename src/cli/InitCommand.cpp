#include "cli/Args.h"
#include "cli/Commands.h"
#include "records/Installation.h"
#include "records/ProgramFiles.h"
#include "store/StoreError.h"

#include <iostream>

namespace orv::cli {

int runInit(const Context& ctx) {
    const Args args(ctx.args, {"work", "shared", "data"}, {});
    const std::filesystem::path work = args.get("work").value_or(defaultWorkDir().string());
    const std::filesystem::path shared = args.get("shared").value_or(defaultSharedDir(ctx.programDir).string());
    const std::filesystem::path data = args.get("data") ? std::filesystem::path(*args.get("data")) : records::findDataDir(ctx.programDir);
    checkInstallationData(data);
    records::ProvisionReport report;
    try {
        report = records::provisionInstallation(work, shared, data);
    } catch (const store::StoreError& e) {
        // A table file that cannot be opened or read, or one another workstation holds: nothing was written.
        if (e.code() == store::ErrorCode::AccessDenied) throw Refused(e.what());
        throw;
    }
    std::cout << "Delovna baza: " << std::filesystem::absolute(work).string() << "\n";
    std::cout << "Skupna baza:  " << std::filesystem::absolute(shared).string() << "\n";
    if (report.filled.empty()) std::cout << "Namestitev je že pripravljena; nič ni bilo spremenjeno.\n";
    for (const auto& line : report.filled) std::cout << "Napolnjeno: " << line << "\n";
    for (const auto& file : records::installProgramFiles(ctx.programDir, data)) std::cout << "Nameščeno: " << file << "\n";
    return 0;
}

}  // namespace orv::cli
