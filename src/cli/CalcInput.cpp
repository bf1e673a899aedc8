#include "cli/CalcInput.h"

#include "calc/DebtChanges.h"
#include "cli/Commands.h"
#include "cli/NumberOptions.h"
#include "core/Amount.h"
#include "core/Constants.h"
#include "engines/Engines.h"

#include <algorithm>
#include <cmath>

namespace orv::cli {
namespace {

const std::vector<std::string> kDefaultCurrencies{"EUR", "SIT"};
const std::vector<std::string> kContractualCurrencies{"EUR", "SIT", "AUD", "CAD", "CHF", "CZK", "DKK", "GBP",
                                                       "HRK", "HUF", "JPY", "NOK", "PLN", "SEK", "SKK", "USD"};

std::optional<Date> date(const Args& args, const std::string& name) {
    const auto text = args.get(name);
    if (!text || text->empty()) return std::nullopt;  // the checks refuse an empty date
    const auto d = Date::parse(*text);
    if (!d) throw Refused("Datum ni pravilen! (--" + name + " " + *text + ")");
    return d;
}


// A tolar calculation cannot start after the changeover: the tab returns to euro.
std::string currencyFor(const std::string& currency, Date from) { return currency == "SIT" && from > LastSitDay ? "EUR" : currency; }

// Amounts the grids and reports can show: the typed inputs stop below MaxAmount, but a huge
// rate over a long period still drives an interest to infinity, and no row may carry that.
bool shown(double v) { return std::isfinite(v) && std::fabs(v) < MaxAmount; }

bool allShown(const engines::EngineResult& r) {
    for (const auto& row : r.rows)
        for (double v : {row.O_DNI, row.O_VR.value_or(0.0), row.O_MR, row.O_GLAVNICA, row.O_REVAL, row.O_OSNOVA, row.O_REAL, row.O_Saldo,
                         row.O_Placila})
            if (!shown(v)) return false;
    const auto& s = r.summary;
    for (double v : {s.TotalBalance, s.TotalInterest, s.TotalRevalInterest, s.TotalDebtChanges, s.PaidInterest, s.Owed.principal,
                     s.Owed.unpaidInterest, s.Owed.paidInterest, s.Owed.total})
        if (!shown(v)) return false;
    return true;
}

calc::CalcRequest buildRequest(const Args& args, const std::string& kind, std::optional<Date> from, std::optional<Date> to, double amount) {
    const bool isDefault = kind == "default" || kind == "default-revalued";
    const std::string method = args.get("method").value_or(isDefault ? "linear" : "conformal");
    if (method != "linear" && method != "conformal") throw Refused("Neznan način obrestovanja: " + method + " (conformal ali linear).");
    const int m = method == "linear" ? engines::Linear : engines::Conformal;
    std::string currency = args.get("currency").value_or("EUR");
    const auto& allowed = isDefault ? kDefaultCurrencies : kContractualCurrencies;
    if (std::find(allowed.begin(), allowed.end(), currency) == allowed.end()) throw Refused("Neznana valuta: " + currency);
    const bool withChanges = args.get("debt-changes").has_value();

    if (isDefault) {
        if (auto msg = engines::CheckDefaultInput(from, to, amount)) throw Refused(*msg);
        calc::DefaultCalc c;
        c.revalued = kind == "default-revalued";
        auto& r = c.request;
        r.WithDebtChanges = withChanges;
        r.Method = m;
        r.DateFrom = *from;
        r.DateTo = *to;
        r.Amount = amount;
        r.Currency = currencyFor(currency, *from);
        r.PrenehajCB = args.flag("stop-rule");
        // the ZOM-TOM choices exist only with revaluation, and not for a period starting after 27.6.2003
        r.ZOM_TOM_Cb = c.revalued && args.flag("zom-tom") && *from <= Date::fromYmd(2003, 6, 27);
        r.ZOM_TOM_Cb1 = r.ZOM_TOM_Cb && args.flag("full-zom-from-2003");
        return c;
    }
    const bool revalued = kind == "contractual-revalued";
    const double rate = rateOption(args, "rate");
    if (auto msg = engines::CheckContractualInput(from, to, amount, rate, revalued)) throw Refused(*msg);
    const double diyChoice = numberOption(args, "days-in-year", 0);
    const auto diy = diyChoice == std::trunc(diyChoice) ? engines::DayCount::of(static_cast<long>(diyChoice)) : std::nullopt;
    if (!diy) throw Refused("Dni v letu: 0 (dejansko), 360, 365 ali 366.");
    // what both contractual requests carry
    auto fill = [&](auto& r) {
        r.WithDebtChanges = withChanges;
        r.Method = m;
        r.DateFrom = *from;
        r.DateTo = *to;
        r.Amount = amount;
        r.Rate = rate;
        r.DaysInYear = *diy;
    };
    if (!revalued) {
        calc::ContractualCalc c;
        fill(c.request);
        c.request.Currency = currencyFor(currency, *from);
        return c;
    }
    const double reval = numberOption(args, "reval-kind", 2);
    if (reval != 0 && reval != 1 && reval != 2) throw Refused("Način revalorizacije: 0, 1 ali 2.");
    const int revalKind = static_cast<int>(reval);
    if (auto msg = engines::RevaluationRMessage(revalKind, *to)) {
        std::string text = *msg;
        for (auto& ch : text)
            if (ch == '\r') ch = '\n';
        throw Refused(text);
    }
    const double share = numberOption(args, "share", 100);
    if (share < 0 || share > 1000) throw Refused("Delež R/TOM mora biti med 0 in 1000.");
    calc::ContractualRevaluedCalc c;
    auto& r = c.request;
    fill(r);
    r.RevalKind = revalKind;
    r.ShareR = engines::ShareRFromInput(share);
    r.Currency = "SIT";  // with revaluation the tab's currency is fixed
    return c;
}

}  // namespace

const std::set<std::string>& calcValuedOptions() {
    static const std::set<std::string> s{"kind", "from", "to", "amount", "currency", "method", "rate", "days-in-year", "reval-kind", "share", "debt-changes"};
    return s;
}

const std::set<std::string>& calcFlagOptions() {
    static const std::set<std::string> s{"stop-rule", "zom-tom", "full-zom-from-2003"};
    return s;
}

CalcInput calcInputFromArgs(const Args& args) {
    CalcInput in;
    in.kind = args.require("kind");
    if (in.kind != "default" && in.kind != "default-revalued" && in.kind != "contractual" && in.kind != "contractual-revalued")
        throw Refused("Neznana vrsta izračuna: " + in.kind + " (default, default-revalued, contractual, contractual-revalued).");
    const auto from = date(args, "from");
    const auto to = date(args, "to");
    const double amount = amountOption(args, "amount");
    in.request = buildRequest(args, in.kind, from, to, amount);
    if (const auto file = args.get("debt-changes")) in.debtChanges = *file;
    return in;
}

std::vector<engines::DebtChange> readDebtChanges(const CalcInput& input) {
    if (!input.debtChanges) return {};
    try {
        return calc::readDebtChangeCsv(*input.debtChanges, std::visit([](const auto& c) { return c.request.Currency; }, input.request));
    } catch (const calc::DebtChangeFileError& e) {
        throw Refused(e.what());
    }
}

calc::CalcOutcome runChecked(const CalcInput& input, const calc::RateSet& rates, const std::vector<engines::DebtChange>& changes) {
    calc::CalcOutcome outcome = calc::runCalculation(input.request, rates, changes);
    // The engine stopped without a result ("Za podano časovno obdobje ni podatkov za TOM!").
    if (outcome.result.message) throw Refused(*outcome.result.message);
    if (!allShown(outcome.result))
        throw Refused("Izračun ni mogoč: zneski bi dosegli " + formatAmount(MaxAmount, 0) +
                      " ali več (prevelik znesek ali obrestna mera za tako dolgo obdobje).");
    return outcome;
}

}  // namespace orv::cli
