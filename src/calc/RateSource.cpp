#include "calc/RateSource.h"

#include "rates/RateCsv.h"

#include <algorithm>

namespace orv::calc {
namespace {

using store::Value;

std::optional<std::string> optText(const Value& v) { return v.isNull() ? std::nullopt : std::optional<std::string>(v.asText()); }
std::optional<bool> optBool(const Value& v) { return v.isNull() ? std::nullopt : std::optional<bool>(v.asBool()); }

// One reader for both sources: field name -> value of the current row.
template <typename Get>
void addRow(RateSet& set, const std::string& table, Get get) {
    if (table == "ZOBREST") {
        const auto od = get("ODDAT").asDate(), to = get("DODAT").asDate();
        if (!od || !to) return;
        set.zobrest.push_back({*od, *to, get("STOPNJA").asFloat(), get("RSTOPNJA").optFloat(), get("TSTOPNJA").optFloat(), optBool(get("Zaprt"))});
    } else if (table == "TOM") {
        const auto od = get("TOM_OD").asDate(), to = get("TOM_DO").asDate();
        if (!od || !to) return;
        set.tom.push_back({*od, *to, get("TOM").asFloat(), optText(get("TOM_RAVEN")), get("LSTOPNJA").optFloat(), optBool(get("Zaprt"))});
    } else {
        const auto od = get("ODDAT").asDate(), to = get("DODAT").asDate();
        if (!od || !to) return;
        set.robrest.push_back({*od, *to, get("STOPNJA").asFloat(), optText(get("TIPOBR")), get("LSTOPNJA").optFloat(), optBool(get("Zaprt"))});
    }
}

void sortByStart(RateSet& s) {
    std::stable_sort(s.zobrest.begin(), s.zobrest.end(), [](const auto& a, const auto& b) { return a.ODDAT < b.ODDAT; });
    std::stable_sort(s.tom.begin(), s.tom.end(), [](const auto& a, const auto& b) { return a.TOM_OD < b.TOM_OD; });
    std::stable_sort(s.robrest.begin(), s.robrest.end(), [](const auto& a, const auto& b) { return a.ODDAT < b.ODDAT; });
}

}  // namespace

const std::vector<std::string>& allRateTables() {
    static const std::vector<std::string> t{"ZOBREST", "TOM", "ROBREST"};
    return t;
}

void loadRatesInto(RateSet& set, store::Database& shared, const std::vector<std::string>& tables) {
    for (const std::string& table : tables) {
        const auto r = shared.orderedRows(table, {}, {{shared.def(table).browseOrder.front()}});
        for (size_t i = 0; i < r.rows.size(); ++i) {
            addRow(set, table, [&](const char* f) -> Value {
                const int c = r.column(f);
                return c < 0 ? Value() : r.rows[i][static_cast<size_t>(c)];
            });
        }
    }
    sortByStart(set);
}

RateSet loadRates(store::Database& shared, const std::vector<std::string>& tables) {
    RateSet set;
    loadRatesInto(set, shared, tables);
    return set;
}

void loadRatesFromCsvInto(RateSet& set, const std::filesystem::path& dir, const std::vector<std::string>& tables) {
    for (const std::string& table : tables) {
        const std::filesystem::path file = store::findFileNoCase(dir, table + ".csv");
        if (file.empty()) throw std::runtime_error("V mapi " + dir.string() + " ni datoteke " + table + ".csv");
        const auto csv = rates::readRateCsv(file, table);
        for (const auto& row : csv.rows) {
            addRow(set, csv.table, [&](const char* f) -> Value {
                for (size_t c = 0; c < csv.fields.size(); ++c)
                    if (csv.fields[c] == f) return row[c];
                return Value();
            });
        }
    }
    sortByStart(set);
}

RateSet loadRatesFromCsv(const std::filesystem::path& dir, const std::vector<std::string>& tables) {
    RateSet set;
    loadRatesFromCsvInto(set, dir, tables);
    return set;
}

}  // namespace orv::calc
