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
        P_ = toCents(rq_.Amount);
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

        s_.TotalInterest = fromCents(TI_);
        s_.TotalRevalInterest = fromCents(TRI_);
        s_.TotalDebtChanges = fromCents(TDC_);
        s_.TotalBalance = fromCents(linear() ? M_ : P_);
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
            O = roundHalfAway(P_ * growthFactor(rq_.Method, VR_, Fm));
            K_ = P_ + O;
            TRI_ += O;
        }
        const int Y = rq_.DaysInYear.actual() ? yearBasis(S_) : rq_.DaysInYear.days();
        const double Fy = static_cast<double>(D) / Y;
        const double Q = roundHalfAway(K_ * growthFactor(rq_.Method, rq_.Rate, Fy));
        TI_ += Q;

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 4;
        r.O_OD = S_;
        r.O_DO = shownEnd;
        r.O_DNI = static_cast<double>(D);
        r.O_GLAVNICA = fromCents(P_);
        r.O_Placila = 0.0;
        r.O_OSNOVA = fromCents(K_);
        r.O_REAL = fromCents(Q);
        r.O_REVAL = fromCents(O);
        r.O_MR = rq_.Rate;
        r.O_VR = VR_;
        if (linear()) {
            F_ += O + Q;
            M_ = P_ + F_;
        } else {
            P_ += O + Q;
            M_ = P_;
        }
        r.O_Saldo = fromCents(M_);
        r.IND = ind;
        return r;
    }

    void debtChange(const TimelineRow& row) {
        const double Z = toCents(row.Znesek);
        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = debtChangeNote(row.Opomba, Z);
        r.O_SIFRA = 4;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = fromCents(P_);
        r.O_OSNOVA = 0.0;
        if (linear()) {
            if (Z < 0.0 && -Z > F_) {
                P_ = P_ + Z + F_;
                F_ = 0.0;
                M_ = P_;
            } else if (Z < 0.0) {
                F_ += Z;
                M_ = P_ + F_;
            } else {
                P_ += Z;
                M_ = P_ + F_;
            }
        } else {
            P_ += Z;
            M_ = P_;
            r.O_OSNOVA = fromCents(P_);
        }
        r.O_Placila = fromCents(Z);
        r.O_VR = 0.0;
        r.O_Saldo = fromCents(M_);
        r.IND = "PLC";
        TDC_ += Z;
    }

    void changeover() {
        // each amount converted and rounded on its own; the balance is what they make up
        P_ = roundHalfAway(P_ / SitPerEuro);
        TI_ = roundHalfAway(TI_ / SitPerEuro);
        TRI_ = roundHalfAway(TRI_ / SitPerEuro);
        TDC_ = roundHalfAway(TDC_ / SitPerEuro);
        if (linear()) {
            F_ = roundHalfAway(F_ / SitPerEuro);
            M_ = P_ + F_;
        }
        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 4;
        r.O_OD = S_;
        r.O_DO = S_;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = fromCents(P_);
        r.O_Placila = fromCents(TDC_);
        r.O_OSNOVA = 0.0;
        r.O_REAL = fromCents(TI_);
        r.O_REVAL = fromCents(TRI_);
        r.O_VR = 0.0;
        r.O_Saldo = fromCents(linear() ? M_ : P_);
        r.IND = "EUR";
        r.Opomba = std::string(text::EuroChangeover);
    }

    const ContractualRevaluedRequest& rq_;
    const Date ratesValidUntil_;
    EngineResult& out_;
    CalculationSummary& s_;

    Date S_;
    Date I_;
    std::string currentKind_;
    // in whole cents: adding them is exact; a product is rounded when it is made (see Cents.h)
    double P_ = 0.0;
    double K_ = 0.0;
    double F_ = 0.0;
    double M_ = 0.0;
    double TI_ = 0.0, TRI_ = 0.0, TDC_ = 0.0;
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
