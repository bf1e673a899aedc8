#include "engines/ContractualInterestRevalued.h"

#include <algorithm>

#include "core/Constants.h"
#include "engines/Cents.h"
#include "engines/ColumnSettings.h"
#include "engines/LegalDates.h"
#include "engines/PeriodMath.h"
#include "engines/RateTables.h"
#include "engines/Rows.h"
#include "engines/Summary.h"
#include "engines/Texts.h"
#include "engines/Timeline.h"

namespace orv::engines {
namespace {

bool isRateRow(const TimelineRow& row) { return isKind(row.Ind, "ROB") || isKind(row.Ind, "TOM"); }

class RevaluedContractualWalk {
public:
    RevaluedContractualWalk(const ContractualRevaluedRequest& rq, Date ratesValidUntil, EngineResult& out)
        : rq_(rq), ratesValidUntil_(ratesValidUntil), out_(out), s_(out.summary) {}

    void run(const std::vector<TimelineRow>& timeline) {
        P_ = cents(rq_.Amount);
        K_ = P_;
        // The balance before anything happens is the amount, so a linear calculation without any
        // period (or with the changeover first) shows the amount, not 0.
        M_ = P_;
        const TimelineRow& first = timeline.front();
        S_ = std::max(rq_.DateFrom, first.ODDAT);
        currentKind_ = first.Ind;
        VR_ = share(first.VR);
        I_ = isRateRow(first) ? first.DODAT : ratesValidUntil_;
        if (S_ > I_) VR_ = 0.0;
        out_.rows.reserve(timeline.size() * 2 + 2);

        for (const TimelineRow& row : timeline) {
            Date V = row.ODDAT;
            if (rq_.RevalKind == 2 && isKind(row.Ind, "TOM") && row.ODDAT == TomAugust1995) V = TomReplacesR;
            // A rate row of the kind in force on or before S only brings its rate. Debt changes
            // and the changeover are always applied, also before any rate row has come in.
            if (!(V > S_) && isRateRow(row) && row.Ind == currentKind_) {
                takeRate(row);
                continue;
            }
            Date E = V.addDays(-1);
            if (E > I_ && !gapHandled_) {
                if (!(S_ > I_)) {
                    period(I_, "ROB", true, I_);
                    VR_ = 0.0;
                }
                gapHandled_ = true;
                S_ = I_.addDays(1);
                E = V.addDays(-1);
            }
            if (!(S_ > E)) {
                const Date shownEnd = V == rq_.DateTo ? rq_.DateTo : E;
                ObracunRow& r = period(E, "ROB", true, shownEnd);
                if (rq_.RevalKind == 2 && r.O_DO == RevaluationTo) {
                    r.IND = "FAR";
                    r.Opomba = std::string(text::RevalKind2);
                }
            }
            if (V > S_) S_ = V;
            if (isKind(row.Ind, "PLC"))
                debtChange(row);
            else if (isKind(row.Ind, "EUR"))
                changeover();
            if (isRateRow(row)) takeRate(row);
        }

        // First closing period: up to the end of the last rate period, or to DateTo.
        Date E;
        if (rq_.DateTo > I_.addDays(1)) {
            E = I_;
        } else {
            E = rq_.DateTo;
            countBoth_ = false;
        }
        if (S_ < E) {
            period(E, "ZZZ", true, E);
            S_ = I_.addDays(1);
        }
        // Second closing period: beyond the last rate period, DateTo not counted.
        if (rq_.DateTo > I_) {
            countBoth_ = false;
            if (rq_.DateTo - S_ > 0) {
                const bool revalue = (rq_.RevalKind == 1 || rq_.RevalKind == 2) && rq_.DateTo > StretchRevaluedAfter;
                period(rq_.DateTo, "XXX", revalue, rq_.DateTo);
            }
        }

        s_.TotalBalance = linear() ? M_ : P_;
        const TotalsCurrency c = totalsCurrency("SIT", rq_.DateTo);
        setSummaryTexts(s_, c, true);
        setOwed(s_, out_.rows, rq_.Amount, c);
    }

private:
    bool linear() const { return rq_.Method == Linear; }
    double share(double rate) const { return rate * rq_.ShareR / 100; }

    void takeRate(const TimelineRow& row) {
        currentKind_ = row.Ind;
        VR_ = share(row.VR);
        I_ = row.DODAT;
    }

    ObracunRow& period(Date E, const char* ind, bool revalue, Date shownEnd) {
        const long D = (E - S_) + (countBoth_ ? 1 : 0);
        double O = 0.0;
        K_ = P_;
        if (revalue) {
            const double Fm = static_cast<double>(D) / daysOfMonth(S_);
            O = cents(P_ * growthFactor(rq_.Method, VR_, Fm));
            K_ = cents(P_ + O);
            addCents(s_.TotalRevalInterest, O);
        }
        const int Y = rq_.DaysInYear.actual() ? yearBasis(S_) : rq_.DaysInYear.days();
        const double Fy = static_cast<double>(D) / Y;
        const double Q = cents(K_ * growthFactor(rq_.Method, rq_.Rate, Fy));
        addCents(s_.TotalInterest, Q);

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 4;
        r.O_OD = S_;
        r.O_DO = shownEnd;
        r.O_DNI = static_cast<double>(D);
        r.O_GLAVNICA = P_;
        r.O_Placila = 0.0;
        r.O_OSNOVA = K_;
        r.O_REAL = Q;
        r.O_REVAL = O;
        r.O_MR = rq_.Rate;
        r.O_VR = VR_;
        if (linear()) {
            F_ = cents(F_ + O + Q);
            M_ = cents(P_ + F_);
        } else {
            P_ = cents(P_ + O + Q);
            M_ = P_;
        }
        r.O_Saldo = M_;
        r.IND = ind;
        return r;
    }

    void debtChange(const TimelineRow& row) {
        const double Z = cents(row.Znesek);
        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = debtChangeNote(row.Opomba, Z);
        r.O_SIFRA = 4;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = P_;
        r.O_OSNOVA = 0.0;
        if (linear()) {
            if (Z < 0.0 && -Z > F_) {
                P_ = cents(P_ + Z + F_);
                F_ = 0.0;
                M_ = P_;
            } else if (Z < 0.0) {
                addCents(F_, Z);
                M_ = cents(P_ + F_);
            } else {
                addCents(P_, Z);
                M_ = cents(P_ + F_);
            }
        } else {
            addCents(P_, Z);
            M_ = P_;
            r.O_OSNOVA = P_;
        }
        r.O_Placila = Z;
        r.O_VR = 0.0;
        r.O_Saldo = M_;
        r.IND = "PLC";
        addCents(s_.TotalDebtChanges, Z);
    }

    void changeover() {
        // each amount converted and rounded on its own; the balance is what they make up
        P_ = cents(P_ / SitPerEuro);
        s_.TotalInterest = cents(s_.TotalInterest / SitPerEuro);
        s_.TotalRevalInterest = cents(s_.TotalRevalInterest / SitPerEuro);
        s_.TotalDebtChanges = cents(s_.TotalDebtChanges / SitPerEuro);
        if (linear()) {
            F_ = cents(F_ / SitPerEuro);
            M_ = cents(P_ + F_);
        }
        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 4;
        r.O_OD = S_;
        r.O_DO = S_;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = P_;
        r.O_Placila = s_.TotalDebtChanges;
        r.O_OSNOVA = 0.0;
        r.O_REAL = s_.TotalInterest;
        r.O_REVAL = s_.TotalRevalInterest;
        r.O_VR = 0.0;
        r.O_Saldo = linear() ? M_ : P_;
        r.IND = "EUR";
    }

    const ContractualRevaluedRequest& rq_;
    const Date ratesValidUntil_;
    EngineResult& out_;
    CalculationSummary& s_;

    Date S_;
    Date I_;
    std::string currentKind_;
    double P_ = 0.0;
    double K_ = 0.0;
    double F_ = 0.0;
    double M_ = 0.0;
    double VR_ = 0.0;
    bool gapHandled_ = false;
    bool countBoth_ = true;
};

}  // namespace

EngineResult CalculateContractualInterestRevalued(const ContractualRevaluedRequest& rq, const std::vector<TomRow>& tom,
                                                  const std::vector<RobrestRow>& robrest,
                                                  const std::vector<DebtChange>& changes) {
    EngineResult out;
    const std::optional<Date> validUntil = RatesValidUntil(tom);
    if (!validUntil || rq.DateFrom > *validUntil) {
        out.message = std::string(text::NoTomData);
        out.obracunReplaced = false;
        out.summaryWritten = false;
        return out;
    }
    const std::vector<RobrestRow> rRows = rq.RevalKind == 1 ? BuildShiftedRevaluationTable(robrest) : robrest;
    out.timeline = BuildContractualRevaluedTimeline(rq, rRows, tom, changes);
    out.columns = ContractualInterestRevaluedColumns(rq.WithDebtChanges);
    out.ReportName = rq.WithDebtChanges ? "IzpisPogRevPlac" : "IzpisPogRev";
    if (out.timeline.empty()) {
        out.message = std::string(text::NoTomData);
        out.summaryWritten = false;
        return out;
    }
    RevaluedContractualWalk(rq, *validUntil, out).run(out.timeline);
    labelCurrencies(out.rows, "SIT");
    return out;
}

}  // namespace orv::engines
