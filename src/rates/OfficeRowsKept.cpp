#include "rates/OfficeRowsKept.h"

#include "store/Schema.h"

#include <optional>

namespace orv::rates {
namespace {

struct Period {
    const char* table;
    const char* from;
    const char* to;
};
constexpr Period RatePeriods[] = {{"TOM", "TOM_OD", "TOM_DO"}, {"ROBREST", "ODDAT", "DODAT"}, {"ZOBREST", "ODDAT", "DODAT"}};

// A row without its end runs on (the last row of a table may be open).
bool overlaps(Date aFrom, std::optional<Date> aTo, Date bFrom, std::optional<Date> bTo) {
    return (!bTo || aFrom <= *bTo) && (!aTo || bFrom <= *aTo);
}

}  // namespace

std::vector<std::string> keepOfficeRows(store::Database& shared, store::Database& downloaded) {
    struct Carried {
        std::string table;
        std::vector<std::string> fields;
        std::vector<std::vector<store::Value>> rows;
    };
    std::vector<Carried> carried;
    std::vector<std::string> kept;
    for (const Period& p : RatePeriods) {
        if (!shared.tableExists(p.table) || !downloaded.tableExists(p.table)) continue;
        Carried c{p.table, {}, {}};
        std::string list;
        for (const store::FieldDef* f : store::findTable(p.table)->storedFields()) {
            c.fields.push_back(f->name);
            list += (list.empty() ? "" : ", ") + shared.quoted(f->name);
        }
        // tableRef: a downloaded file is read as the table it must be, never as a foreign one of the same name
        const auto server =
            downloaded.query("SELECT " + downloaded.quoted(p.from) + ", " + downloaded.quoted(p.to) + " FROM " + downloaded.tableRef(p.table));
        const auto office = shared.query("SELECT " + list + " FROM " + shared.tableRef(p.table));
        const size_t from = static_cast<size_t>(office.column(p.from)), to = static_cast<size_t>(office.column(p.to));
        for (const auto& row : office.rows) {
            const std::optional<Date> f = row[from].asDate();
            if (!f) continue;  // a row without its start belongs to no period
            const std::optional<Date> t = row[to].asDate();
            bool touched = false;
            for (const auto& s : server.rows)
                if (const auto sf = s[0].asDate(); sf && overlaps(*f, t, *sf, s[1].asDate())) touched = true;
            if (touched) continue;
            c.rows.push_back(row);
            kept.push_back(std::string(p.table) + " " + f->toString() + " – " + (t ? t->toString() : std::string("…")));
        }
        if (!c.rows.empty()) carried.push_back(std::move(c));
    }
    if (!carried.empty())
        downloaded.transaction([&] {
            for (const Carried& c : carried) downloaded.insertRows(c.table, c.fields, c.rows);
        });
    return kept;
}

}  // namespace orv::rates
