#include "cli/RateTablesSource.h"

#include "cli/SharedDatabase.h"
#include "core/Date.h"
#include "core/InputFile.h"
#include "core/Text.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace orv::cli {

std::string rateTableTitle(const std::string& table) { return table == "ZOBREST" ? "ZOM" : table == "ROBREST" ? "R" : table; }

RateTablesSource::RateTablesSource(const Context& ctx, const Args& args) {
    if (const auto dir = args.get("rates")) csvDir_ = *dir;
    sharedLocation_ = sharedLocation(ctx, args.get("shared"));
    workDir_ = args.get("work").value_or(defaultWorkDir(ctx).string());
}

RateTablesSource::~RateTablesSource() = default;

void RateTablesSource::load(calc::RateSet& set, const std::vector<std::string>& tables) {
    std::vector<std::string> missing;
    for (const auto& t : tables)
        if (!loaded_.count(t)) missing.push_back(t);
    if (missing.empty()) return;
    // Read into a set of their own, so that a table that cannot be read leaves the others as they were.
    calc::RateSet fresh;
    if (csvDir_) {
        for (const auto& t : missing) {
            const fs::path file = store::findFileNoCase(*csvDir_, t + ".csv");
            if (file.empty()) throw Refused("V mapi " + csvDir_->string() + " ni datoteke " + t + ".csv, ki jo ta izračun potrebuje.");
            checkInputFileSize(file);
        }
        try {
            calc::loadRatesFromCsvInto(fresh, *csvDir_, missing);
        } catch (const InputFileError&) {
            throw;
        } catch (const std::runtime_error& e) {
            throw Refused(e.what());
        }
    } else {
        if (!shared_)
            shared_ = openShared(sharedLocation_);
        for (const auto& t : missing)
            if (!shared_->tableExists(t))
                throw Refused(store::tableUnavailableText(*shared_, t));
        calc::loadRatesInto(fresh, *shared_, missing);
    }
    for (const auto& t : missing) {
        if (t == "ZOBREST") set.zobrest = std::move(fresh.zobrest);
        else if (t == "TOM") set.tom = std::move(fresh.tom);
        else set.robrest = std::move(fresh.robrest);
    }
    loaded_.insert(missing.begin(), missing.end());
}

std::string RateTablesSource::describe(const std::vector<std::string>& tables) {
    if (tables.empty()) return "niso potrebne (dogovorjena obrestna mera)";
    std::string names;
    for (const auto& t : tables) names += (names.empty() ? "" : ", ") + rateTableTitle(t);
    std::optional<DateTime> stamp;
    std::string where;
    if (csvDir_) {
        where = "datoteke CSV v " + fs::absolute(*csvDir_).string();
        // the installation data carries the day its tables were collected
        std::ifstream in(*csvDir_ / "OSVEZENO");
        std::string line;
        if (std::getline(in, line)) stamp = DateTime::parse(trimmed(line));
    } else {
        where = "skupna baza " + shownLocation(sharedLocation_);
        std::error_code ec;
        if (fs::is_directory(workDir_, ec)) {
            try {
                auto work = store::Database::open(workDir_, store::DatabaseKind::Working);
                if (work->tableExists("Config")) {
                    const auto r = work->query("SELECT Osvezeno FROM Config");
                    if (!r.rows.empty()) stamp = r.rows[0][0].asDateTime();
                }
            } catch (const std::exception&) {
                // the stamp is a courtesy; a working database that cannot be read does not stop the calculation
            }
        }
    }
    return where + " (" + names + "); zadnjič osveženo: " + (stamp ? stamp->toString() : std::string("ni podatka"));
}

}  // namespace orv::cli
