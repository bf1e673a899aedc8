#include "calc/RequestTexts.h"

#include "engines/InputChecks.h"
#include "engines/Rows.h"

namespace orv::calc {

namespace {

const Date ZomTomStart = Date::fromYmd(2002, 1, 1);

constexpr const char* DefaultKind = "Zamudne obresti brez revalorizacije";
constexpr const char* DefaultRevaluedKind = "Zamudne obresti z revalorizacijo";
constexpr const char* ContractualKind = "Pogodbene obresti brez revalorizacije";
constexpr const char* ContractualRevaluedKind = "Pogodbene obresti z revalorizacijo";

std::string spaced(const char* kind) { return std::string(" ") + kind + " "; }

// Blanks at the ends gone, a run of blanks inside made one.
std::string tidy(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

template <class F>
auto common(const CalcRequest& request, F field) {
    return std::visit([&](const auto& c) { return field(c.request); }, request);
}

}  // namespace

std::string defaultTitleText(bool revalued, bool withDebtChanges, bool zomTom, bool zomTomUntil2003, Date dateTo) {
    std::string t = spaced(revalued ? DefaultRevaluedKind : DefaultKind);
    if (withDebtChanges) t += std::string(" - ") + DebtChangesCaption;
    if (revalued && dateTo >= ZomTomStart && zomTom) t += zomTomUntil2003 ? "- ZOM-TOM (od 1.1.2002 do 27.6.2003)" : "- ZOM-TOM (od 1.1.2002)";
    return t;
}

std::string contractualTitleText(bool revalued, int revalKind, bool withDebtChanges) {
    std::string t = revalued ? spaced(ContractualRevaluedKind) + "- " + engines::RevalKindCaption(revalKind) : spaced(ContractualKind);
    if (withDebtChanges) t += std::string(" - ") + DebtChangesCaption;
    return t;
}

std::string calculationTitle(const CalcRequest& request) {
    if (const auto* d = std::get_if<DefaultCalc>(&request))
        return tidy(defaultTitleText(d->revalued, d->request.WithDebtChanges, d->request.ZOM_TOM_Cb, d->request.ZOM_TOM_Cb1, d->request.DateTo));
    if (const auto* c = std::get_if<ContractualCalc>(&request)) return tidy(contractualTitleText(false, 0, c->request.WithDebtChanges));
    const auto& r = std::get<ContractualRevaluedCalc>(request).request;
    return tidy(contractualTitleText(true, r.RevalKind, r.WithDebtChanges));
}

std::string kindTitle(const CalcRequest& request) {
    if (const auto* d = std::get_if<DefaultCalc>(&request)) return d->revalued ? DefaultRevaluedKind : DefaultKind;
    return std::holds_alternative<ContractualCalc>(request) ? ContractualKind : ContractualRevaluedKind;
}

std::string periodText(const CalcRequest& request) {
    return "od " + periodFrom(request).toString() + " do " + periodTo(request).toString();
}

std::string principalCurrency(const CalcRequest& request) {
    return engines::rowCurrency(common(request, [](const auto& r) { return r.Currency; }), periodFrom(request));
}

double principal(const CalcRequest& request) {
    return common(request, [](const auto& r) { return r.Amount; });
}

std::string methodText(const CalcRequest& request) {
    return common(request, [](const auto& r) { return r.Method; }) == engines::Linear ? "linearno" : "konformno";
}

}  // namespace orv::calc
