#include "cli/Args.h"
#include "cli/Commands.h"
#include "records/Installation.h"
#include "records/ProgramFiles.h"
#include "store/StoreError.h"

#include <iostream>

namespace orv::cli {

int runInit(const Context& ctx) {
    const Args args(ctx.args, {"work", "shared", "data"}, {});
    const std::filesystem::path work = args.get("work").value_or(defaultWorkDir(ctx).string());
    const std::filesystem::path shared = args.get("shared").value_or(defaultSharedDir(ctx).string());
    const std::filesystem::path data = args.get("data") ? std::filesystem::path(*args.get("data")) : installationData(ctx);
    checkInstallationData(data);
    std::vector<std::string> lines;
    try {
        lines = records::installAndDescribe(work, shared, data, ctx.places.userDir);
    } catch (const store::StoreError& e) {
        // A table file that cannot be opened or read, or one another workstation holds: nothing was written.
        if (e.code() == store::ErrorCode::AccessDenied) throw Refused(e.what());
        throw;
    }
    for (const auto& line : lines) std::cout << line << "\n";
    return 0;
}

}  // namespace orv::cli
