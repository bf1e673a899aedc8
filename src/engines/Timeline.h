// The merged timelines of the four engines: rate periods, the changeover row and the
// debt changes in one list ordered by ODDAT, then RekId, then by row source.
#pragma once

#include <vector>

#include "engines/Types.h"

namespace orv::engines {

// Kind 1: "ZOB" rate rows, the "EUR" changeover row (SIT only) and "PLC" debt changes, and a
// "LET" row (no rate, no amount) on each 1 January inside the request where a rate row runs from
// a year of one length into a year of the other, so that a period never mixes 365- and 366-day years.
std::vector<TimelineRow> BuildDefaultTimeline(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                              const std::vector<DebtChange>& changes);

// Kind 2: as kind 1 (with the "LET" rows of every rate source), plus the ZOM-TOM sources and the
// "ROB" revaluation rows.
std::vector<TimelineRow> BuildDefaultRevaluedTimeline(const DefaultRequest& rq, const std::vector<ZobrestRow>& zobrest,
                                                      const std::vector<TomRow>& tom,
                                                      const std::vector<RobrestRow>& robrest,
                                                      const std::vector<DebtChange>& changes);

// Kind 3: the WPogTab rows ("POG"), the changeover row (SIT only) and non-zero debt changes.
std::vector<TimelineRow> BuildContractualTimeline(const ContractualRequest& rq, const std::vector<PogTabRow>& pogTab,
                                                  const std::vector<DebtChange>& changes);

// Kind 4: "ROB" rows (ROBREST for kinds 0 and 2, the shifted copy for kind 1), "TOM" rows
// (kind 2), the changeover row (start up to 31.12.2006) and non-zero debt changes.
// `rRows` is ROBREST, or for kind 1 the result of BuildShiftedRevaluationTable.
std::vector<TimelineRow> BuildContractualRevaluedTimeline(const ContractualRevaluedRequest& rq,
                                                          const std::vector<RobrestRow>& rRows,
                                                          const std::vector<TomRow>& tom,
                                                          const std::vector<DebtChange>& changes);

}  // namespace orv::engines
