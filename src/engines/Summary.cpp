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
    // in whole cents on the way, so the sums are exact; euro at the end
    double principal = toCents(amount), unpaid = 0.0, paid = 0.0;
    for (const ObracunRow& r : rows) {
        if (isKind(r.IND, "PLC")) {
            const double z = toCents(r.O_Placila);
            if (!(z < 0.0)) {
                principal += z;
            } else if (-z > unpaid) {
                paid += unpaid;
                principal += z + unpaid;
                unpaid = 0.0;
            } else {
                paid += -z;
                unpaid += z;
            }
        } else if (isKind(r.IND, "EUR")) {
            // The row itself carries converted totals, not a period of its own. The interest is
            // converted on its own and the principal is what the converted balance leaves, so the
            // total owed stays the balance of the rows (a conformal engine converts the principal
            // with the interest it took in as one amount).
            unpaid = roundHalfAway(unpaid / SitPerEuro);
            paid = roundHalfAway(paid / SitPerEuro);
            principal = toCents(r.O_Saldo) - unpaid;
        } else {
            unpaid += toCents(r.O_REAL);
            // Kinds 1 and 3 use O_REVAL for no revaluation (a stop row of kind 1 shows the accrued
            // interest there).
            if (r.O_SIFRA == 2) principal += toCents(r.O_REVAL);
            if (r.O_SIFRA == 4) unpaid += toCents(r.O_REVAL);
        }
    }
    OwedPosition o;
    o.principal = fromCents(principal);
    o.unpaidInterest = fromCents(unpaid);
    o.paidInterest = fromCents(paid);
    o.total = fromCents(principal + unpaid);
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
