#include "engines/RateTables.h"

#include <algorithm>

#include "engines/PeriodMath.h"

namespace orv::engines {

std::vector<PogTabRow> BuildContractualRateTable(DayCount DaysInYear, Date DateFrom, Date DateTo, double Rate) {
    std::vector<PogTabRow> rows;
    if (!DaysInYear.actual()) {
        rows.push_back({DateFrom, Date::fromYmd(DateFrom.year(), 12, 31), Rate, std::nullopt});
        return rows;
    }
    int lastLength = 0;
    for (int y = DateFrom.year(); y <= DateTo.year(); ++y) {
        const Date start = y == DateFrom.year() ? DateFrom : Date::fromYmd(y, 1, 1);
        const Date end = std::min(Date::fromYmd(y, 12, 31), DateTo);
        const int length = Date::isLeapYear(y) ? 366 : 365;
        if (!rows.empty() && length == lastLength) continue;
        rows.push_back({start, end, Rate, std::nullopt});
        lastLength = length;
    }
    return rows;
}

std::vector<RobrestRow> BuildShiftedRevaluationTable(const std::vector<RobrestRow>& robrest) {
    std::vector<RobrestRow> sorted = robrest;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RobrestRow& a, const RobrestRow& b) { return a.ODDAT < b.ODDAT; });
    for (auto& r : sorted) {
        r.ODDAT = r.ODDAT.addMonths(-1);
        Date end = r.DODAT.addMonths(-1);
        if (end.day() == r.DODAT.day()) end = Date::fromYmd(end.year(), end.month(), daysOfMonth(end));
        r.DODAT = end;
    }
    return sorted;
}

std::optional<Date> RatesValidUntil(const std::vector<TomRow>& tom) {
    const TomRow* last = nullptr;
    for (const auto& t : tom)
        if (!last || !(t.TOM_OD < last->TOM_OD)) last = &t;
    if (!last) return std::nullopt;
    return last->TOM_DO;
}

}  // namespace orv::engines
