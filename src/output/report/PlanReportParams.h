// The text parameters of the printed repayment plan (report IzpisAmnac): the company block, the
// partner, the description of the loan and the plan's sums.
#pragma once

#include "loans/AmortisationPlan.h"
#include "loans/Loan.h"
#include "output/report/FilledReport.h"
#include "records/ReportHeaderTexts.h"
#include "store/Database.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::output {

// The partner of the loan as the plan prints it.
struct PlanPartner {
    int sifra = 0;
    std::string naziv, ulica, kraj;
};

// The partner SifPart names, as the plan prints it; nullopt without one or when it is gone.
std::optional<PlanPartner> planPartnerOf(store::Database& shared, std::optional<int> sifPart);

// "Firma" (Naziv, Naslov, Kraj of the settings, always; empty lines left out), "Naslovnik" (only
// with a partner),
// "NazivReporta", "Zgopom" (kind, period, amount, duration, rate, repayment), "EUR" (the loan's
// currency) and the sums "SumAnui", "SumObresti", "SumRazdl" with two decimals and the loan's
// currency.
ReportParams planReportParams(const loans::Loan& loan, const loans::AmortisationPlan& plan, const records::CompanyData& company,
                              const std::optional<PlanPartner>& partner);

// The names planReportParams sets, for passing them on to the engine.
const std::vector<std::string>& planReportParamNames();

}  // namespace orv::output
