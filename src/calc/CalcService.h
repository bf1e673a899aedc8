// One calculation from request to stored result: the rate rows and debt changes are loaded,
// the engine runs, and the rows of OBRACUN are replaced in one transaction (the old rows are
// gone only when the new ones are written).
#pragma once

#include "calc/Coverage.h"
#include "calc/RateSource.h"
#include "engines/Types.h"
#include "store/Database.h"

#include <variant>
#include <vector>

namespace orv::calc {

struct DefaultCalc {
    engines::DefaultRequest request;
    bool revalued = false;  // kind 2 instead of kind 1
};
struct ContractualCalc {
    engines::ContractualRequest request;
};
struct ContractualRevaluedCalc {
    engines::ContractualRevaluedRequest request;
};
using CalcRequest = std::variant<DefaultCalc, ContractualCalc, ContractualRevaluedCalc>;

struct CalcOutcome {
    engines::EngineResult result;
    std::vector<CoverageGap> gaps;  // stretches the needed rate tables do not cover
    // Dates of debt changes before DateFrom or after DateTo, in date order, each once: the
    // engines leave such changes out of the timeline, so the user must be told.
    std::vector<Date> changesOutside;
};

// "Opozorilo: spremembe dolga z datumom zunaj obdobja izračuna (od 01.01.2010 do 31.12.2010)
// niso upoštevane: 15.12.2009, 03.02.2011."
std::string changesOutsideWarning(const std::vector<Date>& dates, Date from, Date to);

// The calculation's period.
Date periodFrom(const CalcRequest& request);
Date periodTo(const CalcRequest& request);

// The engine on rows already loaded; `changes` in entry order.
CalcOutcome runCalculation(const CalcRequest& request, const RateSet& rates, const std::vector<engines::DebtChange>& changes);

// The whole road: rates from the shared database, debt changes from PlaciloZam / PlaciloPog
// of the working database (only when the request asks for them), the engine, then OBRACUN.
CalcOutcome calculateAndStore(store::Database& shared, store::Database& work, const CalcRequest& request);

// Replaces the rows of OBRACUN with the engine's rows, in the order written.
void replaceObracun(store::Database& work, const std::vector<engines::ObracunRow>& rows);

// The rate tables the request's engine reads: none for contractual interest without
// revaluation; ZOBREST for default interest, with ROBREST when revalued and TOM with ZOM-TOM;
// TOM and ROBREST for contractual revaluation (TOM also bounds the period it can compute).
std::vector<std::string> rateTablesNeeded(const CalcRequest& request);

// The debt-change table of a request's tab.
const char* debtChangeTable(const CalcRequest& request);
bool withDebtChanges(const CalcRequest& request);

}  // namespace orv::calc
