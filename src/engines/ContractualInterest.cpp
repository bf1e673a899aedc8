#include "engines/ContractualInterest.h"

#include <algorithm>

#include "core/Constants.h"
#include "engines/Cents.h"
#include "engines/ColumnSettings.h"
#include "engines/PeriodMath.h"
#include "engines/RateTables.h"
#include "engines/Rows.h"
#include "engines/Summary.h"
#include "engines/Timeline.h"

namespace orv::engines {
namespace {

class ContractualWalk {
public:
    ContractualWalk(const ContractualRequest& rq, EngineResult& out) : rq_(rq), out_(out), s_(out.summary) {}

    void run(const std::vector<TimelineRow>& timeline) {
        S_ = std::max(rq_.DateFrom, timeline.front().ODDAT);
        P_ = cents(rq_.Amount);
        out_.rows.reserve(timeline.size() * 2 + 1);
        for (const TimelineRow& row : timeline) {
            if (!(row.ODDAT > S_) && row.Znesek == 0.0) continue;
            Date E;
            if (row.ODDAT < rq_.DateTo) {
                E = row.ODDAT.addDays(-1);
            } else {
                E = rq_.DateTo;
                countBoth_ = false;
            }
            if (!(S_ > E)) period(E);
            S_ = row.ODDAT;
            if (isKind(row.Ind, "PLC"))
                debtChange(row);
            else if (isKind(row.Ind, "EUR"))
                changeover(row);
        }
        countBoth_ = false;
        if (S_ < rq_.DateTo)
            period(rq_.DateTo);
        else
            B0_ = P_;
        s_.TotalBalance = linear() ? cents(P_ + A_) : B0_;
        const TotalsCurrency c = rq_.Currency == "SIT" ? totalsCurrency("SIT", rq_.DateTo) : TotalsCurrency{rq_.Currency, false};
        setSummaryTexts(s_, c, false);
        setOwed(s_, out_.rows, rq_.Amount, c);
    }

private:
    bool linear() const { return rq_.Method == Linear; }

    void period(Date E) {
        const long D = (E - S_) + (countBoth_ ? 1 : 0);
        const int Y = rq_.DaysInYear.actual() ? yearBasis(S_) : rq_.DaysInYear.days();
        const double F = static_cast<double>(D) / Y;
        const double K = growthFactor(rq_.Method, rq_.Rate, F);
        const double I = cents(P_ * K);
        addCents(s_.TotalInterest, I);
        if (linear()) addCents(A_, I);

        ObracunRow& r = out_.rows.emplace_back();
        r.O_SIFRA = 3;
        r.O_OD = S_;
        r.O_DO = E;
        r.O_DNI = static_cast<double>(D);
        r.O_GLAVNICA = P_;
        r.O_Placila = 0.0;
        r.O_OSNOVA = 0.0;
        r.O_REAL = I;
        r.O_REVAL = 0.0;
        r.O_MR = rq_.Rate;
        if (linear()) {
            B0_ = cents(P_ + A_);
        } else {
            addCents(P_, I);
            B0_ = P_;
        }
        r.O_Saldo = B0_;
        r.IND = "POG";
    }

    void debtChange(const TimelineRow& row) {
        const double Z = cents(row.Znesek);
        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = debtChangeNote(row.Opomba, Z);
        r.O_SIFRA = 3;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = P_;
        if (linear()) {
            if (Z < 0.0 && -Z > A_) {
                P_ = cents(P_ + Z + A_);
                A_ = 0.0;
                B0_ = P_;
            } else if (Z < 0.0) {
                addCents(A_, Z);
                B0_ = cents(P_ + A_);
            } else {
                addCents(P_, Z);
                B0_ = cents(P_ + A_);
            }
        } else {
            addCents(P_, Z);
            B0_ = P_;
        }
        r.O_Placila = Z;
        r.O_VR = 0.0;
        r.O_Saldo = B0_;
        r.IND = "PLC";
        addCents(s_.TotalDebtChanges, Z);
    }

    // The balance is converted in both methods: in the conformal method it equals P, so the
    // row shows the euro balance rather than the tolar one.
    void changeover(const TimelineRow& row) {
        // each amount converted and rounded on its own; the balance is what they make up
        P_ = cents(P_ / SitPerEuro);
        s_.TotalInterest = cents(s_.TotalInterest / SitPerEuro);
        s_.TotalDebtChanges = cents(s_.TotalDebtChanges / SitPerEuro);
        if (linear()) A_ = cents(A_ / SitPerEuro);
        B0_ = linear() ? cents(P_ + A_) : P_;

        ObracunRow& r = out_.rows.emplace_back();
        r.Opomba = row.Opomba;
        r.O_SIFRA = 3;
        r.O_OD = row.ODDAT;
        r.O_DO = row.ODDAT;
        r.O_DNI = 0.0;
        r.O_GLAVNICA = P_;
        r.O_Placila = s_.TotalDebtChanges;
        r.O_REAL = s_.TotalInterest;
        r.O_VR = 0.0;
        r.O_Saldo = B0_;
        r.IND = "EUR";
    }

    const ContractualRequest& rq_;
    EngineResult& out_;
    CalculationSummary& s_;

    Date S_;
    double P_ = 0.0;
    double A_ = 0.0;
    double B0_ = 0.0;
    bool countBoth_ = true;
};

}  // namespace

EngineResult CalculateContractualInterest(const ContractualRequest& rq, const std::vector<DebtChange>& changes) {
    EngineResult out;
    out.columns = ContractualInterestColumns(rq.WithDebtChanges);
    out.ReportName = rq.WithDebtChanges ? "IzpisPogPlac" : "IzpisPog";
    const std::vector<PogTabRow> pogTab = BuildContractualRateTable(rq.DaysInYear, rq.DateFrom, rq.DateTo, rq.Rate);
    out.timeline = BuildContractualTimeline(rq, pogTab, changes);
    ContractualWalk(rq, out).run(out.timeline);  // never empty: WPogTab has its row at DateFrom
    labelCurrencies(out.rows, rq.Currency);
    return out;
}

}  // namespace orv::engines
