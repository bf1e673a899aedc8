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

// The walk keeps its running amounts as whole numbers of cents (P_, A_, B_, the totals): adding
// them is exact and needs no rounding; a product (interest, revaluation, a conversion) is rounded
// to a whole cent when it is made, and an amount becomes euro (fromCents) only where a row or the
// summary shows it. The figures are those of cents() on euro amounts; the walk is just cheaper.
class RevaluedDefaultWalk {
public:
    RevaluedDefaultWalk(const DefaultRequest& rq, EngineResult& out) : rq_(rq), out_(out), s_(out.summary) {}

    void run(const std::vector<TimelineRow>& timeline) {
        const TimelineRow& first = timeline.front();
        periodStart_ = std::max(rq_.DateFrom, first.ODDAT);
        previousEnd_ = periodStart_;
        currentRate_ = isKind(first.Ind, "ZOB") ? first.MR : 0.0;
        currentR_ = (isKind(first.Ind, "ZOB") || periodStart_ < RevaluationFrom) ? 0.0 : first.VR;
        P_ = toCents(rq_.Amount);
        I0_ = P_;
        B_ = P_;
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

    // in cents
    double revaluation(long days) const {
        const double fraction = static_cast<double>(days) / daysOfMonth(periodStart_);
        return roundHalfAway(P_ * (std::pow(1.0 + currentR_ / 100.0, fraction) - 1.0));
    }

    StopRuleOutcome stopRule(int method, Date end, long days, int basis, double factor, bool allowReturn) {
        StopRuleState st{fromCents(I0_), fromCents(TDC_), fromCents(TI_), fromCents(B_), conformalStopSeen_};
        const StopRuleOutcome o =
            ApplyStopRule({method, fromCents(P_), currentRate_, periodStart_, end, days, basis, factor}, st, allowReturn);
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
            TRI_ += reval;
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
        // the base is the principal plus the revaluation, both in cents
        const double base = P_ + reval;
        const double interest = roundHalfAway(base * factor);
        if (method == Linear) A_ += interest;
        TI_ += interest;

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 2;
        r.O_OD = periodStart_;
        r.O_DO = end;
        r.O_DNI = static_cast<double>(days);
        r.O_GLAVNICA = fromCents(P_);
        r.O_OSNOVA = fromCents(base);
        r.O_REAL = fromCents(interest);
        r.O_REVAL = fromCents(reval);
        r.O_MR = rate;
        r.O_VR = vr;
        r.O_Placila = 0.0;

        if (method == Conformal) P_ += interest;
        B_ += interest + reval;
        P_ += reval;
        r.O_Saldo = fromCents(B_);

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
        const double z = toCents(row.Znesek);
        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = defaultInterestDebtChangeNote(row.Opomba, z);
        r.O_SIFRA = 2;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = fromCents(P_);
        if (lastMethod_ == Linear) {
            if (!(z < 0.0)) {
                B_ = P_ + A_ + z;
                P_ += z;
            } else if (-z > A_) {
                PI_ += A_;
                B_ = P_ + z + A_;
                P_ = B_;
                A_ = 0.0;
            } else {
                PI_ += -z;
                A_ += z;
                B_ = P_ + A_;
            }
            r.O_OSNOVA = 0.0;
            r.O_Saldo = fromCents(B_);
        } else {
            r.O_OSNOVA = fromCents(P_ + z);
            if (A_ > 0.0) {
                P_ += A_;
                A_ = 0.0;
            }
            P_ += z;
            B_ += z;
            r.O_Saldo = fromCents(P_);
        }
        r.O_Placila = fromCents(z);
        r.O_VR = 0.0;
        r.IND = "PLC";
        TDC_ += z;
    }

    void changeover(const TimelineRow& row) {
        // each amount converted and rounded on its own; the balance is what they make up
        A_ = roundHalfAway(A_ / SitPerEuro);
        PI_ = roundHalfAway(PI_ / SitPerEuro);
        P_ = roundHalfAway(P_ / SitPerEuro);
        B_ = P_ + A_;
        TI_ = roundHalfAway(TI_ / SitPerEuro);
        TRI_ = roundHalfAway(TRI_ / SitPerEuro);
        TDC_ = roundHalfAway(TDC_ / SitPerEuro);
        I0_ = roundHalfAway(toCents(rq_.Amount) / SitPerEuro);

        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = row.Opomba;
        r.O_SIFRA = 2;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = fromCents(P_);
        r.O_OSNOVA = fromCents(P_);
        r.O_Placila = fromCents(TDC_);
        r.O_REAL = fromCents(TI_);
        r.O_REVAL = fromCents(TRI_);
        r.O_VR = 0.0;
        r.IND = "EUR";
        r.O_Saldo = fromCents(B_);
    }

    void closingPeriod() {
        if (!(periodStart_ < rq_.DateTo) || stopped_) return;
        Date end = rq_.DateTo;
        countFirstDay_ = 0;
        long days = rq_.DateTo - periodStart_;
        if (currentR_ != 0.0 && !(periodStart_ > RevaluationTo)) {
            CR_ = revaluation(days);
            TRI_ += CR_;
        }
        const double base = P_ + CR_;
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
        CI_ = roundHalfAway(base * factor);
        TI_ += CI_;

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 2;
        r.O_OD = periodStart_;
        r.O_DO = end;
        r.O_DNI = static_cast<double>(days);
        r.O_GLAVNICA = fromCents(P_);
        r.O_OSNOVA = fromCents(base);
        r.O_Placila = 0.0;
        r.O_REAL = fromCents(CI_);
        r.O_REVAL = fromCents(CR_);
        r.O_MR = currentRate_;
        r.O_VR = insideRevaluationWindow(end) ? currentR_ : 0.0;
        r.IND = stop ? "STP" : "ZOB";
        if (stop) r.Opomba = std::string(text::StopNote);
        B_ += CR_ + CI_;
        r.O_Saldo = fromCents(B_);
        lastPeriodEnd_ = end;
    }

    void totals() {
        const Date lastEnd = lastPeriodEnd_.value_or(rq_.DateTo);
        s_.TotalInterest = fromCents(TI_);
        s_.TotalRevalInterest = fromCents(TRI_);
        s_.TotalDebtChanges = fromCents(TDC_);
        s_.PaidInterest = fromCents(PI_);
        // the balance the rows end with
        s_.TotalBalance = fromCents(B_);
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
    // in cents
    double P_ = 0.0;    // principal
    double I0_ = 0.0;   // the amount asked, in euro after the changeover
    double A_ = 0.0;    // accrued interest
    double B_ = 0.0;    // balance
    double CR_ = 0.0;   // revaluation of the closing period
    double CI_ = 0.0;   // interest of the closing period
    double TI_ = 0.0, TRI_ = 0.0, TDC_ = 0.0, PI_ = 0.0;  // the totals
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
