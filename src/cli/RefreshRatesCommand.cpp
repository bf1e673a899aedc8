// obresti-cli refresh-rates: the window's refresh for a scheduled job. From the office's
// server: the same download, verification and replacement of all files at once, told first
// what would change, so that nothing is replaced when nothing is new. From the ECB: the
// missing ZOM half-years derived and, once accepted, added in one transaction. From the
// Statistical Office (surs) and Banka Slovenije's archive (bsi): the months the tables lack,
// each with its source and derived ones marked, added the same way.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "core/Clock.h"
#include "rates/ConfigRecord.h"
#include "rates/EcbZom.h"
#include "rates/OfficialFetch.h"
#include "rates/OfficialRows.h"
#include "rates/PasswordVault.h"
#include "rates/RateChanges.h"
#include "rates/RateRefresh.h"
#include "rates/RateTexts.h"
#include "store/FileCopy.h"
#include "store/StoreError.h"

#include <functional>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orv::cli {
namespace {

constexpr int Refreshed = 0, NothingNew = 1, RefusedStatus = 2;

// The working database's settings, when there is one: the proxy, and the stamp of the refresh.
struct WorkSettings {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<rates::PasswordVault> vault;
    std::unique_ptr<rates::ConfigRecord> config;

    explicit WorkSettings(const fs::path& dir) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return;
        try {
            db = store::Database::open(dir, store::DatabaseKind::Working);
            if (!db->tableExists("Config")) return;
            vault = std::make_unique<rates::PasswordVault>(rates::PasswordVault::defaultKeyFile());
            config = std::make_unique<rates::ConfigRecord>(*db, *vault);
        } catch (const std::exception&) {
            config.reset();  // no settings: a direct connection, no stamp
        }
    }
    rates::ProxySettings proxy() const {
        if (!config) return {};
        if (rates::resolveProxy(config->proxy()).user && !config->password())
            throw Refused(std::string(rates::text::RefreshErrorPrefix) + rates::text::PasswordUnreadable);
        return config->proxy();
    }
    void stamp() {
        if (!config) return;
        const DateTime now = SystemClock().now();
        try {
            config->markRefreshed(now);
            std::cout << rates::lastRefreshedText(now) << "\n";
        } catch (const std::exception& e) {
            std::cerr << "Opozorilo: časa osvežitve ni mogoče zapisati: " << e.what() << "\n";
        }
    }
};

void printChanges(const std::vector<rates::TableChanges>& changes) {
    for (const auto& c : changes) {
        std::cout << c.table << ":\n";
        for (const auto& r : c.added) std::cout << "  nova vrstica      " << r << "\n";
        for (const auto& r : c.changed) std::cout << "  spremenjena       " << r << "\n";
        for (const auto& r : c.removed) std::cout << "  odstranjena       " << r << "\n";
    }
}

// The office's own rows a refresh from the server keeps (the server has nothing for their periods).
void printKept(const std::vector<std::string>& kept) {
    if (kept.empty()) return;
    std::cout << "Vrstice skupne baze za obdobja, ki jih strežnik nima, ostanejo:\n";
    for (const auto& k : kept) std::cout << "  " << k << "\n";
}

bool askOnTerminal(const char* tables) {
    if (!::isatty(STDIN_FILENO)) return false;
    std::cout << "Dodam te vrstice " << tables << "? [d/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "d" || answer == "D" || answer == "da" || answer == "Da" || answer == "DA";
}

// `location`: the shared folder, or the server's address.
// `location`: the shared folder, or the server's address with `server` its database.
int fromServer(const std::string& location, store::Database* server, const rates::DownloadSettings& settings, WorkSettings& work,
               const fs::path& downloadDir) {
    if (settings.baseUrl.empty()) throw Refused(std::string(rates::text::RefreshErrorPrefix) + rates::text::NoServerAddress);
    rates::DownloadRequest r;
    r.baseUrl = settings.baseUrl;
    r.files = rates::RateFiles();
    r.proxy = work.proxy();
    r.directory = downloadDir;
    r.caFile = settings.caFile;
    r.readTimeoutMs = settings.readTimeoutMs;
    r.caption = rates::text::RefreshCaption;
    std::vector<rates::TableChanges> changes;
    bool onlyRemovals = false;
    const rates::InstallDecision decide = [&](const fs::path& dir) {
        // on a folder, what is in place is read afresh under the install lock
        std::unique_ptr<store::Database> folder;
        store::Database& shared = server ? *server : *(folder = store::Database::open(location, store::DatabaseKind::Shared));
        changes = rates::compareRateTables(shared, dir, r.files);
        onlyRemovals = !changes.empty();
        for (const auto& c : changes) onlyRemovals = onlyRemovals && c.added.empty() && c.changed.empty();
        // A server that only lacks rows the office has is behind, not newer: its tables would
        // take rates away from every workstation.
        return !changes.empty() && !onlyRemovals;
    };
    const rates::TransferOutcome outcome =
        server ? rates::transferRateFilesToServer(r, *server, nullptr, decide) : rates::transferRateFiles(r, location, nullptr, decide);
    auto nothingNew = [&] {
        std::cout << (outcome.kept.empty() ? "Ni novih obrestnih mer: tabele na strežniku so enake tabelam skupne baze.\n"
                                           : "Ni novih obrestnih mer: skupna baza ima vse vrstice strežnika.\n");
        printKept(outcome.kept);
        work.stamp();  // the rates are known to be current
        return NothingNew;
    };
    switch (outcome.kind) {
        case rates::TransferOutcome::Kind::Installed:
            std::cout << "Obrestne mere so osvežene s " << settings.baseUrl << ":\n";
            printChanges(changes);
            printKept(outcome.kept);
            work.stamp();
            return Refreshed;
        case rates::TransferOutcome::Kind::AlreadyCurrent:
            return nothingNew();
        case rates::TransferOutcome::Kind::Declined:
            if (onlyRemovals) {
                std::cout << "Strežnik nima novih obrestnih mer; njegovim tabelam manjkajo vrstice, ki jih skupna baza ima, zato niso "
                             "zamenjane:\n";
                printChanges(changes);
                return NothingNew;
            }
            return nothingNew();
        default:
            std::cerr << outcome.message << "\n";
            return RefusedStatus;
    }
}

// The rows shown are written with --accept or a "d" on the terminal; false (and said) when not.
// A write the store or a meanwhile-changed table refuses is the command's refusal.
bool acceptAndWrite(bool accept, const char* tables, const std::function<void()>& write) {
    if (!accept && !askOnTerminal(tables)) {
        std::cout << "Vrstice niso zapisane; zapišete jih z možnostjo --accept.\n";
        return false;
    }
    try {
        write();
    } catch (const std::runtime_error& e) {  // StoreError among them
        throw Refused(std::string(rates::text::RefreshErrorPrefix) + e.what());
    }
    return true;
}

int fromEcb(const std::string& location, store::Database* server, const rates::DownloadSettings& settings, WorkSettings& work, const fs::path& downloadDir, bool accept) {
    const rates::EcbFetch fetched = rates::fetchEcbSeries(settings, downloadDir, work.proxy());
    rates::removeDownloadDirectory(downloadDir);
    if (fetched.failure) {
        std::cerr << *fetched.failure << "\n";
        return RefusedStatus;
    }
    std::unique_ptr<store::Database> folder;
    store::Database* shared = server ? server : (folder = openShared(location)).get();
    if (!shared->tableExists("ZOBREST"))
        throw Refused(store::tableUnavailableText(*shared, "ZOBREST"));
    const rates::ZomDerivation d = rates::deriveZom(fetched.series, rates::readExistingZom(*shared), SystemClock().today());
    for (const auto& [have, derived] : d.differing) std::cout << "Opozorilo: " << rates::differingZomText(have, derived) << "\n";
    if (d.missing.empty()) {
        std::cout << rates::text::NoNewZom << "\n";
        work.stamp();  // the rates are known to be current
        return NothingNew;
    }
    std::cout << "Izpeljane vrstice ZOM (niso objavljene; obrestna mera ECB za glavne operacije refinanciranja + 8 odstotnih točk):\n";
    for (const auto& row : d.missing) std::cout << "  " << rates::derivedZomText(row) << "\n";
    if (!acceptAndWrite(accept, "v tabelo ZOM", [&] { rates::insertDerivedZom(*shared, d.missing); })) return NothingNew;
    std::cout << "V tabelo ZOM " << (d.missing.size() == 1 ? "je dodana 1 izpeljana vrstica" : "so dodane izpeljane vrstice: " + std::to_string(d.missing.size()))
              << ".\n";
    work.stamp();
    return Refreshed;
}

int fromOfficial(rates::OfficialSource source, const std::string& location, store::Database* server, const fs::path& settingsDir, const rates::DownloadSettings& settings,
                 WorkSettings& work, const fs::path& downloadDir, bool accept) {
    const rates::PxWebSettings table = rates::loadPxWebSettings(settingsDir, rates::officialSection(source));
    const rates::OfficialFetch fetched = rates::fetchOfficialRates(source, table, settings, downloadDir, work.proxy());
    rates::removeDownloadDirectory(downloadDir);
    if (fetched.failure) {
        std::cerr << *fetched.failure << "\n";
        return RefusedStatus;
    }
    std::unique_ptr<store::Database> folder;
    store::Database* shared = server ? server : (folder = openShared(location)).get();
    for (const char* name : {"TOM", "ROBREST", "ZOBREST"})
        if (!shared->tableExists(name)) throw Refused(store::tableUnavailableText(*shared, name));
    const rates::OfficialPlan plan = rates::planOfficialRows(fetched.rates.rows, rates::readExistingRows(*shared));
    for (const auto& n : fetched.rates.notes) std::cout << "Opomba: " << n << "\n";
    for (const auto& [have, offered] : plan.differing) std::cout << "Opozorilo: " << rates::differingRowText(have, offered) << "\n";
    if (plan.missing.empty()) {
        const bool refused = !fetched.rates.notes.empty();
        std::cout << rates::noNewOfficialRows(source, refused) << "\n";
        // the rates are known to be current only when the source gave nothing the tables lack
        if (!refused) work.stamp();
        return NothingNew;
    }
    std::cout << "Vrstice iz podatkov vira " << rates::officialSourceName(source) << ", ki jih tabele nimajo (izpeljane so označene):\n";
    for (const auto& row : plan.missing) std::cout << "  " << rates::officialRowText(row) << "\n";
    if (!acceptAndWrite(accept, "v tabele obrestnih mer", [&] { rates::insertOfficialRows(*shared, plan.missing); })) return NothingNew;
    std::cout << (plan.missing.size() == 1 ? std::string("V tabele obrestnih mer je dodana 1 vrstica.")
                                           : "V tabele obrestnih mer so dodane vrstice: " + std::to_string(plan.missing.size()) + ".")
              << "\n";
    work.stamp();
    return Refreshed;
}

}  // namespace

int runRefreshRates(const Context& ctx) {
    const Args args(ctx.args, {"shared", "work", "source"}, {"accept"});
    const std::string source = args.get("source").value_or("server");
    if (source != "server" && source != "ecb" && source != "surs" && source != "bsi")
        throw UsageError("Neznan vir: " + source + " (server, ecb, surs ali bsi).");
    const std::string location = sharedLocation(ctx, args.get("shared"));
    const bool server = isServer(location);
    std::error_code ec;
    if (!server && !fs::is_directory(location, ec)) throw Refused("Skupne baze ni: " + location);
    // The stamp of the refresh stays in the local working database, whichever the shared one.
    WorkSettings work(args.get("work").value_or(defaultWorkDir(ctx).string()));
    const rates::DownloadSettings settings = rates::loadDownloadSettings(ctx.places.settingsDir);

    std::string error;
    std::optional<fs::path> downloadDir;
    std::unique_ptr<store::Database> onServer;
    if (server) {
        // The server is reached first, so that nothing is fetched for a server that is not there.
        try {
            onServer = openSharedServer(location);
        } catch (const store::StoreError& e) {
            throw Refused(e.what());
        }
        // Nothing is put in a shared folder: the download waits in a local one of its own.
        downloadDir = rates::makeLocalDownloadDirectory(error);
    } else {
        // A refresh killed part-way (here or on another workstation) is finished before this one
        // compares anything with the files in place.
        try {
            store::finishPendingInstall(location);
        } catch (const store::StoreError& e) {
            throw Refused(std::string(rates::text::RefreshErrorPrefix) + e.what());
        }
        downloadDir = rates::makeDownloadDirectory(location, error);
    }
    if (!downloadDir) throw Refused(error);
    try {
        if (source == "ecb") return fromEcb(location, onServer.get(), settings, work, *downloadDir, args.flag("accept"));
        if (source == "surs" || source == "bsi")
            return fromOfficial(source == "surs" ? rates::OfficialSource::Surs : rates::OfficialSource::Bsi, location, onServer.get(), ctx.places.settingsDir, settings, work,
                                *downloadDir, args.flag("accept"));
        return fromServer(location, onServer.get(), settings, work, *downloadDir);
    } catch (...) {
        rates::removeDownloadDirectory(*downloadDir);
        throw;
    }
}

}  // namespace orv::cli
