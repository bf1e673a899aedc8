// verify and repair: the checks start-up makes, from the command line, with exit statuses a
// script can act on: 0 every table sound, 3 a table is (still) damaged, 1 a failure, 2 usage.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "core/Amount.h"
#include "core/Count.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <iostream>
#include <memory>

namespace fs = std::filesystem;

namespace orv::cli {
namespace {

constexpr int DamageFound = 3;

std::string rowsText(std::int64_t n) { return countText(n, Rows); }

struct Target {
    std::string dir;  // a folder, or for the shared database a server's address
    store::DatabaseKind kind;
    const char* title;
};

std::vector<Target> targets(const Context& ctx) {
    const Args args(ctx.args, {"work", "shared"}, {});
    return {{args.get("work").value_or(defaultWorkDir(ctx).string()), store::DatabaseKind::Working, "Delovna baza"},
            {sharedLocation(ctx, args.get("shared")), store::DatabaseKind::Shared, "Skupna baza"}};
}

// Goes through every table of both databases; with repair, mends what needs it.
int run(const Context& ctx, bool repair) {
    bool damaged = false;
    // Both databases are opened, and every table file looked at, before anything is verified or
    // repaired: a file that cannot be opened or read (permissions, a folder in its place, a lock)
    // says nothing about its content, so nothing at all is written and the cause is named.
    std::vector<std::unique_ptr<store::Database>> dbs;
    std::string inaccessible;
    const std::vector<Target> all = targets(ctx);
    for (const Target& t : all) {
        if (isServer(t.dir)) {
            // The server keeps its files whole itself; what can be checked there is each table
            // against its declaration (fields, kinds, widths, required fields, unique indexes:
            // the constraints the server holds every row to).
            if (repair)
                throw Refused("Popravilo ne velja za skupno bazo na strežniku (" + shownLocation(t.dir) +
                              "): strežnik sam skrbi za svoje datoteke. Tabele preveri obresti-cli verify; nič ni bilo spremenjeno.");
            dbs.push_back(openSharedServer(t.dir));
            continue;
        }
        std::error_code ec;
        if (!fs::is_directory(t.dir, ec)) throw Refused("Mapa baze ne obstaja: " + t.dir);
        dbs.push_back(store::Database::open(t.dir, t.kind));
        for (const store::TableDef* def : store::tablesOf(t.kind))
            if (const auto why = dbs.back()->accessProblem(def->name)) inaccessible += (inaccessible.empty() ? "" : "\n") + def->name + ": " + *why;
    }
    if (!inaccessible.empty())
        throw Refused(inaccessible + (repair ? "\nNobena tabela ni popravljena." : "\nTabele niso preverjene."));
    for (size_t i = 0; i < dbs.size(); ++i) {
        const Target& t = all[i];
        std::cout << t.title << ": " << shownLocation(t.dir) << "\n";
        auto& db = dbs[i];
        for (const store::TableDef* def : store::tablesOf(t.kind)) {
            const std::string& name = def->name;
            if (!db->tableExists(name) && !db->isDamaged(name) && (db->onServer() || store::findTableFile(t.dir, name).empty())) {
                if (repair) {
                    db->createTable(*def);
                    std::cout << "  " << name << ": ni je bilo, ustvarjena je na novo (prazna)\n";
                } else {
                    std::cout << "  " << name << ": datoteke ni\n";
                    damaged = true;
                }
                continue;
            }
            if (!repair) {
                const store::VerifyReport r = db->verify(name);
                std::cout << "  " << name << ": " << (r.ok ? "v redu" : "NAPAKA: " + r.problem) << "\n";
                damaged |= !r.ok;
                continue;
            }
            const store::RepairAttempt a = store::verifyAndRepair(*db, name);
            if (a.found.ok) {
                std::cout << "  " << name << ": v redu\n";
            } else if (a.inUseElsewhere) {
                std::cout << "  " << name << ": NAPAKA: " << a.found.problem << "; ni popravljena, ker jo uporablja drug program\n";
                damaged = true;
            } else if (a.done && a.done->kind == store::RepairResult::Rebuilt) {
                std::cout << "  " << name << ": popravljena, rešenih je " << rowsText(a.done->rowsSaved) << "; poškodovana datoteka je "
                          << a.done->keptFile.string() << "\n";
                if (a.done->rowsDoubtful > 0)
                    std::cout << "  " << name << ": " << store::doubtfulRowsText(a.done->rowsDoubtful) << "\n";
            } else {
                std::cout << "  " << name << ": popravljena\n";
            }
            // The settings record: without it the window cannot start.
            if (name == "Config" && a.done && db->scalarInt("SELECT count(*) FROM Config") == 0) {
                records::insertDefaultConfig(*db, DateTime{Date::fromYmd(2000, 1, 1), 0});
                std::cout << "  Config: nastavitev ni bilo mogoče rešiti; zapisane so privzete, podatke o podjetju in posredniku vnesite znova\n";
            }
            if (!db->verify(name).ok) damaged = true;
        }
    }
    return damaged ? DamageFound : 0;
}

}  // namespace

int runVerify(const Context& ctx) { return run(ctx, false); }
int runRepair(const Context& ctx) { return run(ctx, true); }

}  // namespace orv::cli
