#include "rates/RateChanges.h"

#include "rates/TableFileCheck.h"

#include <map>

namespace fs = std::filesystem;

namespace orv::rates {
namespace {

// Start day (ISO text, sorts in date order) -> the row's text; rows with the same start day
// (which the verification refuses in a download) keep their order under one key.
std::multimap<std::string, std::string> rowsOf(store::Database& db, const std::string& table) {
    std::multimap<std::string, std::string> rows;
    const store::TableDef& def = db.def(table);
    const std::string start = def.browseOrder.front();
    const auto r = db.orderedRows(def.name, {}, {{start}});
    const int startCol = r.column(start);
    for (const auto& row : r.rows) {
        std::string text;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) text += "; ";
            text += row[i].isNull() ? std::string() : row[i].asText();
        }
        while (text.size() >= 2 && text.compare(text.size() - 2, 2, "; ") == 0) text.resize(text.size() - 2);
        rows.emplace(startCol < 0 || row[static_cast<size_t>(startCol)].isNull() ? std::string() : row[static_cast<size_t>(startCol)].asText(), text);
    }
    return rows;
}

}  // namespace

std::vector<TableChanges> compareRateTables(store::Database& shared, const fs::path& downloadDir, const std::vector<std::string>& files) {
    std::vector<TableChanges> out;
    auto downloaded = store::Database::open(downloadDir, store::DatabaseKind::Shared);
    for (const auto& file : files) {
        const std::string table = rateTableOfFile(file);
        if (table.empty()) continue;
        const auto before = shared.tableExists(table) ? rowsOf(shared, table) : std::multimap<std::string, std::string>{};
        const auto after = rowsOf(*downloaded, table);
        TableChanges c{table, {}, {}, {}};
        for (auto it = after.begin(); it != after.end(); it = after.upper_bound(it->first)) {
            const auto [b0, b1] = before.equal_range(it->first);
            const auto [a0, a1] = after.equal_range(it->first);
            std::vector<std::string> was, now;
            for (auto b = b0; b != b1; ++b) was.push_back(b->second);
            for (auto a = a0; a != a1; ++a) now.push_back(a->second);
            if (was == now) continue;
            if (was.empty()) c.added.insert(c.added.end(), now.begin(), now.end());
            else if (was.size() == 1 && now.size() == 1) c.changed.push_back(was[0] + " → " + now[0]);
            else {
                c.removed.insert(c.removed.end(), was.begin(), was.end());
                c.added.insert(c.added.end(), now.begin(), now.end());
            }
        }
        for (const auto& [key, text] : before)
            if (after.count(key) == 0) c.removed.push_back(text);
        if (!c.empty()) out.push_back(std::move(c));
    }
    return out;
}

}  // namespace orv::rates
