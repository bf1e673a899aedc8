#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/SharedDatabase.h"
#include "cli/NumberOptions.h"
#include "cli/Output.h"
#include "cli/Specification.h"
#include "output/report/PlanReportParams.h"
#include "output/report/RowSources.h"
#include "records/ReportHeaderTexts.h"
#include "store/Database.h"
#include "core/Amount.h"
#include "core/Clock.h"
#include "loans/AmortisationPlan.h"
#include "loans/PlanStore.h"

#include <cmath>
#include <iostream>

namespace orv::cli {
namespace {

const char* const TooLong = "Doba trajanja posojila je predolga: zadnji obrok bi padel po letu 9999.";


std::string amountCell(std::optional<double> v) { return v ? formatAmount(*v) : std::string(); }

// Amounts the plan's table can show: a huge rate compounds a finite loan to infinity.
bool shown(std::optional<double> v) { return !v || (std::isfinite(*v) && std::fabs(*v) < MaxAmount); }

bool allShown(const loans::AmortisationPlan& plan) {
    for (const auto& r : plan.Rows)
        for (const auto v : {r.Obrok, r.Rudivud, r.Razdolznina, r.Ostanek})
            if (!shown(v)) return false;
    return shown(plan.Obrok) && shown(plan.Totals.Obrok) && shown(plan.Totals.Rudivud) && shown(plan.Totals.Razdolznina);
}

// The loan as the options give it.
loans::Loan loanOfOptions(const Args& args) {
    loans::Loan loan;
    // the window's limits: 13 digits before the comma, whole cents, rates up to 1 000 %, the duration box
    loan.Znesek = amountOption(args, "amount");
    loan.RObrMera = rateOption(args, "rate");
    const double months = numberOption(args, "months", 0.0);
    if (months != std::trunc(months)) throw Refused("Doba trajanja mora biti celo število mesecev.");
    if (months > loans::MaxLoanMonths)
        throw Refused("Doba trajanja je lahko največ " + std::to_string(loans::MaxLoanMonths) + " mesecev (--months " + *args.get("months") + ").");
    loan.Doba = months < 0 ? -1 : static_cast<int>(months);  // any negative fails the same check
    if (args.get("period")) {
        const double v = numberOption(args, "period", 0);
        loan.Perioda = (v == 12 || v == 4 || v == 2 || v == 1) ? static_cast<int>(v) : 0;  // 0: not one of the choices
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
    return loan;
}

}  // namespace

int runPlan(const Context& ctx) {
    const Args args(ctx.args, {"amount", "rate", "months", "period", "kind", "start", "format", "pdf", "work", "loan", "shared"}, {});
    const Format format = parseFormat(args.get("format"));
    loans::Loan loan;
    std::optional<output::PlanPartner> partner;
    if (const auto number = args.get("loan")) {
        // a stored loan, with its partner, as the window prints it
        for (const char* own : {"amount", "rate", "months", "period", "kind", "start"})
            if (args.get(own)) throw Refused(std::string("--") + own + " ne gre skupaj z --loan: podatki posojila so v skupni bazi.");
        const double n = numberOption(args, "loan", 0);
        if (n != std::trunc(n) || n < 1) throw Refused("Številka posojila ni pravilna: " + *number);
        auto shared = openShared(sharedLocation(ctx, args.get("shared")));
        const auto stored = loans::readLoan(*shared, static_cast<int>(n));
        if (!stored) throw Refused("Posojilo številka " + *number + " ne obstaja.");
        loan = *stored;
        partner = output::planPartnerOf(*shared, loan.SifPart);
    } else {
        loan = loanOfOptions(args);
    }

    loans::PlanOutcome outcome;
    try {
        outcome = loans::ComputeAmortisationPlan(loan);
    } catch (const std::out_of_range&) {
        throw Refused(TooLong);
    }
    if (!outcome.ok()) throw Refused(*outcome.Refusal);
    if (!allShown(outcome.Plan))
        throw Refused("Načrta ni mogoče izračunati: zneski bi dosegli " + formatAmount(MaxAmount, 0) +
                      " ali več (prevelik znesek ali obrestna mera za tako dolgo dobo).");
    const auto& plan = outcome.Plan;
    if (const auto pdf = args.get("pdf")) {
        // as the window prints it: the company from the working database when given
        records::CompanyData company;
        if (const auto work = args.get("work")) company = records::readCompanyData(*store::Database::open(*work, store::DatabaseKind::Working));
        auto rows = plan.Rows;
        loan.KonDatum = loans::KonDatum(loan.ZacDatum, loan.Doba);
        writeProjectReport(ctx, "IzpisAmnac", output::planReportParams(loan, plan, company, partner), output::planReportParamNames(),
                           "RvAmnac", output::amnacRowSource(rows), *pdf, output::ReportFileType::Pdf);
        std::cerr << "Amortizacijski načrt je zapisan v " << *pdf << "\n";
    }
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
