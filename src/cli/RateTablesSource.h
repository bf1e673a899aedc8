// Where calc and batch take the rate tables from: the CSV files of --rates DIR, or else the
// shared database (--shared DIR, or the one beside the program), opened only when a
// calculation needs a table. Each table is read once per run, only when first needed.
#pragma once

#include "calc/RateSource.h"
#include "cli/Args.h"
#include "cli/Commands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orv::cli {

class RateTablesSource {
public:
    // Reads --rates, --shared and --work (where the stamp of the last refresh is kept).
    RateTablesSource(const Context& ctx, const Args& args);
    ~RateTablesSource();

    // Adds the tables named that the set does not hold yet. A CSV file that is missing or at
    // fault is Refused; a shared database without the table throws StoreError.
    void load(calc::RateSet& set, const std::vector<std::string>& tables);

    // "skupna baza /srv/Skupna (ZOM); zadnjič osveženo: 16.12.2026 10:11:12", or for none needed
    // "niso potrebne (dogovorjena obrestna mera)".
    std::string describe(const std::vector<std::string>& tables);

private:
    std::optional<std::filesystem::path> csvDir_;
    std::string sharedLocation_;
    std::filesystem::path workDir_;
    std::unique_ptr<store::Database> shared_;
    std::set<std::string> loaded_;
};

// ZOM, TOM, R for ZOBREST, TOM, ROBREST.
std::string rateTableTitle(const std::string& table);

}  // namespace orv::cli
