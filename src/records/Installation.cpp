#include "records/Installation.h"

#include "core/Count.h"
#include "core/Delimited.h"
#include "core/Text.h"
#include "records/ProgramFiles.h"
#include "rates/RateCsv.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orv::records {
namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("Datoteke ni mogoče brati: " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "a;b" records after a header; "\n" inside a cell stands for a line break.
std::vector<std::pair<std::string, std::string>> readPairs(const fs::path& p) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string text = readFile(p);
    DelimitedReader reader(text);
    DelimitedRecord record;
    bool header = true;
    try {
        while (reader.next(record)) {
            if (header) {
                header = false;
                continue;
            }
            if (record.blank()) continue;
            if (record.fields.size() != 2)
                throw std::runtime_error(p.string() + ", vrstica " + std::to_string(record.line) + ": pričakovani 2 polji, najdenih " +
                                         std::to_string(record.fields.size()));
            std::string second;
            const std::string& raw = record.fields[1];
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                    second.push_back('\n');
                    ++i;
                } else {
                    second.push_back(raw[i]);
                }
            }
            out.emplace_back(record.fields[0], second);
        }
    } catch (const DelimitedError& e) {
        throw std::runtime_error(p.string() + ", " + e.what());
    }
    return out;
}

bool empty(store::Database& db, const std::string& table) { return db.rowCount(table) == 0; }

}  // namespace

bool hasConfig(store::Database& work) { return work.scalarInt("SELECT count(*) FROM Config") > 0; }

void insertDefaultConfig(store::Database& work, const DateTime& refreshed) {
    work.insert("Config", {{"NAZIV", ""}, {"NASLOV", ""}, {"KRAJ", ""}, {"OSEBA", ""}, {"ZIRORAC", ""}, {"TELEFON", ""}, {"FAX", ""},
                           {"Email", ""}, {"Davcna", ""}, {"Proxy", ""}, {"Port", store::Value()}, {"User", ""}, {"Pass", ""},
                           {"BAuth", false}, {"AutoRefresh", false}, {"Osvezeno", refreshed}, {"AutoUpdate", false}, {"UpdateInterval", 7}});
}

namespace {

// A table file that is there but cannot be opened or read is never made afresh or filled: the
// installation stops and names it before anything is written.
void refuseUnreadableTables(const store::Database& db) {
    std::string why;
    for (const store::TableDef* def : store::tablesOf(db.kind()))
        if (const auto problem = db.accessProblem(def->name)) why += (why.empty() ? "" : "\n") + *problem;
    if (!why.empty()) throw store::StoreError(store::ErrorCode::AccessDenied, why);
}

}  // namespace

namespace {

std::vector<std::string> describeInstall(const fs::path& workDir, const std::string& sharedShown, const ProvisionReport& report,
                                         const fs::path& dataDir, const fs::path& userDir) {
    std::vector<std::string> lines{"Delovna baza: " + fs::absolute(workDir).string(), "Skupna baza:  " + sharedShown};
    if (report.filled.empty()) lines.emplace_back("Namestitev je že pripravljena; nič ni bilo spremenjeno.");
    for (const auto& line : report.filled) lines.push_back("Napolnjeno: " + line);
    for (const auto& file : installProgramFiles(userDir, dataDir)) lines.push_back("Nameščeno: " + file);
    return lines;
}

}  // namespace

std::vector<std::string> installAndDescribe(const fs::path& workDir, const fs::path& sharedDir, const fs::path& dataDir, const fs::path& userDir) {
    const ProvisionReport report = provisionInstallation(workDir, sharedDir, dataDir);
    return describeInstall(workDir, fs::absolute(sharedDir).string(), report, dataDir, userDir);
}

std::vector<std::string> installAndDescribe(const fs::path& workDir, store::Database& shared, const std::string& sharedShown, const fs::path& dataDir,
                                            const fs::path& userDir) {
    const ProvisionReport report = provisionInstallation(workDir, shared, dataDir);
    return describeInstall(workDir, sharedShown, report, dataDir, userDir);
}

bool hasWorkingDatabase(const fs::path& workDir) { return !store::findTableFile(workDir, "Config").empty(); }

ProvisionReport provisionInstallation(const fs::path& workDir, const fs::path& sharedDir, const fs::path& dataDir) {
    auto shared = store::Database::open(sharedDir, store::DatabaseKind::Shared, true);
    return provisionInstallation(workDir, *shared, dataDir);
}

ProvisionReport provisionInstallation(const fs::path& workDir, store::Database& sharedDb, const fs::path& dataDir) {
    ProvisionReport report;
    store::Database* const shared = &sharedDb;  // a folder's or a server's, used alike
    refuseUnreadableTables(*shared);
    {
        // Checked before the shared database is written, so both are refused or neither.
        auto work = store::Database::open(workDir, store::DatabaseKind::Working, true);
        refuseUnreadableTables(*work);
    }
    shared->createSharedIndexes();
    for (const auto& csv : rates::readRateDirectory(dataDir / "rates")) {
        if (csv.rows.empty() || !empty(*shared, csv.table)) continue;
        rates::importRates(*shared, csv);
        report.filled.push_back(csv.table + ": " + countText(static_cast<std::int64_t>(csv.rows.size()), Rows));
    }

    auto work = store::Database::open(workDir, store::DatabaseKind::Working, true);
    if (empty(*work, "Config")) {
        const auto stamp = DateTime::parse(trimmed(readFile(dataDir / "rates" / "OSVEZENO")));
        if (!stamp) throw std::runtime_error("Neveljaven datum v " + (dataDir / "rates" / "OSVEZENO").string());
        insertDefaultConfig(*work, *stamp);
        report.filled.push_back("Config: " + countText(1, Rows));
    }
    if (empty(*work, "Dopisi")) {
        const auto letters = readPairs(dataDir / "letters" / "Dopisi.csv");
        work->transaction([&] {
            for (const auto& [name, description] : letters) {
                const std::string rtf = readFile(dataDir / "letters" / (name + ".rtf"));
                work->insert("Dopisi", {{"ImeDopisa", name}, {"OpisDopisa", description}, {"Dopis", store::Blob(rtf.begin(), rtf.end())}});
            }
        });
        report.filled.push_back("Dopisi: " + countText(static_cast<std::int64_t>(letters.size()), Rows));
    }
    if (empty(*work, "Pripisi")) {
        const auto notes = readPairs(dataDir / "Pripisi.csv");
        work->transaction([&] {
            for (const auto& [title, text] : notes) work->insert("Pripisi", {{"Opis", title}, {"Pripis", text}});
        });
        report.filled.push_back("Pripisi: " + countText(static_cast<std::int64_t>(notes.size()), Rows));
    }
    return report;
}

}  // namespace orv::records
