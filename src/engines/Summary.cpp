#include "engines/Summary.h"

#include "core/Amount.h"
#include "core/Constants.h"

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

}  // namespace orv::engines
