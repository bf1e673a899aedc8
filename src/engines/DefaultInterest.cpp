#include "engines/DefaultInterest.h"

#include <algorithm>

#include "core/Constants.h"
#include "engines/Cents.h"
#include "engines/ColumnSettings.h"
#include "engines/LegalDates.h"
#include "engines/PeriodMath.h"
#include "engines/Rows.h"
#include "engines/StopRule.h"
#include "engines/Summary.h"
#include "engines/Texts.h"
#include "engines/Timeline.h"

namespace orv::engines {
namespace {

class DefaultInterestWalk {
public:
    DefaultInterestWalk(const DefaultRequest& rq, EngineResult& out) : rq_(rq), out_(out), s_(out.summary) {}

    void run(const std::vector<TimelineRow>& timeline) {
        const TimelineRow& first = timeline.front();
        periodStart_ = std::max(rq_.DateFrom, first.ODDAT);
        currentRate_ = first.MR;
        principal_ = cents(rq_.Amount);
        initialPrincipal_ = principal_;
        balance_ = principal_;
        liveMethod_ = rq_.Method;
        out_.rows.reserve(timeline.size() * 2 + 1);

        for (const TimelineRow& row : timeline) {
            // A row on or before the period start that changes nothing is passed over. The
            // changeover row is never passed over: it converts the amounts also when the
            // calculation only begins on 1.1.2007 because no earlier rate row exists.
            if (!(row.ODDAT > periodStart_) && row.Znesek == 0.0 && (row.MR == currentRate_ || row.MR == 0.0) &&
                !isKind(row.Ind, "EUR"))
                continue;
            Date end;
            if (!(row.ODDAT < rq_.DateTo)) {
                end = rq_.DateTo;
                countFirstDay_ = 0;
            } else {
                end = row.ODDAT.addDays(-1);
            }
            interestOfPeriod(end);
            periodStart_ = row.ODDAT;
            if (stopped_) break;
            if (isKind(row.Ind, "ZOB"))
                currentRate_ = row.MR;
            else if (isKind(row.Ind, "PLC"))
                debtChange(row);
            else if (isKind(row.Ind, "EUR"))
                changeover(row);
        }
        closingPeriod();
        totals();
    }

private:
    bool linear() const { return liveMethod_ == Linear; }

    StopRuleState stopState() const {
        return {initialPrincipal_, s_.TotalDebtChanges, s_.TotalInterest, balance_, conformalStopSeen_};
    }

    // Shared part of a walk period and the closing period: factor, stop rule, interest.
    struct Computed {
        long days;
        Date end;
        double factor;
        bool stop;
        double interest;
    };

    Computed compute(Date end, long days, bool allowReturn) {
        const int basis = yearBasis(periodStart_);
        const double fraction = static_cast<double>(days) / basis;
        if (end > ConformalUntil) liveMethod_ = Linear;
        double factor = growthFactor(liveMethod_, currentRate_, fraction);
        bool stop = false;
        if (rq_.PrenehajCB) {
            StopRuleState st = stopState();
            const StopRuleOutcome o = ApplyStopRule(
                {liveMethod_, principal_, currentRate_, periodStart_, end, days, basis, factor}, st, allowReturn);
            conformalStopSeen_ = st.conformalStopSeen;
            stop = o.stopped;
            days = o.days;
            end = o.end;
            factor = o.factor;
            if (stop) stopped_ = true;
        }
        // the stop rule looked at the unrounded interest; the row carries it in cents
        const double interest = cents(principal_ * factor);
        return {days, end, factor, stop, interest};
    }

    ObracunRow& interestRow(const Computed& c) {
        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 1;
        r.O_OD = periodStart_;
        r.O_DO = c.end;
        r.O_DNI = static_cast<double>(c.days);
        r.O_GLAVNICA = principal_;
        r.O_OSNOVA = 0.0;
        r.O_Placila = 0.0;
        r.O_REAL = c.interest;
        r.O_REVAL = 0.0;
        r.O_MR = currentRate_;
        r.IND = c.stop ? "STP" : "ZOB";
        if (c.stop) r.Opomba = std::string(text::StopNote);
        return r;
    }

    void interestOfPeriod(Date end) {
        const long days = (end - periodStart_) + countFirstDay_;
        if (periodStart_ > end || days <= 0) return;
        const Computed c = compute(end, days, true);
        addCents(s_.TotalInterest, c.interest);
        if (linear()) addCents(accrued_, c.interest);

        ObracunRow& r = interestRow(c);
        if (c.stop && linear()) r.O_REVAL = accrued_;
        if (linear()) {
            balance_ = cents(principal_ + accrued_);
        } else {
            addCents(principal_, c.interest);
            balance_ = principal_;
        }
        r.O_Saldo = balance_;
        if (rq_.Method == Conformal && r.O_OD == LinearFrom) {
            r.Opomba = std::string(text::LinearSwitch);
            r.IND = "FAR";
        }
    }

    void debtChange(const TimelineRow& row) {
        const double z = cents(row.Znesek);
        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = defaultInterestDebtChangeNote(row.Opomba, z);
        r.O_SIFRA = 1;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = principal_;
        if (linear()) {
            if (!(z < 0.0)) {
                balance_ = cents(principal_ + accrued_ + z);
                addCents(principal_, z);
            } else if (-z > accrued_) {
                addCents(s_.PaidInterest, accrued_);
                balance_ = cents(principal_ + z + accrued_);
                principal_ = balance_;
                accrued_ = 0.0;
            } else {
                addCents(s_.PaidInterest, -z);
                addCents(accrued_, z);
                balance_ = cents(principal_ + accrued_);
            }
            r.O_Saldo = balance_;
        } else {
            addCents(principal_, z);
            r.O_Saldo = principal_;
        }
        r.O_Placila = z;
        r.O_VR = 0.0;
        r.IND = "PLC";
        addCents(s_.TotalDebtChanges, z);
    }

    void changeover(const TimelineRow& row) {
        // each amount converted and rounded on its own; the balance is what they make up
        initialPrincipal_ = cents(rq_.Amount / SitPerEuro);
        s_.PaidInterest = cents(s_.PaidInterest / SitPerEuro);
        principal_ = cents(principal_ / SitPerEuro);
        s_.TotalInterest = cents(s_.TotalInterest / SitPerEuro);
        accrued_ = cents(accrued_ / SitPerEuro);
        s_.TotalDebtChanges = cents(s_.TotalDebtChanges / SitPerEuro);
        balance_ = cents(principal_ + accrued_);

        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = row.Opomba;
        r.O_SIFRA = 1;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = principal_;
        r.O_Placila = s_.TotalDebtChanges;
        r.O_REAL = s_.TotalInterest;
        r.O_VR = 0.0;
        r.IND = "EUR";
        r.O_Saldo = balance_;
    }

    void closingPeriod() {
        countFirstDay_ = 0;
        if (!(periodStart_ < rq_.DateTo) || stopped_) {
            balance_ = principal_;
            return;
        }
        const long days = rq_.DateTo - periodStart_;
        const Computed c = compute(rq_.DateTo, days, false);
        addCents(s_.TotalInterest, c.interest);
        addCents(accrued_, c.interest);
        ObracunRow& r = interestRow(c);
        balance_ = linear() ? cents(principal_ + accrued_) : cents(principal_ + c.interest);
        r.O_Saldo = balance_;
    }

    void totals() {
        s_.TotalBalance = linear() ? cents(principal_ + accrued_) : balance_;
        if (stopped_ && s_.TotalDebtChanges < 0.0) addCents(s_.TotalInterest, s_.TotalDebtChanges);
        const Date last = out_.rows.empty() ? rq_.DateTo : out_.rows.back().O_DO;
        const TotalsCurrency c = totalsCurrency(rq_.Currency, last);
        setSummaryTexts(s_, c, false);
        setOwed(s_, out_.rows, rq_.Amount, c);
    }

    const DefaultRequest& rq_;
    EngineResult& out_;
    CalculationSummary& s_;

    Date periodStart_;
    double currentRate_ = 0.0;
    double principal_ = 0.0;
    double initialPrincipal_ = 0.0;
    double accrued_ = 0.0;
    double balance_ = 0.0;
    long countFirstDay_ = 1;
    int liveMethod_ = Linear;
    bool stopped_ = false;
    bool conformalStopSeen_ = false;
};

}  // namespace

EngineResult CalculateDefaultInterest(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                      const std::vector<DebtChange>& changes) {
    EngineResult out;
    out.columns = DefaultInterestColumns(rq.WithDebtChanges);
    out.ReportName = rq.WithDebtChanges ? "IzpisZomPlac" : "IzpisZom";
    out.timeline = BuildDefaultTimeline(rq, zobrest, changes);
    if (out.timeline.empty()) {
        out.message = std::string(text::NoZomData);
        return out;
    }
    DefaultInterestWalk(rq, out).run(out.timeline);
    labelCurrencies(out.rows, rq.Currency);
    return out;
}

}  // namespace orv::engines
