#include "engines/Summary.h"
#include "output/report/InterestReportParams.h"
#include "records/ReportHeaderTexts.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::output;

namespace {

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

PrintInputs zam(Date from, Date to, double amount, const std::string& currency = "SIT") {
    records::TabInputs in;
    in.tab = records::CalcTab::Zam;
    in.dateFrom = from;
    in.dateTo = to;
    in.amount = amount;
    in.method = 1;
    in.currency = currency;
    return printInputsFrom(in, currency, "SIT");
}

engines::CalculationSummary summary(double balance, double interest, double changes, bool inEur, const std::string& code) {
    engines::CalculationSummary s;
    s.TotalBalance = balance;
    s.TotalInterest = interest;
    s.TotalDebtChanges = changes;
    s.AmountsInEur = inEur;
    s.GlobGlavnica = engines::amountText(balance, code);
    s.GlobObresti = engines::amountText(interest, code);
    s.GlobPlacila = engines::amountText(changes, code);
    s.GlobRObresti = engines::amountText(0, code);
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) { return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0; }

}  // namespace

TEST(CompanyBlock, ThreeLinesWithoutTaxNumberAndAccountOtherwiseAnEmptyLineBeforeThem) {
    struct Case {
        records::CompanyData c;
        std::string expected;
    };
    const Case cases[] = {
        {{"Podjetje d.o.o.", "Cesta 1", "1000 Ljubljana", "", ""}, "Podjetje d.o.o.\rCesta 1\r1000 Ljubljana"},
        {{"P", "C", "K", "SI12345678", "SI56 0110 0000 1234 567"}, "P\rC\rK\r\rDavčna št. SI12345678\rTr.račun SI56 0110 0000 1234 567"},
        // a tax number of blanks counts as none
        {{"P", "C", "K", "   ", "SI56"}, "P\rC\rK\rTr.račun SI56"},
        {{"P", "C", "K", "SI1", "  "}, "P\rC\rK\r\rDavčna št. SI1"},
    };
    for (const auto& c : cases) EXPECT_EQ(records::companyBlock(c.c), c.expected);
}

TEST(InterestReportParams, TolarsIn2006GiveThePrincipalAndTheTotalsAlsoInEuro) {
    records::HeaderTexts h;
    const auto t = interestReportParams(h, zam(d(2006, 1, 1), d(2006, 12, 31), 1000), summary(1100, 100, 0, false, "SIT"), "364");
    const std::string u = t.params.get("ZgOpomba");
    EXPECT_TRUE(endsWith(u, "\rGlavnica: 1.000,00 SIT (4,17 EUR)")) << u;
    // no upper note: the description starts on a line of its own
    EXPECT_EQ(u, "\rLinearni izračun obresti za obdobje od 01.01.2006 do 31.12.2006\r\rGlavnica: 1.000,00 SIT (4,17 EUR)");
    EXPECT_EQ(t.principalText, "1.000,00 SIT (4,17 EUR)");
    EXPECT_FALSE(t.amountsInEur);
    EXPECT_EQ(t.params.get("GlobGlavnica"), "1.100,00 SIT\r(4,59 EUR)");
    EXPECT_EQ(t.params.get("GlobObresti"), "100,00 SIT\r(0,42 EUR)");
    EXPECT_EQ(t.params.get("GlobPlacila"), "0,00 SIT\r(0,00 EUR)");
    EXPECT_EQ(t.params.get("GlobStDni"), "364");
    EXPECT_EQ(t.params.get("NazivReporta"), "Zamudne obresti");
}

TEST(InterestReportParams, EuroFrom2007KeepsTheEngineTotals) {
    records::HeaderTexts h;
    h.pisiZgOpombo = true;
    h.zgOpomba = "Po pogodbi 12/2006";
    const auto t = interestReportParams(h, zam(d(2007, 1, 1), d(2007, 3, 31), 1000, "EUR"), summary(1020.5, 20.5, 0, true, "EUR"), "89");
    const std::string u = t.params.get("ZgOpomba");
    EXPECT_EQ(u.rfind("Po pogodbi 12/2006\r\r", 0), 0u) << u;
    EXPECT_TRUE(endsWith(u, "\rGlavnica: 1.000,00 EUR")) << u;
    EXPECT_TRUE(t.amountsInEur);
    EXPECT_EQ(t.params.get("GlobGlavnica"), "1.020,50 EUR");
}

TEST(InterestReportParams, LinearDefaultInterestWithChangesStatesThePaidInterest) {
    records::HeaderTexts h;
    auto in = zam(d(2005, 1, 1), d(2006, 6, 30), 100000);
    in.inputs.withDebtChanges = true;
    auto s = summary(90000, 12000, -22000, false, "SIT");
    s.PaidInterest = 8000;
    const auto t = interestReportParams(h, in, s, "545");
    const std::string u = t.params.get("ZgOpomba");
    EXPECT_NE(u.find("do 30.06.2006\rs spremembo dolga \rGlavnica: 100.000,00 SIT (417,29 EUR)"), std::string::npos) << u;
    EXPECT_TRUE(endsWith(u, "\rZamudne obresti: 12.000,00 SIT (50,08 EUR)\rŽe plačane zamudne obresti: 8.000,00 SIT (33,38 EUR)")) << u;
}

TEST(InterestReportParams, ContractualInUsdCarriesUsdOnThePrincipalAndEveryTotal) {
    records::TabInputs in;
    in.tab = records::CalcTab::Pog;
    in.dateFrom = d(2005, 1, 1);
    in.dateTo = d(2005, 12, 31);
    in.amount = 5000;
    in.method = 0;
    in.rate = 7.5;
    in.daysInYear = "365";
    in.currency = "USD";
    records::HeaderTexts h;
    const auto t = interestReportParams(h, printInputsFrom(in, "SIT", "USD"), summary(5375, 375, 0, false, "USD"), "364");
    const std::string u = t.params.get("ZgOpomba");
    EXPECT_EQ(u, "\rKonformni izračun obresti za obdobje od 01.01.2005 do 31.12.2005\r\rŠtevilo dni v letu: 365\rGlavnica: 5.000,00 USD"
                 "\rObrestna mera: 7,50 %");
    EXPECT_EQ(t.params.get("NazivReporta"), "Pogodbene obresti");
    for (const char* p : {"GlobGlavnica", "GlobObresti", "GlobRObresti", "GlobPlacila"}) EXPECT_TRUE(endsWith(t.params.get(p), " USD")) << p;
    EXPECT_EQ(t.params.get("GlobGlavnica"), "5.375,00 USD");
}

TEST(InterestReportParams, AddresseeIsTheTypedNameAloneOrThePartnerWithNumberAndAddress) {
    records::HeaderTexts h;
    h.pisiPartner = true;
    h.naziv = "Dolžnik d.o.o.";
    h.ulica = "Ulica 5";
    h.kraj = "2000 Maribor";
    const auto in = zam(d(2007, 1, 1), d(2007, 3, 31), 1, "EUR");
    const auto s = summary(1, 0, 0, true, "EUR");
    EXPECT_EQ(interestReportParams(h, in, s, "").params.get("Naslovnik"), "Dolžnik d.o.o.");
    h.sifStranke = 12;
    EXPECT_EQ(interestReportParams(h, in, s, "").params.get("Naslovnik"), "12 - Dolžnik d.o.o.\rUlica 5\r2000 Maribor");
    h.davcna = "87654321";
    h.racun = "SI56 1234";
    EXPECT_EQ(interestReportParams(h, in, s, "").params.get("Naslovnik"),
              "12 - Dolžnik d.o.o.\rUlica 5\r2000 Maribor\r\rDavčna št. 87654321\rTr.račun SI56 1234");
    // a partner with gaps: no line without a value, no label without its value, no "2 -"
    h.ulica = "";
    h.racun = " ";
    EXPECT_EQ(interestReportParams(h, in, s, "").params.get("Naslovnik"), "12 - Dolžnik d.o.o.\r2000 Maribor\r\rDavčna št. 87654321");
    h.naziv = "";
    h.kraj = "";
    h.davcna = "";
    EXPECT_EQ(interestReportParams(h, in, s, "").params.get("Naslovnik"), "");
    h.pisiPartner = false;
    EXPECT_EQ(interestReportParams(h, in, s, "").params.get("Naslovnik"), "");
}

TEST(InterestReportParams, CompanyAndNotesPrintOnlyWhenTheirBoxesAreTicked) {
    records::HeaderTexts h;
    h.firma = "Podjetje";
    h.spOpomba = "Rok plačila 8 dni.";
    const auto in = zam(d(2007, 1, 1), d(2007, 3, 31), 1, "EUR");
    const auto s = summary(1, 0, 0, true, "EUR");
    auto t = interestReportParams(h, in, s, "");
    EXPECT_EQ(t.params.get("Firma"), "");
    EXPECT_EQ(t.params.get("SpOpomba"), "");
    h.pisiFirmo = h.pisiSpOpombo = true;
    t = interestReportParams(h, in, s, "");
    EXPECT_EQ(t.params.get("Firma"), "Podjetje");
    EXPECT_EQ(t.params.get("SpOpomba"), "Rok plačila 8 dni.");
}
