#include "output/report/InterestReportParams.h"

#include "core/Amount.h"
#include "core/Constants.h"
#include "core/Text.h"
#include "engines/Summary.h"
#include "engines/Texts.h"

#include <cmath>

namespace orv::output {

namespace {

constexpr char CR = '\r';
const Date LastTolarDay = Date::fromYmd(2006, 12, 31);

std::string trimmedZeros(std::string t, size_t keepDecimals) {
    const size_t comma = t.find(',');
    if (comma == std::string::npos) return t;
    while (t.size() - comma - 1 > keepDecimals && t.back() == '0') t.pop_back();
    if (t.back() == ',') t.pop_back();
    return t;
}

std::string sitAndEur(double v) { return percentN(v) + " SIT (" + percentN(v / SitPerEuro) + " EUR)"; }

}  // namespace

std::string percentN(double v) { return formatAmount(v, 2); }

PrintInputs printInputsFrom(const records::TabInputs& in, const std::string& zamCurrency, const std::string& pogCurrency) {
    PrintInputs p;
    p.tab = in.tab == records::CalcTab::Zam ? PrintInputs::Tab::Zam : PrintInputs::Tab::Pog;
    p.inputs = in;
    p.dateFromText = in.dateFrom ? in.dateFrom->toString() : std::string();
    p.dateToText = in.dateTo ? in.dateTo->toString() : std::string();
    p.rateText = trimmedZeros(formatAmount(in.rate, 6), 2);
    p.shareText = in.shareR == std::trunc(in.shareR) ? formatAmount(in.shareR, 0) : trimmedZeros(formatAmount(in.shareR, 6), 0);
    p.daysInYearText = in.daysInYear;
    static const char* const kinds[] = {engines::text::RevalKind0, engines::text::RevalKind1, engines::text::RevalKind2};
    p.revalKindCaption = in.revalKind >= 0 && in.revalKind <= 2 ? kinds[in.revalKind] : "";
    p.zamCurrency = zamCurrency;
    p.pogCurrency = pogCurrency;
    return p;
}

ReportCoverage reportCoverage(std::vector<std::string> warnings, const std::vector<engines::ObracunRow>& rows) {
    ReportCoverage c;
    c.warnings = std::move(warnings);
    for (const auto& r : rows)
        if (!c.runsFrom || r.O_OD < *c.runsFrom) c.runsFrom = r.O_OD;
    return c;
}

const std::vector<std::string>& interestReportParamNames() {
    static const std::vector<std::string> names{"Firma",        "Naslovnik",   "NazivReporta", "ZgOpomba", "Opozorilo", "GlobStDni", "GlobGlavnica",
                                                "GlobObresti", "GlobRObresti", "GlobPlacila",  "SpOpomba", "Dolg"};
    return names;
}

InterestReportTexts interestReportParams(const records::HeaderTexts& h, const PrintInputs& p, const engines::CalculationSummary& s,
                                         const std::string& globStDni, const ReportCoverage& coverage) {
    InterestReportTexts out;
    auto& par = out.params;
    out.amountsInEur = s.AmountsInEur;
    const auto& in = p.inputs;

    par.set("Firma", h.pisiFirmo ? h.firma : std::string());

    std::string addressee;
    if (h.pisiPartner) {
        if (h.sifStranke < 1) {
            addressee = h.naziv;
        } else {
            // lines without a value and labels without their value stay out of the block
            auto line = [&](const std::string& text) {
                if (trimmed(text).empty()) return;
                addressee += (addressee.empty() ? "" : std::string(1, CR)) + text;
            };
            if (!trimmed(h.naziv).empty()) line(std::to_string(h.sifStranke) + " - " + h.naziv);
            line(h.ulica);
            line(h.kraj);
            const bool tax = !trimmed(h.davcna).empty(), account = !trimmed(h.racun).empty();
            if ((tax || account) && !addressee.empty()) addressee += CR;
            if (tax) line("Davčna št. " + h.davcna);
            if (account) line("Tr.račun " + h.racun);
        }
    }
    par.set("Naslovnik", addressee);

    std::string u = h.pisiZgOpombo ? h.zgOpomba + CR : std::string();
    // a table that starts later than asked (no rates before) says so where the period is named
    const std::string runsFrom =
        coverage.runsFrom && in.dateFrom && *coverage.runsFrom > *in.dateFrom ? " (obresti tečejo od " + coverage.runsFrom->toString() + ")" : "";
    const bool linear = in.method == 1;
    if (p.tab == PrintInputs::Tab::Zam) {
        par.set("NazivReporta", "Zamudne obresti");
        u += CR;
        u += linear ? "Linearni " : "Konformni ";
        u += "izračun obresti za obdobje od " + p.dateFromText + " do " + p.dateToText + runsFrom + CR;
        if (in.withDebtChanges) u += "s spremembo dolga ";
        if (in.revalued) u += "in upoštevanjem revalorizacije do dne 04.08.1995";
        if (in.dateTo && *in.dateTo >= Date::fromYmd(2002, 1, 1) && in.zomTom) {
            u += CR;
            u += in.zomTomLastDay ? "Zamudna obrestna mera, zmanjšana za TOM (od 1.1.2002 do 27.06.2003)"
                                  : "Zamudna obrestna mera, zmanjšana za TOM (od 1.1.2002)";
        }
        const double a = in.amount;
        if (in.dateFrom && *in.dateFrom > LastTolarDay) {
            u += std::string(1, CR) + "Glavnica: " + percentN(a) + " EUR";
            out.principalText = percentN(a) + " EUR";
            out.amountsInEur = true;
        } else if (p.zamCurrency != "SIT") {
            u += std::string(1, CR) + "Glavnica: " + percentN(a) + " " + p.zamCurrency;
            out.principalText = percentN(a) + " " + p.zamCurrency;
            out.amountsInEur = true;
        } else {
            u += std::string(1, CR) + "Glavnica: " + sitAndEur(a);
            out.principalText = sitAndEur(a);
        }
        if (in.withDebtChanges && linear) {
            if (out.amountsInEur) {
                u += std::string(1, CR) + "Zamudne obresti: " + percentN(s.TotalInterest) + " EUR";
                u += std::string(1, CR) + "Že plačane zamudne obresti: " + percentN(s.PaidInterest) + " EUR";
            } else {
                u += std::string(1, CR) + "Zamudne obresti: " + sitAndEur(s.TotalInterest);
                u += std::string(1, CR) + "Že plačane zamudne obresti: " + sitAndEur(s.PaidInterest);
            }
        }
    } else if (p.tab == PrintInputs::Tab::Pog) {
        par.set("NazivReporta", "Pogodbene obresti");
        u += CR;
        u += linear ? "Linearni " : "Konformni ";
        u += "izračun obresti za obdobje od " + p.dateFromText + " do " + p.dateToText + runsFrom + CR;
        if (in.withDebtChanges) u += "s spremembo dolga ";
        if (in.revalued) u += "in upoštevanjem revalorizacije - " + p.revalKindCaption;
        u += std::string(1, CR) + "Število dni v letu: " + p.daysInYearText;
        if (in.revalued) u += std::string(1, CR) + "Delež R/TOM v %: " + p.shareText;
        const double a = in.amount;
        const bool afterTolar = in.dateFrom && *in.dateFrom > LastTolarDay;
        if ((afterTolar || p.pogCurrency != "SIT") && in.revalued) {
            u += std::string(1, CR) + "Glavnica: " + percentN(a) + " EUR";
            out.principalText = percentN(a) + " EUR";
        } else if (afterTolar || p.pogCurrency != "SIT") {
            u += std::string(1, CR) + "Glavnica: " + percentN(a) + " " + p.pogCurrency;
            out.principalText = percentN(a) + " " + p.pogCurrency;
        } else {
            u += std::string(1, CR) + "Glavnica: " + sitAndEur(a);
            out.principalText = sitAndEur(a);
        }
        u += std::string(1, CR) + "Obrestna mera: " + p.rateText + " %";
    }
    par.set("ZgOpomba", u);

    par.set("GlobStDni", globStDni);
    par.set("GlobGlavnica", s.GlobGlavnica.value_or(""));
    par.set("GlobObresti", s.GlobObresti.value_or(""));
    par.set("GlobRObresti", s.GlobRObresti.value_or(""));
    par.set("GlobPlacila", s.GlobPlacila.value_or(""));
    if (!out.amountsInEur) {
        const std::pair<const char*, double> totals[] = {{"GlobGlavnica", s.TotalBalance},
                                                         {"GlobObresti", s.TotalInterest},
                                                         {"GlobRObresti", s.TotalRevalInterest},
                                                         {"GlobPlacila", s.TotalDebtChanges}};
        if (p.tab == PrintInputs::Tab::Pog && p.pogCurrency != "SIT") {
            for (const auto& [name, v] : totals) par.set(name, percentN(v) + " " + p.pogCurrency);
        } else if (p.pogCurrency == "SIT" || p.zamCurrency == "SIT") {
            for (const auto& [name, v] : totals) par.set(name, percentN(v) + " SIT" + CR + "(" + percentN(v / SitPerEuro) + " EUR)");
        }
    }
    par.set("SpOpomba", h.pisiSpOpombo ? h.spOpomba : std::string());

    std::string warnings;
    for (const auto& w : coverage.warnings) warnings += (warnings.empty() ? "" : "\r") + w;
    if (!warnings.empty()) warnings = "Izračun ni popoln.\r" + warnings;
    par.set("Opozorilo", warnings);

    // What is still owed on the last day of the calculation, a position a line ("label<Tab>amount"),
    // in the totals' currency.
    std::string owed;
    if (s.GlobDolg && in.dateTo && p.tab != PrintInputs::Tab::Other) {
        const std::string tabCurrency = p.tab == PrintInputs::Tab::Zam ? p.zamCurrency : p.pogCurrency;
        const std::string code = engines::totalsCurrency(tabCurrency, *in.dateTo).code;
        const auto& o = s.Owed;
        owed = "Stanje na dan " + in.dateTo->toString();
        const std::pair<const char*, double> lines[] = {{"Odprta glavnica", o.principal},
                                                        {"Neplačane obresti", o.unpaidInterest},
                                                        {"Plačane obresti", o.paidInterest},
                                                        {"Skupaj za plačilo", o.total}};
        for (const auto& [label, v] : lines) owed += std::string(1, CR) + label + "\t" + engines::amountText(v, code);
    }
    par.set("Dolg", owed);
    return out;
}

}  // namespace orv::output
