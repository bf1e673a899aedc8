#include "calc/CalcService.h"
#include "calc/RequestTexts.h"
#include "cli/Args.h"
#include "cli/CalcInput.h"
#include "cli/Specification.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RateTablesSource.h"
#include "cli/ResultFiles.h"
#include "core/Amount.h"
#include "core/Constants.h"
#include "engines/Engines.h"
#include "engines/ResultColumns.h"
#include "engines/Texts.h"

#include <QString>

#include <algorithm>
#include <iostream>

namespace orv::cli {
namespace {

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
                  << ",\"O_Placila\":" << jsonNumber(r.O_Placila) << ",\"Opomba\":" << jsonString(r.Opomba)
                  << ",\"currency\":" << jsonString(r.currency.view()) << "}";
    }
    std::cout << "],\n\"summary\":{\"TotalBalance\":" << jsonNumber(s.TotalBalance) << ",\"TotalInterest\":" << jsonNumber(s.TotalInterest)
              << ",\"TotalRevalInterest\":" << jsonNumber(s.TotalRevalInterest) << ",\"TotalDebtChanges\":" << jsonNumber(s.TotalDebtChanges)
              << ",\"PaidInterest\":" << jsonNumber(s.PaidInterest) << ",\"AmountsInEur\":" << (s.AmountsInEur ? "true" : "false")
              << ",\"GlobGlavnica\":" << jsonString(s.GlobGlavnica) << ",\"GlobObresti\":" << jsonString(s.GlobObresti)
              << ",\"GlobRObresti\":" << jsonString(s.GlobRObresti) << ",\"GlobPlacila\":" << jsonString(s.GlobPlacila) << "},\n"
              << "\"owed\":{\"principal\":" << jsonNumber(s.Owed.principal) << ",\"unpaidInterest\":" << jsonNumber(s.Owed.unpaidInterest)
              << ",\"paidInterest\":" << jsonNumber(s.Owed.paidInterest) << ",\"total\":" << jsonNumber(s.Owed.total) << "},\n"
              << completeness(o.gaps) << ",\n"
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
    std::cout << "O_OD,O_DO,O_DNI,O_VR,O_MR,O_GLAVNICA,O_REVAL,O_OSNOVA,O_REAL,IND,O_SIFRA,O_Saldo,O_Placila,Opomba,currency\n";
    for (const auto& r : rows)
        std::cout << r.O_OD.toIso() << "," << r.O_DO.toIso() << "," << csvNumber(r.O_DNI) << "," << csvNumber(r.O_VR) << "," << csvNumber(r.O_MR)
                  << "," << csvNumber(r.O_GLAVNICA) << "," << csvNumber(r.O_REVAL) << "," << csvNumber(r.O_OSNOVA) << "," << csvNumber(r.O_REAL)
                  << "," << csvCell(r.IND) << "," << r.O_SIFRA << "," << csvNumber(r.O_Saldo) << "," << csvNumber(r.O_Placila) << ","
                  << csvCell(r.Opomba.value_or("")) << "," << csvCell(r.currency.view()) << "\n";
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
    // the columns a user sees in the window's result grid
    const auto cols = engines::resultColumnsFor(o.result.columns);
    for (const auto& c : cols)
        if (c.visible) {
            header.push_back(c.caption);
            right.push_back(c.format != engines::ColumnFormat::Text && c.format != engines::ColumnFormat::Date);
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

// What was asked, so that a printed result says what it is the result of.
void printRequest(const CalcInput& in, const std::string& rateSource) {
    const auto& request = in.request;
    std::cout << "Izračun: " << calc::kindTitle(request) << "\n";
    std::cout << "Obdobje: " << calc::periodText(request) << "\n";
    std::cout << "Znesek: " << formatAmount(calc::principal(request)) << " " << calc::principalCurrency(request) << "\n";
    std::cout << "Način obrestovanja: " << calc::methodText(request) << "\n";
    if (auto d = std::get_if<calc::DefaultCalc>(&request)) {
        std::cout << "Dni v letu: dejansko (365 ali 366 po letih)\n";
        if (d->request.PrenehajCB) std::cout << "Obresti prenehajo teči, ko dosežejo glavnico (1.1.2002 – 22.5.2007)\n";
        if (d->request.ZOM_TOM_Cb) std::cout << (d->request.ZOM_TOM_Cb1 ? "ZOM-TOM od 1.1.2002 do 27.6.2003\n" : "ZOM-TOM od 1.1.2002\n");
    } else {
        const engines::DayCount diy = std::visit([](const auto& c) {
            if constexpr (requires { c.request.DaysInYear; }) return c.request.DaysInYear;
            else return engines::DayCount();
        }, request);
        const double rate = std::visit([](const auto& c) {
            if constexpr (requires { c.request.Rate; }) return c.request.Rate;
            else return 0.0;
        }, request);
        std::cout << "Obrestna mera: " << formatAmount(rate) << " %\n";
        std::cout << "Dni v letu: " << (diy.actual() ? std::string("dejansko") : diy.text()) << "\n";
        if (auto r = std::get_if<calc::ContractualRevaluedCalc>(&request)) {
            const char* kinds[] = {engines::text::RevalKind0, engines::text::RevalKind1, engines::text::RevalKind2};
            std::cout << "Revalorizacija: " << kinds[std::clamp(r->request.RevalKind, 0, 2)] << ", delež " << r->request.ShareR << " %\n";
        }
    }
    if (in.debtChanges) std::cout << "Spremembe dolga: " << in.debtChanges->string() << "\n";
    std::cout << "Obrestne mere: " << rateSource << "\n\n";
}

}  // namespace

int runCalc(const Context& ctx) {
    std::set<std::string> valued = calcValuedOptions();
    valued.insert({"shared", "rates", "work", "format", "pdf", "rtf", "letter", XlsxOption, HtmlOption});
    const Args args(ctx.args, valued, calcFlagOptions());
    const Format format = parseFormat(args.get("format"));
    if (args.get("shared") && args.get("rates")) throw UsageError("Podajte le eno od možnosti --shared in --rates.");

    const CalcInput input = calcInputFromArgs(args);
    const std::vector<engines::DebtChange> changes = readDebtChanges(input);
    RateTablesSource source(ctx, args);
    calc::RateSet rates;
    source.load(rates, calc::rateTablesNeeded(input.request));
    const calc::CalcOutcome outcome = runChecked(input, rates, changes);
    const auto rows = engines::inBrowseOrder(outcome.result.rows);
    // as the window: no specification of a calculation without rows
    if ((args.get("pdf") || args.get("rtf") || args.get("letter")) && rows.empty()) throw Refused("Ni podatkov o izračunu obresti!");

    std::vector<std::string> warnings;
    for (const auto& gap : outcome.gaps) warnings.push_back(calc::coverageWarning(gap));
    if (!outcome.changesOutside.empty())
        warnings.push_back(calc::changesOutsideWarning(outcome.changesOutside, calc::periodFrom(input.request), calc::periodTo(input.request)));
    for (const auto& w : warnings) std::cerr << w << "\n";
    switch (format) {
        case Format::Json: printJson(outcome, rows); break;
        case Format::Csv: printCsv(rows); break;
        case Format::Table:
            printRequest(input, source.describe(calc::rateTablesNeeded(input.request)));
            printForPeople(outcome, rows);
            if (!warnings.empty()) std::cout << "\n";
            for (const auto& w : warnings) std::cout << w << "\n";
            break;
    }
    for (const auto& [option, type] : {std::pair{"pdf", output::ReportFileType::Pdf}, std::pair{"rtf", output::ReportFileType::Rtf}})
        if (const auto file = args.get(option)) {
            writeSpecification(ctx, args, input, outcome, rows, *file, type);
            std::cerr << "Specifikacija obračuna obresti je zapisana v " << *file << "\n";
        }
    if (const auto file = args.get("letter")) {
        // the kind of file by its name: .rtf, else PDF
        const bool rtf = QString::fromStdString(*file).endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive);
        writeLetter(ctx, args, input, outcome, rows, *file, rtf ? output::ReportFileType::Rtf : output::ReportFileType::Pdf);
        std::cerr << "Dopis je zapisan v " << *file << "\n";
    }
    writeResultFiles(args, input, outcome, rows);
    return 0;
}

}  // namespace orv::cli
