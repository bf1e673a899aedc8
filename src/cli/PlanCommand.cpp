#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "core/Amount.h"
#include "core/Clock.h"
#include "loans/AmortisationPlan.h"

#include <iostream>

namespace orv::cli {
namespace {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const Args& args, const std::string& name, double fallback) {
    const auto text = args.get(name);
    if (!text) return fallback;
    const auto v = parseAmount(*text);
    if (!v) throw Refused("Neveljavno število za --" + name + ": " + *text);
    return *v;
}

std::string amountCell(std::optional<double> v) { return v ? formatAmount(*v) : std::string(); }

}  // namespace

int runPlan(const Context& ctx) {
    const Args args(ctx.args, {"amount", "rate", "months", "period", "kind", "start", "format"}, {});
    const Format format = parseFormat(args.get("format"));
    loans::Loan loan;
    try {
        loan.Znesek = number(args, "amount", 0.0);
        loan.RObrMera = number(args, "rate", 0.0);
        const double months = number(args, "months", 0.0);
        if (months != static_cast<double>(static_cast<long long>(months)) || months > 1200000)
            throw Refused("Doba trajanja mora biti celo število mesecev.");
        loan.Doba = static_cast<int>(months);
        if (const auto p = args.get("period")) {
            const auto v = parseAmount(*p);
            if (!v) throw Refused("Neveljavno število za --period: " + *p);
            loan.Perioda = static_cast<int>(*v);
            if (*v != static_cast<double>(*loan.Perioda)) loan.Perioda = 0;  // not one of the choices
        }
        if (const auto k = args.get("kind")) {
            if (*k == "annuity") loan.VrstaIzracuna = true;
            else if (*k == "equal-principal") loan.VrstaIzracuna = false;
            else throw Refused("Neznana vrsta izračuna: " + *k + " (annuity ali equal-principal).");
        }
        if (const auto s = args.get("start")) {
            const auto d = Date::parse(*s);
            if (!d) throw Refused("Datum ni pravilen: " + *s);
            loan.ZacDatum = *d;
        } else {
            loan.ZacDatum = SystemClock().today();
        }
    } catch (const Refused& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }

    loans::PlanOutcome outcome;
    try {
        outcome = loans::ComputeAmortisationPlan(loan);
    } catch (const std::out_of_range&) {
        std::cerr << "Doba trajanja posojila je predolga: zadnji obrok bi padel po letu 9999.\n";
        return 2;
    }
    if (!outcome.ok()) {
        std::cerr << *outcome.Refusal << "\n";
        return 2;
    }
    const auto& plan = outcome.Plan;
    if (format == Format::Json) {
        std::cout << "{\"Obrok\":" << jsonNumber(plan.Obrok) << ", \"rows\":[";
        for (size_t i = 0; i < plan.Rows.size(); ++i) {
            const auto& r = plan.Rows[i];
            std::cout << (i ? ",\n" : "\n") << "{\"StPlacila\":" << r.StPlacila << ",\"DatValute\":" << jsonDate(r.DatValute)
                      << ",\"Obrok\":" << jsonNumber(r.Obrok) << ",\"Rudivud\":" << jsonNumber(r.Rudivud)
                      << ",\"Razdolznina\":" << jsonNumber(r.Razdolznina) << ",\"Ostanek\":" << jsonNumber(r.Ostanek) << "}";
        }
        std::cout << "],\n\"PlanTotals\":{\"Obrok\":" << jsonNumber(plan.Totals.Obrok) << ",\"Rudivud\":" << jsonNumber(plan.Totals.Rudivud)
                  << ",\"Razdolznina\":" << jsonNumber(plan.Totals.Razdolznina) << "}}\n";
    } else if (format == Format::Csv) {
        std::cout << "StPlacila,DatValute,Obrok,Rudivud,Razdolznina,Ostanek\n";
        for (const auto& r : plan.Rows)
            std::cout << r.StPlacila << "," << r.DatValute.toIso() << "," << csvNumber(r.Obrok) << "," << csvNumber(r.Rudivud) << ","
                      << csvNumber(r.Razdolznina) << "," << csvNumber(r.Ostanek) << "\n";
    } else {
        std::cout << (*loan.VrstaIzracuna ? "Enake anuitete" : "Enake razdolžnine") << ", znesek " << formatAmount(loan.Znesek)
                  << ", obrestna mera " << formatAmount(loan.RObrMera, 4) << " %, " << loan.Doba << " mesecev, začetek "
                  << loan.ZacDatum.toString() << "\n";
        if (*loan.VrstaIzracuna) std::cout << "Obrok: " << formatAmount(plan.Obrok) << "\n";
        std::cout << "\n";
        std::vector<std::vector<std::string>> rows;
        for (const auto& r : plan.Rows)
            rows.push_back({std::to_string(r.StPlacila), r.DatValute.toString(), amountCell(r.Obrok), amountCell(r.Rudivud),
                            amountCell(r.Razdolznina), amountCell(r.Ostanek)});
        rows.push_back({"Skupaj", "", formatAmount(plan.Totals.Obrok), formatAmount(plan.Totals.Rudivud), formatAmount(plan.Totals.Razdolznina), ""});
        printTable(std::cout, {"Št.", "Datum valute", "Obrok", "Obresti", "Razdolžnina", "Ostanek dolga"}, rows,
                   {true, false, true, true, true, true});
    }
    return 0;
}

}  // namespace orv::cli
