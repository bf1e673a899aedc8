#include "calc/Coverage.h"

#include <algorithm>

namespace orv::calc {
namespace {

const Date kRevalStart = Date::fromYmd(1992, 3, 28);
const Date kRevalEnd = Date::fromYmd(1995, 8, 4);
const Date kZomTomStart = Date::fromYmd(2002, 1, 1);
const Date kZomTomEnd = Date::fromYmd(2003, 6, 27);

template <typename Row, typename F, typename T>
std::vector<Interval> intervals(const std::vector<Row>& rows, F from, T to) {
    std::vector<Interval> r;
    for (const auto& row : rows) r.push_back({row.*from, row.*to});
    return r;
}

void add(std::vector<CoverageGap>& out, const std::string& table, const std::vector<Interval>& rows, Date from, Date to) {
    if (to < from) return;
    for (const auto& gap : uncovered(rows, from, to)) out.push_back({table, gap.from, gap.to});
}

}  // namespace

std::vector<Interval> uncovered(std::vector<Interval> rows, Date from, Date to) {
    std::vector<Interval> gaps;
    if (to < from) return gaps;
    std::sort(rows.begin(), rows.end(), [](const Interval& a, const Interval& b) { return a.from < b.from; });
    Date next = from;  // first day not yet known to be covered
    for (const auto& r : rows) {
        if (r.to < r.from || r.to < next) continue;
        if (r.from > to) break;
        if (r.from > next) gaps.push_back({next, r.from.addDays(-1)});
        next = r.to.addDays(1);
        if (next > to) return gaps;
    }
    if (next <= to) gaps.push_back({next, to});
    return gaps;
}

std::vector<CoverageGap> coverageGaps(const RateSet& rates, const CoverageNeeds& n) {
    std::vector<CoverageGap> out;
    const auto zob = intervals(rates.zobrest, &engines::ZobrestRow::ODDAT, &engines::ZobrestRow::DODAT);
    const auto tom = intervals(rates.tom, &engines::TomRow::TOM_OD, &engines::TomRow::TOM_DO);
    const auto rob = intervals(rates.robrest, &engines::RobrestRow::ODDAT, &engines::RobrestRow::DODAT);
    switch (n.kind) {
        case Kind::Default:
            add(out, "ZOBREST", zob, n.from, n.to);
            break;
        case Kind::DefaultRevalued:
            add(out, "ZOBREST", zob, n.from, n.to);
            add(out, "ROBREST", rob, std::max(n.from, kRevalStart), std::min(n.to, kRevalEnd));
            if (n.zomTom && n.to >= kZomTomStart)
                add(out, "TOM", tom, std::max(n.from, kZomTomStart), n.fullZomFrom2003 ? std::min(n.to, kZomTomEnd) : n.to);
            break;
        case Kind::Contractual:
            break;  // the agreed rate is part of the request
        case Kind::ContractualRevalued:
            if (n.revalKind == 2) {
                add(out, "ROBREST", rob, n.from, std::min(n.to, kRevalEnd));
                add(out, "TOM", tom, std::max(n.from, kRevalEnd.addDays(1)), n.to);
            } else {
                add(out, "ROBREST", rob, n.from, n.to);
            }
            break;
    }
    return out;
}

namespace {

std::string notCovered(const CoverageGap& gap) {
    const std::string name = gap.table == "ZOBREST" ? "ZOM" : gap.table == "ROBREST" ? "R" : "TOM";
    return "tabela obrestnih mer " + name + " ne pokriva obdobja od " + gap.from.toString() + " do " + gap.to.toString();
}

}  // namespace

std::string coverageWarning(const CoverageGap& gap) { return "Opozorilo: " + notCovered(gap) + ". Izračun za to obdobje ni zanesljiv."; }

std::vector<std::string> printedWarnings(const std::vector<CoverageGap>& gaps, const std::vector<engines::ObracunRow>& rows) {
    std::optional<Date> firstDay, lastDay;
    for (const auto& r : rows) {
        if (!firstDay || r.O_OD < *firstDay) firstDay = r.O_OD;
        if (!lastDay || r.O_DO > *lastDay) lastDay = r.O_DO;
    }
    std::vector<std::string> out;
    for (const auto& g : gaps) {
        const std::string name = g.table == "ZOBREST" ? "ZOM" : g.table == "ROBREST" ? "R" : "TOM";
        const bool outside = !firstDay || !lastDay || g.to < *firstDay || g.from > *lastDay;
        out.push_back("Opozorilo: za obdobje od " + g.from.toString() + " do " + g.to.toString() + " ni podatkov o " + name +
                      (outside ? "; obresti za to obdobje niso izračunane." : "; izračun za to obdobje ni zanesljiv."));
    }
    return out;
}

std::string incompleteText(const std::vector<CoverageGap>& gaps) {
    if (gaps.empty()) return {};
    std::string out = "Izračun ni popoln: ";
    for (size_t i = 0; i < gaps.size(); ++i) out += (i ? "; " : "") + notCovered(gaps[i]);
    return out + ".";
}

}  // namespace orv::calc
