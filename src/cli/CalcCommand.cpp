#include "calc/CalcService.h"
#include "calc/DebtChanges.h"
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "core/Amount.h"
#include "core/Constants.h"
#include "engines/Engines.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <cmath>
#include <iostream>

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

double number(const Args& args, const std::string& name, double fallback) {
    const auto text = args.get(name);
    if (!text) return fallback;
    const auto v = parseAmount(*text);
    if (!v) throw Refused("Neveljavno število za --" + name + ": " + *text);
    return *v;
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
    const double rate = number(args, "rate", 0.0);
    if (auto msg = engines::CheckContractualInput(from, to, amount, rate, revalued)) throw Refused(*msg);
    const double diyChoice = number(args, "days-in-year", 0);
    if (diyChoice != 0 && diyChoice != 360 && diyChoice != 365 && diyChoice != 366) throw Refused("Dni v letu: 0 (dejansko), 360, 365 ali 366.");
    const int diy = static_cast<int>(diyChoice);
    if (!revalued) {
        calc::ContractualCalc c;
        auto& r = c.request;
        r.WithDebtChanges = withChanges;
        r.Method = m;
        r.DateFrom = *from;
        r.DateTo = *to;
        r.Amount = amount;
        r.Rate = rate;
        r.DaysInYear = diy;
        r.Currency = currencyFor(currency, *from);
        return c;
    }
    const double reval = number(args, "reval-kind", 2);
    if (reval != 0 && reval != 1 && reval != 2) throw Refused("Način revalorizacije: 0, 1 ali 2.");
    const int revalKind = static_cast<int>(reval);
    if (auto msg = engines::RevaluationRMessage(revalKind, *to)) {
        std::string text = *msg;
        for (auto& ch : text)
            if (ch == '\r') ch = '\n';
        throw Refused(text);
    }
    const double share = number(args, "share", 100);
    if (share < 0 || share > 1000) throw Refused("Delež R/TOM mora biti med 0 in 1000.");
    calc::ContractualRevaluedCalc c;
    auto& r = c.request;
    r.RevalKind = revalKind;
    r.Method = m;
    r.DateFrom = *from;
    r.DateTo = *to;
    r.Amount = amount;
    r.Rate = rate;
    r.WithDebtChanges = withChanges;
    r.DaysInYear = diy;
    r.ShareR = engines::ShareRFromInput(share);
    r.Currency = "SIT";  // with revaluation the tab's currency is fixed
    return c;
}

std::string amountCell(std::optional<double> v) { return v ? formatAmount(*v) : std::string(); }

void printJson(const calc::CalcOutcome& o, const std::vector<engines::ObracunRow>& rows) {
    const auto& s = o.result.summary;
    std::cout << "{\"rows\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        std::cout << (i ? ",\n" : "\n") << "{\"O_OD\":" << jsonDate(r.O_OD) << ",\"O_DO\":" << jsonDate(r.O_DO) << ",\"O_DNI\":" << jsonNumber(r.O_DNI)
                  << ",\"O_VR\":" << jsonNumber(r.O_VR) << ",\"O_MR\":" << jsonNumber(r.O_MR) << ",\"O_GLAVNICA\":" << jsonNumber(r.O_GLAVNICA)
                  << ",\"O_REVAL\":" << jsonNumber(r.O_REVAL) << ",\"O_OSNOVA\":" << jsonNumber(r.O_OSNOVA) << ",\"O_REAL\":" << jsonNumber(r.O_REAL)
                  << ",\"IND\":" << jsonString(r.IND) << ",\"O_SIFRA\":" << r.O_SIFRA << ",\"O_Saldo\":" << jsonNumber(r.O_Saldo)
                  << ",\"O_Placila\":" << jsonNumber(r.O_Placila) << ",\"Opomba\":" << jsonString(r.Opomba) << "}";
    }
    std::cout << "],\n\"summary\":{\"TotalBalance\":" << jsonNumber(s.TotalBalance) << ",\"TotalInterest\":" << jsonNumber(s.TotalInterest)
              << ",\"TotalRevalInterest\":" << jsonNumber(s.TotalRevalInterest) << ",\"TotalDebtChanges\":" << jsonNumber(s.TotalDebtChanges)
              << ",\"PaidInterest\":" << jsonNumber(s.PaidInterest) << ",\"AmountsInEur\":" << (s.AmountsInEur ? "true" : "false")
              << ",\"GlobGlavnica\":" << jsonString(s.GlobGlavnica) << ",\"GlobObresti\":" << jsonString(s.GlobObresti)
              << ",\"GlobRObresti\":" << jsonString(s.GlobRObresti) << ",\"GlobPlacila\":" << jsonString(s.GlobPlacila) << "},\n"
              << "\"owed\":{\"principal\":" << jsonNumber(s.Owed.principal) << ",\"unpaidInterest\":" << jsonNumber(s.Owed.unpaidInterest)
              << ",\"paidInterest\":" << jsonNumber(s.Owed.paidInterest) << ",\"total\":" << jsonNumber(s.Owed.total) << "},\n"
              << "\"ReportName\":" << jsonString(o.result.ReportName) << ",\n\"message\":" << jsonString(o.result.message) << ",\n\"warnings\":[";
    const char* sep = "";
    for (const auto& gap : o.gaps) {
        std::cout << sep << "{\"table\":" << jsonString(gap.table) << ",\"from\":" << jsonDate(gap.from) << ",\"to\":" << jsonDate(gap.to) << "}";
        sep = ",";
    }
    for (const Date d : o.changesOutside) {
        std::cout << sep << "{\"debtChangeOutside\":" << jsonDate(d) << "}";
        sep = ",";
    }
    std::cout << "]}\n";
}

void printCsv(const std::vector<engines::ObracunRow>& rows) {
    std::cout << "O_OD,O_DO,O_DNI,O_VR,O_MR,O_GLAVNICA,O_REVAL,O_OSNOVA,O_REAL,IND,O_SIFRA,O_Saldo,O_Placila,Opomba\n";
    for (const auto& r : rows)
        std::cout << r.O_OD.toIso() << "," << r.O_DO.toIso() << "," << csvNumber(r.O_DNI) << "," << csvNumber(r.O_VR) << "," << csvNumber(r.O_MR)
                  << "," << csvNumber(r.O_GLAVNICA) << "," << csvNumber(r.O_REVAL) << "," << csvNumber(r.O_OSNOVA) << "," << csvNumber(r.O_REAL)
                  << "," << csvCell(r.IND) << "," << r.O_SIFRA << "," << csvNumber(r.O_Saldo) << "," << csvNumber(r.O_Placila) << ","
                  << csvCell(r.Opomba.value_or("")) << "\n";
}

// The columns a user sees in the window's result grid: as built, then as the engine set them.
struct Column {
    const char* field;
    std::string caption;
    bool visible;
    bool number;
};

std::vector<Column> gridColumns(const engines::GridColumnSettings& settings) {
    const bool defaultTab = settings.grid == "ZamObracunTableView";
    std::vector<Column> cols{{"O_OD", "Od", true, false},          {"O_DO", "Do", true, false},
                             {"O_DNI", "Št.dni", true, true},      {"O_GLAVNICA", "Glavnica", true, true},
                             {"O_Placila", "Spremembe", false, true}, {"O_VR", defaultTab ? "R" : "R/TOM", false, true},
                             {"O_REVAL", "Reval.obresti", false, true}, {"O_OSNOVA", "Osnova", false, true},
                             {"O_MR", "ZOM", defaultTab, true},    {"O_REAL", "Realne obresti", true, true},
                             {"O_Saldo", "Saldo", true, true}};
    for (const auto& change : settings.changes)
        for (auto& c : cols)
            if (change.field == c.field) {
                if (change.visible) c.visible = *change.visible;
                if (change.caption) c.caption = *change.caption;
            }
    return cols;
}

std::string cell(const engines::ObracunRow& r, const std::string& field) {
    if (field == "O_OD") return r.O_OD.toString();
    if (field == "O_DO") return r.O_DO.toString();
    if (field == "O_DNI") return formatAmount(r.O_DNI, 0);
    if (field == "O_GLAVNICA") return formatAmount(r.O_GLAVNICA);
    if (field == "O_Placila") return formatAmount(r.O_Placila);
    if (field == "O_VR") return amountCell(r.O_VR);
    if (field == "O_REVAL") return formatAmount(r.O_REVAL);
    if (field == "O_OSNOVA") return formatAmount(r.O_OSNOVA);
    if (field == "O_MR") return formatAmount(r.O_MR);
    if (field == "O_REAL") return formatAmount(r.O_REAL);
    return formatAmount(r.O_Saldo);
}

void printForPeople(const calc::CalcOutcome& o, const std::vector<engines::ObracunRow>& rows) {
    std::vector<std::string> header;
    std::vector<bool> right;
    const auto cols = gridColumns(o.result.columns);
    for (const auto& c : cols)
        if (c.visible) {
            header.push_back(c.caption);
            right.push_back(c.number);
        }
    header.push_back("Opomba");  // the window shows a row's note as its hint
    right.push_back(false);
    std::vector<std::vector<std::string>> cells;
    double days = 0;
    for (const auto& r : rows) {
        days += r.O_DNI;
        std::vector<std::string> line;
        for (const auto& c : cols)
            if (c.visible) line.push_back(cell(r, c.field));
        line.push_back(r.Opomba.value_or(""));
        cells.push_back(std::move(line));
    }
    printTable(std::cout, header, cells, right);
    const auto& s = o.result.summary;
    std::cout << "\nSkupaj dni: " << formatAmount(days, 0) << "\n";
    if (s.GlobObresti) std::cout << "Obresti: " << *s.GlobObresti << "\n";
    if (s.GlobRObresti) std::cout << "Revalorizacijske obresti: " << *s.GlobRObresti << "\n";
    if (s.GlobPlacila) std::cout << "Spremembe dolga: " << *s.GlobPlacila << "\n";
    if (s.GlobGlavnica) std::cout << "Saldo: " << *s.GlobGlavnica << "\n";
    if (s.GlobDolg) std::cout << *s.GlobDolg << "\n";
    std::cout << "Izpis: " << o.result.ReportName << "\n";
}

}  // namespace

int runCalc(const Context& ctx) {
    const Args args(ctx.args,
                    {"kind", "from", "to", "amount", "currency", "method", "rate", "days-in-year", "reval-kind", "share", "debt-changes", "shared",
                     "rates", "format"},
                    {"stop-rule", "zom-tom", "full-zom-from-2003"});
    const Format format = parseFormat(args.get("format"));
    if (args.get("shared") && args.get("rates")) throw UsageError("Podajte le eno od možnosti --shared in --rates.");

    const std::string kind = args.require("kind");
    if (kind != "default" && kind != "default-revalued" && kind != "contractual" && kind != "contractual-revalued")
        throw Refused("Neznana vrsta izračuna: " + kind + " (default, default-revalued, contractual, contractual-revalued).");
    const auto from = date(args, "from");
    const auto to = date(args, "to");
    const double amount = number(args, "amount", 0.0);
    const calc::CalcRequest request = buildRequest(args, kind, from, to, amount);
    std::vector<engines::DebtChange> changes;
    if (const auto file = args.get("debt-changes")) {
        try {
            changes = calc::readDebtChangeCsv(*file, std::visit([](const auto& c) { return c.request.Currency; }, request));
        } catch (const calc::DebtChangeFileError& e) {
            throw Refused(e.what());
        }
    }

    if (const auto dir = args.get("rates")) checkRateFiles(*dir);
    const calc::RateSet rates = args.get("rates") ? calc::loadRatesFromCsv(*args.get("rates")) : [&] {
        const auto dir = args.get("shared").value_or(defaultSharedDir(ctx.programDir).string());
        auto shared = store::Database::open(dir, store::DatabaseKind::Shared);
        for (const char* t : {"ZOBREST", "TOM", "ROBREST"})
            if (!shared->tableExists(t)) throw store::StoreError(store::ErrorCode::NoSuchTable, std::string("V skupni bazi ") + dir + " ni tabele " + t + ".");
        return calc::loadRates(*shared);
    }();
    const calc::CalcOutcome outcome = calc::runCalculation(request, rates, changes);
    // The engine stopped without a result ("Za podano časovno obdobje ni podatkov za TOM!").
    if (outcome.result.message) throw Refused(*outcome.result.message);
    if (!allShown(outcome.result))
        throw Refused("Izračun ni mogoč: zneski bi dosegli " + formatAmount(MaxAmount, 0) +
                      " ali več (prevelik znesek ali obrestna mera za tako dolgo obdobje).");
    const auto rows = engines::inBrowseOrder(outcome.result.rows);

    for (const auto& gap : outcome.gaps) std::cerr << calc::coverageWarning(gap) << "\n";
    if (!outcome.changesOutside.empty())
        std::cerr << calc::changesOutsideWarning(outcome.changesOutside, calc::periodFrom(request), calc::periodTo(request)) << "\n";
    switch (format) {
        case Format::Json: printJson(outcome, rows); break;
        case Format::Csv: printCsv(rows); break;
        case Format::Table: printForPeople(outcome, rows); break;
    }
    return 0;
}

}  // namespace orv::cli
