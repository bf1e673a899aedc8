// The texts that say what a calculation is: the title its result group shows, the kind alone,
// the period, the principal with its currency and the method. The window's tabs, the command
// line's printout and the exports of a result take them from here.
#pragma once

#include "calc/CalcService.h"
#include "core/Date.h"

#include <string>

namespace orv::calc {

inline constexpr const char* DebtChangesCaption = "Spremembe dolga";

// " Zamudne obresti brez revalorizacije " / " Zamudne obresti z revalorizacijo ", " - Spremembe
// dolga" when the changes take part, and for revaluation with ZOM-TOM from 1.1.2002 the ZOM-TOM text.
std::string defaultTitleText(bool revalued, bool withDebtChanges, bool zomTom, bool zomTomUntil2003, Date dateTo);
// " Pogodbene obresti brez revalorizacije " or " Pogodbene obresti z revalorizacijo - <kind>".
std::string contractualTitleText(bool revalued, int revalKind, bool withDebtChanges);

// The request's title as its tab's result group shows it, without the blanks at its ends and
// doubled inside: "Zamudne obresti brez revalorizacije - Spremembe dolga".
std::string calculationTitle(const CalcRequest& request);
// The kind alone: "Zamudne obresti brez revalorizacije", "Pogodbene obresti z revalorizacijo", …
std::string kindTitle(const CalcRequest& request);

// "od 01.01.2020 do 31.12.2024"
std::string periodText(const CalcRequest& request);
// The currency of the principal: a tolar amount of a period that starts after the changeover is
// in euro, as the tab shows it.
std::string principalCurrency(const CalcRequest& request);
double principal(const CalcRequest& request);
// "linearno" or "konformno"
std::string methodText(const CalcRequest& request);

}  // namespace orv::calc
