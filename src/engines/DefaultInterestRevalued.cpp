#include "engines/DefaultInterestRevalued.h"

#include <algorithm>
#include <cmath>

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

bool insideRevaluationWindow(Date d) { return !(d < RevaluationFrom) && !(d > RevaluationTo); }

class RevaluedDefaultWalk {
public:
    RevaluedDefaultWalk(const DefaultRequest& rq, EngineResult& out) : rq_(rq), out_(out), s_(out.summary) {}

    void run(const std::vector<TimelineRow>& timeline) {
        const TimelineRow& first = timeline.front();
        periodStart_ = std::max(rq_.DateFrom, first.ODDAT);
        previousEnd_ = periodStart_;
        currentRate_ = isKind(first.Ind, "ZOB") ? first.MR : 0.0;
        currentR_ = (isKind(first.Ind, "ZOB") || periodStart_ < RevaluationFrom) ? 0.0 : first.VR;
        principal_ = cents(rq_.Amount);
        initialPrincipal_ = principal_;
        balance_ = principal_;
        out_.rows.reserve(timeline.size() * 2 + 1);

        for (const TimelineRow& row : timeline) {
            // Rows on or before the period start only bring their rates; the changeover row is
            // always applied, also when the calculation begins on 1.1.2007 for want of earlier rows.
            if (!(row.ODDAT > periodStart_) && row.Znesek == 0.0 && !isKind(row.Ind, "EUR")) {
                updateRates(row);
                continue;
            }
            Date end;
            if (!(previousEnd_ < rq_.DateTo)) {
                end = rq_.DateTo;
                countFirstDay_ = 0;
            } else {
                end = row.ODDAT.addDays(-1);
            }
            previousEnd_ = end;
            if (!(periodStart_ > end)) periodRow(end);
            if (stopped_) break;
            periodStart_ = row.ODDAT;
            if (isKind(row.Ind, "PLC"))
                debtChange(row);
            else if (isKind(row.Ind, "EUR"))
                changeover(row);
            updateRates(row);
        }
        closingPeriod();
        totals();
    }

private:
    void updateRates(const TimelineRow& row) {
        if (isKind(row.Ind, "ZOB"))
            currentRate_ = row.MR;
        else if (isKind(row.Ind, "ROB"))
            currentR_ = row.VR;
    }

    double revaluation(long days) const {
        const double fraction = static_cast<double>(days) / daysOfMonth(periodStart_);
        return cents(principal_ * (std::pow(1.0 + currentR_ / 100.0, fraction) - 1.0));
    }

    StopRuleOutcome stopRule(int method, Date end, long days, int basis, double factor, bool allowReturn) {
        StopRuleState st{initialPrincipal_, s_.TotalDebtChanges, s_.TotalInterest, balance_, conformalStopSeen_};
        const StopRuleOutcome o =
            ApplyStopRule({method, principal_, currentRate_, periodStart_, end, days, basis, factor}, st, allowReturn);
        conformalStopSeen_ = st.conformalStopSeen;
        if (o.stopped) stopped_ = true;
        return o;
    }

    void periodRow(Date end) {
        long days = (end - periodStart_) + countFirstDay_;
        const double vr = insideRevaluationWindow(end) ? currentR_ : 0.0;
        double reval = 0.0;
        if (vr != 0.0) {
            reval = revaluation(days);
            addCents(s_.TotalRevalInterest, reval);
        }
        const int basis = yearBasis(periodStart_);
        const double fraction = static_cast<double>(days) / basis;
        const double rate = currentRate_;
        const bool conformal = (!(end > ConformalUntil) && rq_.Method == Conformal) ||
                               (!(periodStart_ > RevaluationTo) && !(end < RevaluationFrom));
        const int method = conformal ? Conformal : Linear;
        double factor = growthFactor(method, rate, fraction);
        lastMethod_ = method;

        bool stop = false;
        if (rq_.PrenehajCB) {
            const StopRuleOutcome o = stopRule(method, end, days, basis, factor, true);
            stop = o.stopped;
            days = o.days;
            end = o.end;
            factor = o.factor;
        }
        // the base is the rounded principal plus the rounded revaluation
        const double base = reval == 0.0 ? principal_ : cents(principal_ + reval);
        const double interest = cents(base * factor);
        if (method == Linear) addCents(accrued_, interest);
        addCents(s_.TotalInterest, interest);

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 2;
        r.O_OD = periodStart_;
        r.O_DO = end;
        r.O_DNI = static_cast<double>(days);
        r.O_GLAVNICA = principal_;
        r.O_OSNOVA = base;
        r.O_REAL = interest;
        r.O_REVAL = reval;
        r.O_MR = rate;
        r.O_VR = vr;
        r.O_Placila = 0.0;

        if (method == Conformal) addCents(principal_, interest);
        addCents(balance_, interest + reval);
        addCents(principal_, reval);
        r.O_Saldo = balance_;

        r.IND = stop ? "STP" : "ZOB";
        if (stop) r.Opomba = std::string(text::StopNote);
        if (rq_.Method == Conformal && r.O_OD == LinearFrom && !stop) mark(r, text::LinearSwitch);
        if (r.O_OD == RevaluationFrom) mark(r, text::RevaluationStart);
        if (r.O_DO == RevaluationTo) mark(r, text::RevaluationEnd);
        if (rq_.ZOM_TOM_Cb && r.O_OD == ZomTomFrom && !stop)
            mark(r, rq_.ZOM_TOM_Cb1 ? text::ZomTomUntil2003 : text::ZomTomOpen);
        lastPeriodEnd_ = end;
    }

    static void mark(ObracunRow& r, const char* note) {
        r.IND = "FAR";
        r.Opomba = std::string(note);
    }

    void debtChange(const TimelineRow& row) {
        const double z = cents(row.Znesek);
        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = defaultInterestDebtChangeNote(row.Opomba, z);
        r.O_SIFRA = 2;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = principal_;
        if (lastMethod_ == Linear) {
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
            r.O_OSNOVA = 0.0;
            r.O_Saldo = balance_;
        } else {
            r.O_OSNOVA = cents(principal_ + z);
            if (accrued_ > 0.0) {
                addCents(principal_, accrued_);
                accrued_ = 0.0;
            }
            addCents(principal_, z);
            addCents(balance_, z);
            r.O_Saldo = principal_;
        }
        r.O_Placila = z;
        r.O_VR = 0.0;
        r.IND = "PLC";
        addCents(s_.TotalDebtChanges, z);
    }

    void changeover(const TimelineRow& row) {
        // each amount converted and rounded on its own; the balance is what they make up
        accrued_ = cents(accrued_ / SitPerEuro);
        s_.PaidInterest = cents(s_.PaidInterest / SitPerEuro);
        principal_ = cents(principal_ / SitPerEuro);
        balance_ = cents(principal_ + accrued_);
        s_.TotalInterest = cents(s_.TotalInterest / SitPerEuro);
        s_.TotalRevalInterest = cents(s_.TotalRevalInterest / SitPerEuro);
        s_.TotalDebtChanges = cents(s_.TotalDebtChanges / SitPerEuro);
        initialPrincipal_ = cents(rq_.Amount / SitPerEuro);

        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = row.Opomba;
        r.O_SIFRA = 2;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = principal_;
        r.O_OSNOVA = principal_;
        r.O_Placila = s_.TotalDebtChanges;
        r.O_REAL = s_.TotalInterest;
        r.O_REVAL = s_.TotalRevalInterest;
        r.O_VR = 0.0;
        r.IND = "EUR";
        r.O_Saldo = balance_;
    }

    void closingPeriod() {
        if (!(periodStart_ < rq_.DateTo) || stopped_) return;
        Date end = rq_.DateTo;
        countFirstDay_ = 0;
        long days = rq_.DateTo - periodStart_;
        if (currentR_ != 0.0 && !(periodStart_ > RevaluationTo)) {
            closingReval_ = revaluation(days);
            addCents(s_.TotalRevalInterest, closingReval_);
        }
        const double base = cents(principal_ + closingReval_);
        const int basis = yearBasis(periodStart_);
        const double fraction = static_cast<double>(days) / basis;
        const bool conformal = (!(end > ConformalUntil) && rq_.Method == Conformal) ||
                               (rq_.Method == Conformal && !(periodStart_ > RevaluationTo));
        const int method = conformal ? Conformal : Linear;
        lastMethod_ = method;
        double factor = growthFactor(method, currentRate_, fraction);
        bool stop = false;
        if (rq_.PrenehajCB) {
            const StopRuleOutcome o = stopRule(method, end, days, basis, factor, false);
            stop = o.stopped;
            days = o.days;
            end = o.end;
            factor = o.factor;
        }
        closingInterest_ = cents(base * factor);
        addCents(s_.TotalInterest, closingInterest_);

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 2;
        r.O_OD = periodStart_;
        r.O_DO = end;
        r.O_DNI = static_cast<double>(days);
        r.O_GLAVNICA = principal_;
        r.O_OSNOVA = base;
        r.O_Placila = 0.0;
        r.O_REAL = closingInterest_;
        r.O_REVAL = closingReval_;
        r.O_MR = currentRate_;
        r.O_VR = insideRevaluationWindow(end) ? currentR_ : 0.0;
        r.IND = stop ? "STP" : "ZOB";
        if (stop) r.Opomba = std::string(text::StopNote);
        balance_ = cents(balance_ + closingReval_ + closingInterest_);
        r.O_Saldo = balance_;
        lastPeriodEnd_ = end;
    }

    void totals() {
        const Date lastEnd = lastPeriodEnd_.value_or(rq_.DateTo);
        // the balance the rows end with: every amount was added in cents on the way
        s_.TotalBalance = balance_;
        const TotalsCurrency c = totalsCurrency(rq_.Currency, lastEnd);
        setSummaryTexts(s_, c, true);
        setOwed(s_, out_.rows, rq_.Amount, c);
    }

    const DefaultRequest& rq_;
    EngineResult& out_;
    CalculationSummary& s_;

    Date periodStart_;
    Date previousEnd_;
    std::optional<Date> lastPeriodEnd_;
    double currentRate_ = 0.0;
    double currentR_ = 0.0;
    double principal_ = 0.0;
    double initialPrincipal_ = 0.0;
    double accrued_ = 0.0;
    double balance_ = 0.0;
    double closingReval_ = 0.0;
    double closingInterest_ = 0.0;
    long countFirstDay_ = 1;
    int lastMethod_ = Conformal;
    bool stopped_ = false;
    bool conformalStopSeen_ = false;
};

}  // namespace

EngineResult CalculateDefaultInterestRevalued(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                              const std::vector<TomRow>& tom, const std::vector<RobrestRow>& robrest,
                                              const std::vector<DebtChange>& changes) {
    EngineResult out;
    out.columns = DefaultInterestRevaluedColumns(rq.WithDebtChanges);
    out.ReportName = rq.WithDebtChanges ? "IzpisZomRevPlac" : "IzpisZomRev";
    out.timeline = BuildDefaultRevaluedTimeline(rq, zobrest, tom, robrest, changes);
    if (out.timeline.empty()) {
        out.message = std::string(text::NoZomData);
        return out;
    }
    RevaluedDefaultWalk(rq, out).run(out.timeline);
    labelCurrencies(out.rows, rq.Currency);
    return out;
}

}  // namespace orv::engines
