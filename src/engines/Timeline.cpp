#include "engines/Timeline.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>

#include "core/Constants.h"
#include "engines/LegalDates.h"
#include "engines/Texts.h"

namespace orv::engines {
namespace {

const char* const RateValuta = "123";

// A row with the rank of its source: rows of one date and RekId keep the order of
// their sources, and within a source the order in which they were produced.
struct Ranked {
    TimelineRow row;
    int rank = 0;
    std::size_t seq = 0;
};

class Merger {
public:
    void add(TimelineRow row, int rank) { rows_.push_back({std::move(row), rank, rows_.size()}); }

    // Sorted by ODDAT, RekId, source; exact repeats of a rate or changeover row are
    // dropped (the sources are united without duplicates, the debt changes with all of them).
    std::vector<TimelineRow> take() {
        std::sort(rows_.begin(), rows_.end(), [](const Ranked& a, const Ranked& b) {
            return std::tie(a.row.ODDAT, a.row.RekId, a.rank, a.seq) < std::tie(b.row.ODDAT, b.row.RekId, b.rank, b.seq);
        });
        std::vector<TimelineRow> out;
        out.reserve(rows_.size());
        std::size_t dayStart = 0;  // first row in `out` with the current ODDAT
        for (auto& r : rows_) {
            if (!out.empty() && out.back().ODDAT != r.row.ODDAT) dayStart = out.size();
            if (r.row.Ind != "PLC" && repeatsEarlierRow(out, dayStart, r.row)) continue;
            out.push_back(std::move(r.row));
        }
        return out;
    }

private:
    static bool same(const TimelineRow& a, const TimelineRow& b) {
        return a.ODDAT == b.ODDAT && a.DODAT == b.DODAT && a.VR == b.VR && a.MR == b.MR && a.Ind == b.Ind &&
               a.Znesek == b.Znesek && a.Valuta == b.Valuta && a.RekId == b.RekId && a.Opomba == b.Opomba;
    }
    static bool repeatsEarlierRow(const std::vector<TimelineRow>& out, std::size_t from, const TimelineRow& row) {
        for (std::size_t i = from; i < out.size(); ++i)
            if (same(out[i], row)) return true;
        return false;
    }

    std::vector<Ranked> rows_;
};

TimelineRow rateRow(Date from, Date to, double mr, double vr, const char* ind, std::optional<std::string> note) {
    TimelineRow r;
    r.ODDAT = from;
    r.DODAT = to;
    r.MR = mr;
    r.VR = vr;
    r.Ind = ind;
    r.Valuta = RateValuta;
    r.Opomba = std::move(note);
    return r;
}

TimelineRow euroRow() {
    TimelineRow r;
    r.ODDAT = EuroChangeoverDay;
    r.DODAT = EuroChangeoverDay;
    r.Ind = "EUR";
    r.Valuta = "EUR";
    r.Opomba = std::string(text::EuroChangeover);
    return r;
}

// Debt changes dated from..to (inclusive); RekId is the position in entry order (from 1).
void addDebtChanges(Merger& m, int rank, const std::vector<DebtChange>& changes, Date from, Date to, bool skipZero) {
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const DebtChange& c = changes[i];
        if (c.Datum < from || c.Datum > to) continue;
        const double net = c.Dolg - c.Znesek;
        if (skipZero && net == 0.0) continue;
        TimelineRow r;
        r.ODDAT = c.Datum;
        r.DODAT = c.Datum;
        r.Ind = "PLC";
        r.Znesek = net;
        r.Valuta = c.Valuta;
        r.RekId = static_cast<long>(i) + 1;
        r.Opomba = c.Opomba;
        m.add(std::move(r), rank);
    }
}

bool overlaps(Date oddat, Date dodat, Date from, Date to) { return !(oddat > to) && !(dodat < from); }

}  // namespace

std::vector<TimelineRow> BuildDefaultTimeline(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                              const std::vector<DebtChange>& changes) {
    enum { EurRank, ZobRank, PlcRank };
    Merger m;
    for (const auto& z : zobrest)
        if (overlaps(z.ODDAT, z.DODAT, rq.DateFrom, rq.DateTo))
            m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::nullopt), ZobRank);
    if (rq.Currency == "SIT" && EuroChangeoverDay > rq.DateFrom && !(EuroChangeoverDay > rq.DateTo))
        m.add(euroRow(), EurRank);
    if (rq.WithDebtChanges) addDebtChanges(m, PlcRank, changes, rq.DateFrom, rq.DateTo, false);
    return m.take();
}

std::vector<TimelineRow> BuildDefaultRevaluedTimeline(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                                      const std::vector<TomRow>& tom,
                                                      const std::vector<RobrestRow>& robrest,
                                                      const std::vector<DebtChange>& changes) {
    enum { EurRank, ZobRank, RobRank, PlcRank };
    Merger m;
    if (rq.Currency == "SIT" && EuroChangeoverDay > rq.DateFrom && !(EuroChangeoverDay > rq.DateTo))
        m.add(euroRow(), EurRank);

    const bool zomTom = !(rq.DateTo < ZomTomFrom) && rq.ZOM_TOM_Cb;
    if (!zomTom) {
        for (const auto& z : zobrest)
            if (overlaps(z.ODDAT, z.DODAT, rq.DateFrom, rq.DateTo))
                m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::nullopt), ZobRank);
    } else {
        for (const auto& z : zobrest)
            if (!(z.ODDAT > OrdinaryZomUntil) && !(z.DODAT < rq.DateFrom))
                m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::string("ENA")), ZobRank);
        // TOM periods from 1.1.2002 that lie wholly inside a ZOM period. With the 2003 end the
        // periods reach up to 27.6.2003, but never past the request's end.
        const Date lastStart = rq.ZOM_TOM_Cb1 ? std::min(rq.DateTo, ConformalUntil) : rq.DateTo;
        for (const auto& t : tom) {
            if (t.TOM_OD < ZomTomFrom || t.TOM_DO < rq.DateFrom || t.TOM_OD > lastStart) continue;
            for (const auto& z : zobrest)
                if (!(t.TOM_OD < z.ODDAT) && !(t.TOM_DO > z.DODAT))
                    m.add(rateRow(t.TOM_OD, t.TOM_DO, z.STOPNJA - t.LSTOPNJA.value_or(0.0), 0.0, "ZOB",
                                  std::string("DVA")),
                          ZobRank);
        }
        if (rq.ZOM_TOM_Cb1)
            for (const auto& z : zobrest)
                if (!(z.ODDAT < LinearFrom) && !(z.ODDAT > rq.DateTo))
                    m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::string("TRI")), ZobRank);
    }

    const Date rFrom = std::max(rq.DateFrom, RevaluationFrom);
    const Date rTo = std::min(rq.DateTo, RevaluationTo);
    for (const auto& r : robrest)
        if (!(r.ODDAT > rTo) && !(r.DODAT < rFrom))
            m.add(rateRow(r.ODDAT, r.DODAT, 0.0, r.STOPNJA, "ROB", std::nullopt), RobRank);

    if (rq.WithDebtChanges) addDebtChanges(m, PlcRank, changes, rq.DateFrom, rq.DateTo, false);
    return m.take();
}

std::vector<TimelineRow> BuildContractualTimeline(const ContractualRequest& rq, const std::vector<PogTabRow>& pogTab,
                                                  const std::vector<DebtChange>& changes) {
    enum { PogRank, EurRank, PlcRank };
    Merger m;
    for (const auto& p : pogTab) m.add(rateRow(p.ODDAT, p.DODAT, p.STOPNJA, 0.0, "POG", p.Opomba), PogRank);
    if (rq.Currency == "SIT" && overlaps(EuroChangeoverDay, EuroChangeoverDay, rq.DateFrom, rq.DateTo))
        m.add(euroRow(), EurRank);
    if (rq.WithDebtChanges) addDebtChanges(m, PlcRank, changes, rq.DateFrom, rq.DateTo, true);
    return m.take();
}

std::vector<TimelineRow> BuildContractualRevaluedTimeline(const ContractualRevaluedRequest& rq,
                                                          const std::vector<RobrestRow>& rRows,
                                                          const std::vector<TomRow>& tom,
                                                          const std::vector<DebtChange>& changes) {
    enum { RobRank, TomRank, EurRank, PlcRank };
    const std::string ratePad(60, ' ');
    Merger m;
    Date rFrom = rq.DateFrom;
    Date rTo = rq.DateTo;
    const bool withTom = rq.RevalKind == 2 && !(rq.DateTo < RevaluationTo);
    if (rq.RevalKind == 2 && withTom) rTo = RevaluationTo;
    for (const auto& r : rRows)
        if (overlaps(r.ODDAT, r.DODAT, rFrom, rTo)) m.add(rateRow(r.ODDAT, r.DODAT, 0.0, r.STOPNJA, "ROB", ratePad), RobRank);
    if (withTom) {
        const Date mFrom = std::max(rq.DateFrom, RevaluationTo);
        for (const auto& t : tom)
            if (overlaps(t.TOM_OD, t.TOM_DO, mFrom, rq.DateTo))
                m.add(rateRow(t.TOM_OD, t.TOM_DO, 0.0, t.TOM, "TOM", ratePad), TomRank);
    }
    if (!(rq.DateFrom > LastSitDay) && overlaps(EuroChangeoverDay, EuroChangeoverDay, rq.DateFrom, rq.DateTo))
        m.add(euroRow(), EurRank);
    if (rq.WithDebtChanges) addDebtChanges(m, PlcRank, changes, rq.DateFrom, rq.DateTo, true);
    return m.take();
}

}  // namespace orv::engines
