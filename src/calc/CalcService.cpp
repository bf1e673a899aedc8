#include "calc/CalcService.h"

#include "calc/DebtChanges.h"
#include "engines/Engines.h"

#include <algorithm>

namespace orv::calc {

namespace {

CoverageNeeds needsOf(const CalcRequest& request) {
    if (auto d = std::get_if<DefaultCalc>(&request))
        return {d->revalued ? Kind::DefaultRevalued : Kind::Default, d->request.DateFrom, d->request.DateTo,
                d->revalued && d->request.ZOM_TOM_Cb, d->revalued && d->request.ZOM_TOM_Cb1, 2};
    if (auto c = std::get_if<ContractualCalc>(&request)) return {Kind::Contractual, c->request.DateFrom, c->request.DateTo, false, false, 2};
    const auto& r = std::get<ContractualRevaluedCalc>(request).request;
    return {Kind::ContractualRevalued, r.DateFrom, r.DateTo, false, false, r.RevalKind};
}

}  // namespace

Date periodFrom(const CalcRequest& request) {
    return std::visit([](const auto& r) { return r.request.DateFrom; }, request);
}

Date periodTo(const CalcRequest& request) {
    return std::visit([](const auto& r) { return r.request.DateTo; }, request);
}

std::string changesOutsideWarning(const std::vector<Date>& dates, Date from, Date to) {
    std::string text = "Opozorilo: spremembe dolga z datumom zunaj obdobja izračuna (od " + from.toString() + " do " + to.toString() +
                       ") niso upoštevane: ";
    for (size_t i = 0; i < dates.size(); ++i) text += (i ? ", " : "") + dates[i].toString();
    return text + ".";
}

std::vector<std::string> rateTablesNeeded(const CalcRequest& request) {
    if (auto d = std::get_if<DefaultCalc>(&request)) {
        if (!d->revalued) return {"ZOBREST"};
        if (d->request.ZOM_TOM_Cb) return {"ZOBREST", "TOM", "ROBREST"};
        return {"ZOBREST", "ROBREST"};
    }
    if (std::holds_alternative<ContractualCalc>(request)) return {};
    return {"TOM", "ROBREST"};  // TOM also tells how far the rates reach (RatesValidUntil)
}

const char* debtChangeTable(const CalcRequest& request) {
    return std::holds_alternative<DefaultCalc>(request) ? "PlaciloZam" : "PlaciloPog";
}

bool withDebtChanges(const CalcRequest& request) {
    return std::visit([](const auto& r) { return r.request.WithDebtChanges; }, request);
}

CalcOutcome runCalculation(const CalcRequest& request, const RateSet& rates, const std::vector<engines::DebtChange>& changes) {
    CalcOutcome out;
    if (auto d = std::get_if<DefaultCalc>(&request)) {
        out.result = d->revalued ? engines::CalculateDefaultInterestRevalued(d->request, rates.zobrest, rates.tom, rates.robrest, changes)
                                 : engines::CalculateDefaultInterest(d->request, rates.zobrest, changes);
    } else if (auto c = std::get_if<ContractualCalc>(&request)) {
        out.result = engines::CalculateContractualInterest(c->request, changes);
    } else {
        const auto& r = std::get<ContractualRevaluedCalc>(request);
        out.result = engines::CalculateContractualInterestRevalued(r.request, rates.tom, rates.robrest, changes);
    }
    out.gaps = coverageGaps(rates, needsOf(request));
    if (withDebtChanges(request)) {
        const Date from = periodFrom(request), to = periodTo(request);
        for (const auto& c : changes)
            if (c.Datum < from || c.Datum > to) out.changesOutside.push_back(c.Datum);
        std::sort(out.changesOutside.begin(), out.changesOutside.end());
        out.changesOutside.erase(std::unique(out.changesOutside.begin(), out.changesOutside.end()), out.changesOutside.end());
    }
    return out;
}

void replaceObracun(store::Database& work, const std::vector<engines::ObracunRow>& rows) {
    static const std::vector<std::string> fields{"O_OD",     "O_DO",   "O_DNI", "O_VR",    "O_MR",     "O_GLAVNICA", "O_REVAL",
                                                 "O_OSNOVA", "O_REAL", "IND",   "O_SIFRA", "O_Saldo", "O_Placila",  "Opomba"};
    std::vector<std::vector<store::Value>> values;
    values.reserve(rows.size());
    for (const auto& r : rows)
        values.push_back({r.O_OD, r.O_DO, r.O_DNI, store::Value(r.O_VR), r.O_MR, r.O_GLAVNICA, r.O_REVAL, r.O_OSNOVA, r.O_REAL, r.IND, r.O_SIFRA,
                          r.O_Saldo, r.O_Placila, store::Value(r.Opomba)});
    work.transaction([&] {
        work.emptyTable("OBRACUN");
        work.resetAutoInc("OBRACUN");
        work.insertRows("OBRACUN", fields, values);
    });
}

CalcOutcome calculateAndStore(store::Database& shared, store::Database& work, const CalcRequest& request) {
    const RateSet rates = loadRates(shared);
    std::vector<engines::DebtChange> changes;
    if (withDebtChanges(request)) changes = loadDebtChanges(work, debtChangeTable(request));
    CalcOutcome out = runCalculation(request, rates, changes);
    if (out.result.obracunReplaced) replaceObracun(work, out.result.rows);
    return out;
}

}  // namespace orv::calc
