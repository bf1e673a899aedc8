#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "core/Count.h"
#include "rates/OfficialRows.h"
#include "rates/RateCoverage.h"
#include "store/Database.h"

#include <cstdio>
#include <iostream>

namespace orv::cli {
namespace {

// Per rate table the periods it covers and the holes between them: a calculation over a hole
// lacks a rate for those days.
void describeCoverage(store::Database& db) {
    const auto rows = rates::readExistingRows(db);
    for (rates::RateTable t : {rates::RateTable::Zobrest, rates::RateTable::Tom, rates::RateTable::Robrest}) {
        const std::string name = rates::rateTableName(t);
        if (!db.tableExists(name)) continue;
        const rates::Coverage c = rates::coverageOf(rows, t);
        std::cout << "  " << name << ": ";
        if (c.covered.empty()) {
            std::cout << "ni obdobij\n";
            continue;
        }
        std::cout << (c.holes.empty() ? "pokrito brez vrzeli" : "vrzeli: " + std::to_string(c.holes.size())) << "\n";
        // in date order: each hole lies between two covered periods
        for (size_t i = 0; i < c.covered.size(); ++i) {
            std::cout << "    pokrito  " << rates::periodText(c.covered[i]) << "\n";
            if (i < c.holes.size()) std::cout << "    vrzel    " << rates::periodText(c.holes[i]) << "\n";
        }
    }
}

void describe(const std::string& location, store::DatabaseKind kind, const char* title) {
    std::cout << title << ": " << shownLocation(location) << "\n";
    std::error_code ec;
    if (!isServer(location) && !std::filesystem::is_directory(location, ec)) {
        std::cout << "  (mapa ne obstaja)\n";
        return;
    }
    auto db = isServer(location) ? openSharedServer(location) : store::Database::open(location, kind);
    for (const store::TableDef* def : store::tablesOf(kind)) {
        char line[160];
        if (!db->tableExists(def->name)) {
            std::snprintf(line, sizeof line, "  %-12s  ", def->name.c_str());
            const auto why = db->accessProblem(def->name);
            std::cout << line << (why ? "(ni dostopa) " + *why : db->isDamaged(def->name) ? "(datoteka je poškodovana)" : "(ni datoteke)") << "\n";
            continue;
        }
        const auto rows = db->rowCount(def->name);
        std::snprintf(line, sizeof line, "  %-12s %7lld %s", def->name.c_str(), static_cast<long long>(rows), std::string(countForm(rows, Rows)).c_str());
        std::cout << line;
        if (def->name == "ZOBREST" || def->name == "ROBREST" || def->name == "TOM") {
            const std::string from = def->name == "TOM" ? "TOM_OD" : "ODDAT";
            const std::string to = def->name == "TOM" ? "TOM_DO" : "DODAT";
            const auto r = db->query("SELECT min(" + db->quoted(from) + "), max(" + db->quoted(to) + ") FROM " + db->tableRef(def->name));
            if (rows > 0 && !r.rows.empty()) {
                const auto first = r.rows[0][0].asDate(), last = r.rows[0][1].asDate();
                std::cout << "   od " << (first ? first->toString() : "?") << " do " << (last ? last->toString() : "?");
            }
        }
        std::cout << "\n";
    }
    if (kind == store::DatabaseKind::Shared) {
        std::cout << "Obdobja obrestnih mer:\n";
        describeCoverage(*db);
    }
}

}  // namespace

int runInfo(const Context& ctx) {
    const Args args(ctx.args, {"work", "shared"}, {});
    describe(args.get("work").value_or(defaultWorkDir(ctx).string()), store::DatabaseKind::Working, "Delovna baza");
    describe(sharedLocation(ctx, args.get("shared")), store::DatabaseKind::Shared, "Skupna baza");
    return 0;
}

}  // namespace orv::cli
