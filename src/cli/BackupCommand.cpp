// backup and restore: the backups of the window, for scheduled runs.
//   backup [--work DIR] [--shared DIR] --out DIR
//       writes "VKopijaDelovna <date> ob <time>.bkp" and "VKopijaSkupna <date> ob <time>.bkp" into DIR
//   restore FILE [--work DIR | --shared DIR]
//       puts back the database the file's own name tells; the database it replaces is first
//       saved into "Varnostne Kopije" beside the database folder
// A refusal prints the window's message and the reason and exits with 2.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "core/Clock.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <iostream>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace orv::cli {
namespace {

const char* const BackupUsage = "Uporaba: obresti-cli backup [--work DIR] [--shared DIR] --out DIR";
const char* const RestoreUsage = "Uporaba: obresti-cli restore DATOTEKA [--work DIR | --shared DIR]";

const char* restoredText(store::DatabaseKind kind, bool ok) {
    if (kind == store::DatabaseKind::Shared) return ok ? "Skupni podatki so uspešno obnovljeni" : "Skupni podatki niso uspešno obnovljeni";
    return ok ? "Delovni podatki so uspešno obnovljeni" : "Delovni podatki niso uspešno obnovljeni";
}

// A backup of the shared database (from a folder or a server alike) put onto a server: unpacked
// and verified in a folder of its own, then every table replaced in one transaction. The
// server's current tables are saved first, into the user's "Varnostne Kopije".
int restoreOntoServer(const Context& ctx, const fs::path& file, const std::string& address) {
    char pattern[] = "/tmp/obresti-obnova-XXXXXX";
    if (!::mkdtemp(pattern)) throw Refused(std::string(restoredText(store::DatabaseKind::Shared, false)) + "\nZačasne mape za razpakiranje ni mogoče narediti.");
    const fs::path staging = fs::path(pattern) / "Skupna";  // what is unpacked beside it stays in the folder of this restore
    fs::create_directories(staging);
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{pattern};
    try {
        auto prepared = store::PreparedRestore::prepare(file, staging, store::DatabaseKind::Shared);
        auto server = store::Database::openServer(address);
        const fs::path safety = prepared->commitInto(*server, ctx.places.userDir / store::BackupFolderName, SystemClock().now());
        std::cout << restoredText(store::DatabaseKind::Shared, true) << " na " << shownLocation(address) << "\nObstoječi podatki so shranjeni v "
                  << safety.string() << "\n";
    } catch (const store::BackupError& e) {
        throw Refused(std::string(restoredText(store::DatabaseKind::Shared, false)) + "\n" + e.what());
    }
    return 0;
}

}  // namespace

int runBackup(const Context& ctx) {
    const Args args(ctx.args, {"work", "shared", "out"}, {});
    if (!args.get("out")) throw UsageError(BackupUsage);
    const fs::path out = *args.get("out");
    const fs::path work = args.get("work").value_or(defaultWorkDir(ctx).string());
    const std::string shared = sharedLocation(ctx, args.get("shared"));
    // a server that cannot be reached is said before anything is made
    std::unique_ptr<store::Database> server;
    try {
        if (isServer(shared)) server = openSharedServer(shared);
    } catch (const std::exception& e) {
        throw Refused(std::string("Podatki niso uspešno shranjeni\n") + e.what());
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec)) throw Refused("Ne morem ustvariti " + out.string());
    const SystemClock clock;
    for (const auto& [dir, kind] : {std::pair{work.string(), store::DatabaseKind::Working}, std::pair{shared, store::DatabaseKind::Shared}}) {
        try {
            // a server's tables are written into the archive as table files, as a folder's are
            if (!isServer(dir) && !fs::is_directory(dir, ec)) throw store::BackupError("Mapa baze ne obstaja: " + dir);
            auto db = isServer(dir) ? std::move(server) : store::Database::open(dir, kind);
            const DateTime now = clock.now();  // read again for each file
            const std::string name = store::backupFileName(kind, now);
            const auto m = store::backupDatabase(*db, out / name, name, now);
            std::cout << (out / name).string() << " (" << m.tables.size() << " tabel)\n";
        } catch (const std::exception& e) {
            throw Refused(std::string("Podatki niso uspešno shranjeni\n") + e.what());
        }
    }
    return 0;
}

int runRestore(const Context& ctx) {
    if (ctx.args.empty() || ctx.args[0].rfind("--", 0) == 0) throw UsageError(RestoreUsage);
    const fs::path file = ctx.args[0];
    const Args args(std::vector<std::string>(ctx.args.begin() + 1, ctx.args.end()), {"work", "shared"}, {});
    const std::optional<store::DatabaseKind> kind = store::backupKindFromName(file);
    if (!kind)
        throw Refused("Ime datoteke " + file.filename().string() + " ne pove, katere podatke hrani (\"VKopijaDelovna\" ali \"VKopijaSkupna\"); " +
                      "obnova ni izvedena.");
    const bool shared = *kind == store::DatabaseKind::Shared;
    if (args.get(shared ? "work" : "shared"))
        throw Refused(std::string(restoredText(*kind, false)) + "\nDatoteka " + file.filename().string() + " je varnostna kopija " +
                      (shared ? "skupnih" : "delovnih") + " podatkov; --" + (shared ? "work" : "shared") + " zanjo ne velja.");
    const std::string dir = shared ? sharedLocation(ctx, args.get("shared")) : args.get("work").value_or(defaultWorkDir(ctx).string());
    if (isServer(dir)) return restoreOntoServer(ctx, file, dir);
    fs::path base = fs::absolute(dir).lexically_normal();
    if (base.filename().empty()) base = base.parent_path();  // "…/Skupna/"
    const fs::path safetyFolder = base.parent_path() / store::BackupFolderName;
    try {
        auto prepared = store::PreparedRestore::prepare(file, dir, *kind);
        const fs::path safety = prepared->commit(safetyFolder, SystemClock().now());
        std::cout << restoredText(*kind, true) << "\nObstoječi podatki so shranjeni v " << safety.string() << "\n";
    } catch (const store::BackupError& e) {
        throw Refused(std::string(restoredText(*kind, false)) + "\n" + e.what());
    }
    return 0;
}

}  // namespace orv::cli
