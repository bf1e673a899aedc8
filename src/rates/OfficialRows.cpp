#include "rates/OfficialRows.h"

#include "core/Amount.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orv::rates {
namespace {

constexpr double Same = 0.005;  // values are published to two decimals at most

bool overlaps(Date a1, Date a2, Date b1, Date b2) { return !(a1 > b2 || a2 < b1); }

std::string percent(double v) { return formatAmount(v, 2) + " %"; }

std::string valueText(RateTable t, double rate, const std::optional<double>& annual) {
    if (t == RateTable::Tom) return percent(rate) + " mesečno" + (annual ? ", " + percent(*annual) + " letno" : std::string());
    if (t == RateTable::Robrest) return percent(rate) + " mesečno";
    return percent(rate);
}

const char* shortName(RateTable t) {
    switch (t) {
        case RateTable::Tom: return "TOM";
        case RateTable::Robrest: return "R";
        case RateTable::Zobrest: return "ZOM";
    }
    return "";
}

bool sameValues(const ExistingRow& e, const OfficialRow& o) {
    if (std::fabs(e.rate - o.rate) > Same) return false;
    if (o.table != RateTable::Tom || !o.annual) return true;
    return e.annual && std::fabs(*e.annual - *o.annual) <= Same;
}

struct Columns {
    const char *from, *to, *rate;
};
Columns columnsOf(RateTable t) {
    if (t == RateTable::Tom) return {"TOM_OD", "TOM_DO", "TOM"};
    return {"ODDAT", "DODAT", "STOPNJA"};
}

}  // namespace

const char* rateTableName(RateTable t) {
    switch (t) {
        case RateTable::Tom: return "TOM";
        case RateTable::Robrest: return "ROBREST";
        case RateTable::Zobrest: return "ZOBREST";
    }
    return "";
}

double round2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }

double conformalAnnual(double monthly, int year, int month) {
    const double yearDays = Date::isLeapYear(year) ? 366.0 : 365.0;
    const double monthDays = Date::daysInMonth(year, month);
    return round2((std::pow(1.0 + monthly / 100.0, yearDays / monthDays) - 1.0) * 100.0);
}

OfficialPlan planOfficialRows(const std::vector<OfficialRow>& offered, const std::vector<ExistingRow>& existing) {
    OfficialPlan plan;
    std::vector<OfficialRow> taken;
    for (const auto& o : offered) {
        bool clash = false;
        for (const auto& t : taken)
            if (t.table == o.table && overlaps(t.from, t.to, o.from, o.to)) clash = true;
        if (clash) continue;
        taken.push_back(o);
        bool touched = false;
        for (const auto& e : existing) {
            if (e.table != o.table || !overlaps(e.from, e.to, o.from, o.to)) continue;
            touched = true;
            if (e.from == o.from && e.to == o.to) {
                if (sameValues(e, o)) plan.agreeing.push_back(o);
                else plan.differing.emplace_back(e, o);
            }
        }
        if (!touched) plan.missing.push_back(o);
    }
    std::stable_sort(plan.missing.begin(), plan.missing.end(), [](const OfficialRow& a, const OfficialRow& b) {
        return a.table != b.table ? a.table < b.table : a.from < b.from;
    });
    return plan;
}

std::string officialRowText(const OfficialRow& row) {
    std::string text = std::string(shortName(row.table)) + " " + row.from.toString() + " – " + row.to.toString() + ": " +
                       valueText(row.table, row.rate, row.annual) + " (" + row.source;
    if (row.derived) text += "; izpeljano: " + row.basis;
    return text + ")";
}

std::string differingRowText(const ExistingRow& have, const OfficialRow& offered) {
    return "Obstoječa vrstica " + std::string(shortName(have.table)) + " " + have.from.toString() + " – " + have.to.toString() + ": " +
           valueText(have.table, have.rate, have.annual) + "; vir " + offered.source + (offered.derived ? " (izpeljano)" : "") + " ima " +
           valueText(offered.table, offered.rate, offered.annual) + "; ostane nespremenjena.";
}

std::string acceptOfficialQuestion(const std::vector<OfficialRow>& rows, const std::vector<std::string>& notes) {
    std::string text = "Iz podatkov izdajatelja so na voljo te vrstice, ki jih tabele nimajo:\n";
    for (const auto& r : rows) text += "  " + officialRowText(r) + "\n";
    for (const auto& n : notes) text += n + "\n";
    return text + "Ali jih želite dodati v tabele obrestnih mer?";
}

std::vector<ExistingRow> readExistingRows(store::Database& shared) {
    std::vector<ExistingRow> out;
    for (RateTable t : {RateTable::Tom, RateTable::Robrest, RateTable::Zobrest}) {
        const std::string name = rateTableName(t);
        if (!shared.tableExists(name)) continue;
        const Columns c = columnsOf(t);
        // names through the store's quoting: each engine spells them its own way
        std::string sql = "SELECT " + shared.quoted(c.from) + ", " + shared.quoted(c.to) + ", " + shared.quoted(c.rate);
        if (t == RateTable::Tom) sql += ", " + shared.quoted("LSTOPNJA");
        const auto r = shared.query(sql + " FROM " + shared.tableRef(name));
        for (const auto& row : r.rows) {
            const auto from = row[0].asDate(), to = row[1].asDate();
            if (!from || !to) continue;
            ExistingRow e{t, *from, *to, row[2].isNull() ? 0.0 : row[2].asFloat(), std::nullopt};
            if (t == RateTable::Tom && !row[3].isNull()) e.annual = row[3].asFloat();
            out.push_back(e);
        }
    }
    return out;
}

void insertOfficialRows(store::Database& shared, const std::vector<OfficialRow>& rows) {
    shared.transaction([&] {
        const auto existing = readExistingRows(shared);
        for (const auto& o : rows) {
            for (const auto& e : existing)
                if (e.table == o.table && overlaps(e.from, e.to, o.from, o.to))
                    throw std::runtime_error("Tabelo " + std::string(rateTableName(o.table)) + " je medtem spremenil drug uporabnik (vrstica " +
                                             e.from.toString() + " – " + e.to.toString() + "); vrstice niso zapisane.");
            const Columns c = columnsOf(o.table);
            std::vector<std::pair<std::string, store::Value>> fields{
                {c.from, store::Value(o.from)}, {c.to, store::Value(o.to)}, {c.rate, store::Value(o.rate)}};
            if (o.table == RateTable::Tom && o.annual) fields.emplace_back("LSTOPNJA", store::Value(*o.annual));
            shared.insert(rateTableName(o.table), fields);
        }
    });
}

}  // namespace orv::rates
