#include "engines/Timeline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Constants.h"
#include "engines/LegalDates.h"
#include "engines/Texts.h"

namespace orv::engines {
namespace {

const char* const RateValuta = "123";

// Rate and changeover rows are collected with the rank of their source: rows of one date keep
// the order of their sources, and within a source the order in which they were produced. Debt
// changes (RekId = position in entry order, so after every RekId-0 row of their date) are put
// in date order by counting, and each becomes a timeline row only once, in its final place.
class Merger {
public:
    void reserve(std::size_t n) {
        keys_.reserve(n);
        rows_.reserve(n);
    }

    void add(TimelineRow row, int rank) {
        keys_.push_back({orderKey(row.ODDAT, rank), rows_.size()});
        rows_.push_back(std::move(row));
    }

    // Debt changes dated from..to (inclusive), net change Dolg - Znesek; with skipZero a net
    // change of 0 takes no part.
    void addDebtChanges(const std::vector<DebtChange>& changes, Date from, Date to, bool skipZero) {
        changes_ = &changes;
        from_ = from;
        to_ = to;
        skipZero_ = skipZero;
    }

    // Sorted by ODDAT, RekId, source; exact repeats of a rate or changeover row are dropped
    // (the sources are united without duplicates, the debt changes with all of them).
    std::vector<TimelineRow> take() {
        std::sort(keys_.begin(), keys_.end(),
                  [](const Key& a, const Key& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
        const std::vector<std::size_t> plc = debtChangesInDateOrder();
        std::vector<TimelineRow> out;
        out.reserve(keys_.size() + plc.size());
        std::size_t dayStart = 0;  // first row in `out` with the current ODDAT
        std::size_t k = 0;
        std::size_t p = 0;
        while (k < keys_.size() || p < plc.size()) {
            const bool rateNext = k < keys_.size() &&
                                  (p == plc.size() || !(rows_[keys_[k].seq].ODDAT > (*changes_)[plc[p]].Datum));
            if (rateNext) {
                TimelineRow& row = rows_[keys_[k++].seq];
                if (!out.empty() && out.back().ODDAT != row.ODDAT) dayStart = out.size();
                if (repeatsEarlierRow(out, dayStart, row)) continue;
                out.push_back(std::move(row));
            } else {
                const std::size_t i = plc[p++];
                const DebtChange& c = (*changes_)[i];
                if (!out.empty() && out.back().ODDAT != c.Datum) dayStart = out.size();
                TimelineRow& r = out.emplace_back();
                r.ODDAT = c.Datum;
                r.DODAT = c.Datum;
                r.Ind = "PLC";
                r.Znesek = c.Dolg - c.Znesek;
                r.Valuta = c.Valuta;
                r.RekId = static_cast<long>(i) + 1;
                r.Opomba = c.Opomba;
            }
        }
        return out;
    }

private:
    struct Key {
        std::uint64_t order;  // ODDAT and source rank packed into one number
        std::size_t seq;
    };

    static std::uint64_t orderKey(Date day, int rank) {
        return (static_cast<std::uint64_t>(day.serial() + (1L << 30)) << 8) | static_cast<std::uint64_t>(rank);
    }

    // Positions of the debt changes that take part, by date and, on one date, in entry order.
    std::vector<std::size_t> debtChangesInDateOrder() const {
        std::vector<std::size_t> order;
        if (!changes_ || to_ < from_) return order;
        const auto span = static_cast<std::size_t>(to_ - from_) + 1;
        std::vector<std::size_t> count(span + 1, 0);
        for (const DebtChange& c : *changes_)
            if (takesPart(c)) ++count[static_cast<std::size_t>(c.Datum - from_) + 1];
        for (std::size_t i = 1; i <= span; ++i) count[i] += count[i - 1];
        order.resize(count[span]);
        for (std::size_t i = 0; i < changes_->size(); ++i) {
            const DebtChange& c = (*changes_)[i];
            if (takesPart(c)) order[count[static_cast<std::size_t>(c.Datum - from_)]++] = i;
        }
        return order;
    }

    bool takesPart(const DebtChange& c) const {
        return !(c.Datum < from_) && !(c.Datum > to_) && !(skipZero_ && c.Dolg - c.Znesek == 0.0);
    }

    static bool same(const TimelineRow& a, const TimelineRow& b) {
        return a.ODDAT == b.ODDAT && a.DODAT == b.DODAT && a.VR == b.VR && a.MR == b.MR && a.Ind == b.Ind &&
               a.Znesek == b.Znesek && a.Valuta == b.Valuta && a.RekId == b.RekId && a.Opomba == b.Opomba;
    }
    static bool repeatsEarlierRow(const std::vector<TimelineRow>& out, std::size_t from, const TimelineRow& row) {
        for (std::size_t i = from; i < out.size(); ++i)
            if (same(out[i], row)) return true;
        return false;
    }

    std::vector<Key> keys_;
    std::vector<TimelineRow> rows_;
    const std::vector<DebtChange>* changes_ = nullptr;
    Date from_;
    Date to_;
    bool skipZero_ = false;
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

bool overlaps(Date oddat, Date dodat, Date from, Date to) { return !(oddat > to) && !(dodat < from); }

// Kinds 1 and 2 count a period's days on the basis of the year the period starts in. A rate row
// that runs across a 1 January on which the length of the year changes (into or out of a leap
// year) gets a year row there, which ends the period without bringing a rate, so that every day
// counts on the basis of its own year. Between two years of one length a split would change no
// figure, so none is made. Only 1 January strictly inside the request matters: DateTo itself is
// never counted, and a row on DateFrom would end no period.
void addYearRows(Merger& m, Date oddat, Date dodat, const DefaultRequest& rq, int rank) {
    const int first = std::max(oddat.year(), rq.DateFrom.year()) + 1;
    const int last = std::min(dodat.year(), rq.DateTo.year());
    for (int y = first; y <= last; ++y) {
        if (Date::isLeapYear(y) == Date::isLeapYear(y - 1)) continue;
        const Date newYear = Date::fromYmd(y, 1, 1);
        if (newYear > rq.DateFrom && newYear < rq.DateTo && newYear > oddat && !(newYear > dodat))
            m.add(rateRow(newYear, newYear, 0.0, 0.0, "LET", std::nullopt), rank);
    }
}

}  // namespace

std::vector<TimelineRow> BuildDefaultTimeline(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                              const std::vector<DebtChange>& changes) {
    enum { EurRank, ZobRank, YearRank };
    Merger m;
    m.reserve(zobrest.size() + 1);
    for (const auto& z : zobrest)
        if (overlaps(z.ODDAT, z.DODAT, rq.DateFrom, rq.DateTo)) {
            m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::nullopt), ZobRank);
            addYearRows(m, z.ODDAT, z.DODAT, rq, YearRank);
        }
    if (rq.Currency == "SIT" && EuroChangeoverDay > rq.DateFrom && !(EuroChangeoverDay > rq.DateTo))
        m.add(euroRow(), EurRank);
    if (rq.WithDebtChanges) m.addDebtChanges(changes, rq.DateFrom, rq.DateTo, false);
    return m.take();
}

std::vector<TimelineRow> BuildDefaultRevaluedTimeline(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                                      const std::vector<TomRow>& tom,
                                                      const std::vector<RobrestRow>& robrest,
                                                      const std::vector<DebtChange>& changes) {
    enum { EurRank, ZobRank, RobRank, YearRank };
    Merger m;
    m.reserve(zobrest.size() + tom.size() + robrest.size() + 1);
    if (rq.Currency == "SIT" && EuroChangeoverDay > rq.DateFrom && !(EuroChangeoverDay > rq.DateTo))
        m.add(euroRow(), EurRank);

    const bool zomTom = !(rq.DateTo < ZomTomFrom) && rq.ZOM_TOM_Cb;
    if (!zomTom) {
        for (const auto& z : zobrest)
            if (overlaps(z.ODDAT, z.DODAT, rq.DateFrom, rq.DateTo)) {
                m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::nullopt), ZobRank);
                addYearRows(m, z.ODDAT, z.DODAT, rq, YearRank);
            }
    } else {
        for (const auto& z : zobrest)
            if (!(z.ODDAT > OrdinaryZomUntil) && !(z.DODAT < rq.DateFrom)) {
                m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::string("ENA")), ZobRank);
                addYearRows(m, z.ODDAT, z.DODAT, rq, YearRank);
            }
        // TOM periods from 1.1.2002 that lie wholly inside a ZOM period. With the 2003 end the
        // periods reach up to 27.6.2003, but never past the request's end.
        const Date lastStart = rq.ZOM_TOM_Cb1 ? std::min(rq.DateTo, ConformalUntil) : rq.DateTo;
        for (const auto& t : tom) {
            if (t.TOM_OD < ZomTomFrom || t.TOM_DO < rq.DateFrom || t.TOM_OD > lastStart) continue;
            for (const auto& z : zobrest)
                if (!(t.TOM_OD < z.ODDAT) && !(t.TOM_DO > z.DODAT)) {
                    m.add(rateRow(t.TOM_OD, t.TOM_DO, z.STOPNJA - t.LSTOPNJA.value_or(0.0), 0.0, "ZOB",
                                  std::string("DVA")),
                          ZobRank);
                    addYearRows(m, t.TOM_OD, t.TOM_DO, rq, YearRank);
                }
        }
        if (rq.ZOM_TOM_Cb1)
            for (const auto& z : zobrest)
                if (!(z.ODDAT < LinearFrom) && !(z.ODDAT > rq.DateTo)) {
                    m.add(rateRow(z.ODDAT, z.DODAT, z.STOPNJA, 0.0, "ZOB", std::string("TRI")), ZobRank);
                    addYearRows(m, z.ODDAT, z.DODAT, rq, YearRank);
                }
    }

    const Date rFrom = std::max(rq.DateFrom, RevaluationFrom);
    const Date rTo = std::min(rq.DateTo, RevaluationTo);
    for (const auto& r : robrest)
        if (!(r.ODDAT > rTo) && !(r.DODAT < rFrom))
            m.add(rateRow(r.ODDAT, r.DODAT, 0.0, r.STOPNJA, "ROB", std::nullopt), RobRank);

    if (rq.WithDebtChanges) m.addDebtChanges(changes, rq.DateFrom, rq.DateTo, false);
    return m.take();
}

std::vector<TimelineRow> BuildContractualTimeline(const ContractualRequest& rq, const std::vector<PogTabRow>& pogTab,
                                                  const std::vector<DebtChange>& changes) {
    enum { PogRank, EurRank };
    Merger m;
    m.reserve(pogTab.size() + 1);
    for (const auto& p : pogTab) m.add(rateRow(p.ODDAT, p.DODAT, p.STOPNJA, 0.0, "POG", p.Opomba), PogRank);
    if (rq.Currency == "SIT" && overlaps(EuroChangeoverDay, EuroChangeoverDay, rq.DateFrom, rq.DateTo))
        m.add(euroRow(), EurRank);
    if (rq.WithDebtChanges) m.addDebtChanges(changes, rq.DateFrom, rq.DateTo, true);
    return m.take();
}

std::vector<TimelineRow> BuildContractualRevaluedTimeline(const ContractualRevaluedRequest& rq,
                                                          const std::vector<RobrestRow>& rRows,
                                                          const std::vector<TomRow>& tom,
                                                          const std::vector<DebtChange>& changes) {
    enum { RobRank, TomRank, EurRank };
    const std::string ratePad(60, ' ');
    Merger m;
    m.reserve(rRows.size() + tom.size() + 1);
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
    if (rq.WithDebtChanges) m.addDebtChanges(changes, rq.DateFrom, rq.DateTo, true);
    return m.take();
}

}  // namespace orv::engines
