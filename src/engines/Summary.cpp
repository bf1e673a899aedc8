#include "engines/Summary.h"

#include "core/Amount.h"
#include "core/Constants.h"
#include "engines/Cents.h"
#include "engines/Rows.h"

namespace orv::engines {

TotalsCurrency totalsCurrency(std::string_view currency, Date lastDate) {
    if (currency == "SIT") {
        if (lastDate > LastSitDay) return {"EUR", true};
        return {"SIT", false};
    }
    return {std::string(currency), false};
}

std::string amountText(double value, std::string_view code) { return orv::formatAmountWith(value, code); }

void setSummaryTexts(CalculationSummary& s, const TotalsCurrency& c, bool withReval) {
    s.GlobGlavnica = amountText(s.TotalBalance, c.code);
    s.GlobObresti = amountText(s.TotalInterest, c.code);
    if (withReval) s.GlobRObresti = amountText(s.TotalRevalInterest, c.code);
    s.GlobPlacila = amountText(s.TotalDebtChanges, c.code);
    s.AmountsInEur = c.inEur;
}

OwedPosition owedFromRows(const std::vector<ObracunRow>& rows, double amount) {
    OwedPosition o;
    o.principal = cents(amount);
    for (const ObracunRow& r : rows) {
        if (isKind(r.IND, "PLC")) {
            const double z = r.O_Placila;
            if (!(z < 0.0)) {
                addCents(o.principal, z);
            } else if (-z > o.unpaidInterest) {
                addCents(o.paidInterest, o.unpaidInterest);
                o.principal = cents(o.principal + z + o.unpaidInterest);
                o.unpaidInterest = 0.0;
            } else {
                addCents(o.paidInterest, -z);
                addCents(o.unpaidInterest, z);
            }
        } else if (isKind(r.IND, "EUR")) {
            // The row itself carries converted totals, not a period of its own. The interest is
            // converted on its own and the principal is what the converted balance leaves, so the
            // total owed stays the balance of the rows (a conformal engine converts the principal
            // with the interest it took in as one amount).
            o.unpaidInterest = cents(o.unpaidInterest / SitPerEuro);
            o.paidInterest = cents(o.paidInterest / SitPerEuro);
            o.principal = cents(r.O_Saldo - o.unpaidInterest);
        } else {
            addCents(o.unpaidInterest, r.O_REAL);
            // Kinds 1 and 3 use O_REVAL for no revaluation (a stop row of kind 1 shows the accrued
            // interest there).
            if (r.O_SIFRA == 2) addCents(o.principal, r.O_REVAL);
            if (r.O_SIFRA == 4) addCents(o.unpaidInterest, r.O_REVAL);
        }
    }
    o.total = cents(o.principal + o.unpaidInterest);
    return o;
}

std::string owedText(const OwedPosition& o, std::string_view code) {
    return "Odprta glavnica " + amountText(o.principal, code) + " · Neplačane obresti " + amountText(o.unpaidInterest, code) +
           " · Plačane obresti " + amountText(o.paidInterest, code) + " · Skupaj za plačilo " + amountText(o.total, code);
}

void setOwed(CalculationSummary& s, const std::vector<ObracunRow>& rows, double amount, const TotalsCurrency& c) {
    s.Owed = owedFromRows(rows, amount);
    s.GlobDolg = owedText(s.Owed, c.code);
}

}  // namespace orv::engines
