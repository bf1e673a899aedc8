#include "output/report/PlanReportParams.h"

#include "core/Amount.h"
#include "records/Partners.h"

namespace orv::output {

namespace {

constexpr char CR = '\r';

std::string line(const std::string& s) { return s + CR; }

}  // namespace

std::optional<PlanPartner> planPartnerOf(store::Database& shared, std::optional<int> sifPart) {
    if (!sifPart) return std::nullopt;
    const auto fields = records::partnerHeaderFields(shared, *sifPart);
    if (!fields) return std::nullopt;
    PlanPartner p;
    p.sifra = *sifPart;
    for (const auto& [name, value] : *fields) {
        if (name == "Naziv") p.naziv = value.asText();
        if (name == "Ulica") p.ulica = value.asText();
        if (name == "Kraj") p.kraj = value.asText();
    }
    return p;
}

const std::vector<std::string>& planReportParamNames() {
    static const std::vector<std::string> names{"Firma", "Naslovnik", "NazivReporta", "Zgopom", "EUR", "SumAnui", "SumObresti", "SumRazdl"};
    return names;
}

ReportParams planReportParams(const loans::Loan& loan, const loans::AmortisationPlan& plan, const records::CompanyData& company,
                              const std::optional<PlanPartner>& partner) {
    ReportParams p;
    // lines without a value stay out of the blocks
    auto block = [](std::initializer_list<std::string> lines) {
        std::string out;
        for (const auto& l : lines)
            if (!l.empty()) out += (out.empty() ? "" : std::string(1, CR)) + l;
        return out;
    };
    p.set("Firma", block({company.naziv, company.naslov, company.kraj}));
    if (partner) p.set("Naslovnik", block({std::to_string(partner->sifra) + " - " + partner->naziv, partner->ulica, partner->kraj}));
    p.set("NazivReporta", "Amortizacijski načrt");
    const Date end = loan.KonDatum.value_or(loans::KonDatum(loan.ZacDatum, loan.Doba));
    std::string z;
    z += line("Vrsta izračuna: " + std::string(loan.VrstaIzracuna.value_or(true) ? "Enake anuitete" : "Enake razdolžnine"));
    z += line("Od " + loan.ZacDatum.toString() + " do " + end.toString());
    z += line("Znesek: " + formatAmount(loan.Znesek));
    z += line("Doba posojila: " + std::to_string(loan.Doba) + " mes.");
    z += line("Obrestna mera: " + formatAmount(loan.RObrMera, 4) + " %");
    const auto caption = loans::PeriodaCaption(loan.Perioda.value_or(0));
    z += line("Način odplačevanja: " + std::string(caption.value_or("")));
    p.set("Zgopom", z);
    p.set("EUR", loan.Valuta);
    // the sums in the loan's own currency: a plan in francs does not add up to euro
    p.set("SumAnui", formatAmountWith(plan.Totals.Obrok, loan.Valuta));
    p.set("SumObresti", formatAmountWith(plan.Totals.Rudivud, loan.Valuta));
    p.set("SumRazdl", formatAmountWith(plan.Totals.Razdolznina, loan.Valuta));
    return p;
}

}  // namespace orv::output
