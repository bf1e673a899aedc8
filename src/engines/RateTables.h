// Working rate tables the contractual engines build before they merge their timelines.
#pragma once

#include <optional>
#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// WPogTab. DaysInYear not 0: one row from DateFrom to 31 December of its year. DaysInYear 0
// (actual days): a row at DateFrom and at 1 January of every year whose length (365/366)
// differs from that of the last row, up to DateTo's year; each row ends on 31 December or DateTo.
std::vector<PogTabRow> BuildContractualRateTable(DayCount DaysInYear, Date DateFrom, Date DateTo, double Rate);

// WRobrest: ROBREST in ODDAT order with every period moved one calendar month back. The start
// keeps its day (clamped to a shorter month); the end moves to the last day of its month unless
// the move itself had to shorten it. 1.3.-31.3. becomes 1.2.-28.2., 1.4.-30.4. becomes 1.3.-31.3.
std::vector<RobrestRow> BuildShiftedRevaluationTable(const std::vector<RobrestRow>& robrest);

// TOM_DO of the last TOM row in TOM_OD order; nullopt for an empty table.
std::optional<Date> RatesValidUntil(const std::vector<TomRow>& tom);

}  // namespace orv::engines
