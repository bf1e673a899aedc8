// calc --pdf: the same specification the window prints, from the command line.
#include "CliRun.h"
#include "records/ReportHeaderTexts.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include "core/Amount.h"
#include "core/Clock.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using orv::test::runCli;

namespace {

std::string commandText(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while (p && (n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    if (p) pclose(p);
    return out;
}

std::string pdfText(const std::string& path) { return commandText("pdftotext -layout " + orv::test::shellQuote(path) + " -"); }

}  // namespace

TEST(SpecificationPdf, HoldsTheRowsOfTheCalculationAndTheWorkingHeaderTextsWhenGiven) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    const std::vector<std::string> request{"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2012", "--amount", "1.000,00",
                                           "--shared", (dir / "s").string(), "--format", "csv"};
    auto withPdf = request;
    withPdf.insert(withPdf.end(), {"--pdf", (dir / "a.pdf").string()});
    const auto csv = runCli(withPdf);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::string text = pdfText((dir / "a.pdf").string());
    EXPECT_NE(text.find("SPECIFIKACIJA OBRAČUNA OBRESTI"), std::string::npos) << text;
    EXPECT_NE(text.find("Linearni izračun obresti za obdobje od 01.01.2010 do 31.12.2012"), std::string::npos) << text;
    EXPECT_NE(text.find("Glavnica: 1.000,00 EUR"), std::string::npos);
    EXPECT_NE(text.find("Stran 1 od 1"), std::string::npos);
    // every balance of the CSV output, in Slovenian form, on the page
    size_t rows = 0;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const auto cells = [&] {
            std::vector<std::string> c;
            std::stringstream ss(line);
            for (std::string x; std::getline(ss, x, ',');) c.push_back(x);
            return c;
        }();
        const double saldo = std::stod(cells[11]);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", saldo);
        std::string s = buf;
        s[s.find('.')] = ',';
        if (s.size() > 6) s.insert(s.size() - 6, ".");
        EXPECT_NE(text.find(s), std::string::npos) << s;
        ++rows;
    }
    EXPECT_GE(rows, 6u);
    EXPECT_EQ(text.find("Naš d.o.o."), std::string::npos);

    {
        auto work = orv::store::Database::open(dir / "w", orv::store::DatabaseKind::Working);
        if (work->scalarInt("SELECT COUNT(*) FROM Izracun") == 0) work->insert("Izracun", {{"PisiFirmo", true}});
        work->exec("UPDATE Izracun SET PisiFirmo = 1, Firma = 'Naš d.o.o.', PisiSpOpombo = 1, SpOpomba = 'Rok plačila je 8 dni.'");
    }
    withPdf.insert(withPdf.end(), {"--work", (dir / "w").string()});
    ASSERT_EQ(runCli(withPdf).status, 0);
    const std::string second = pdfText((dir / "a.pdf").string());
    EXPECT_NE(second.find("Naš d.o.o."), std::string::npos) << second;
    EXPECT_NE(second.find("Rok plačila je 8 dni."), std::string::npos);

    // a file that cannot be written: the command fails and says why
    withPdf[withPdf.size() - 3] = (dir / "ni-mape" / "b.pdf").string();
    const auto bad = runCli(withPdf);
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("ni mogoče zapisati"), std::string::npos) << bad.err;
}

namespace {

// The shipped rate tables with the two ZOM rows of 2006, so a tolar claim runs into the euro.
std::filesystem::path ratesWith2006(const orv::test::TempDir& dir) {
    const auto rates = dir / "rates";
    std::filesystem::copy(std::string(OBRESTI_DATA) + "/rates", rates);
    std::ifstream in(rates / "ZOBREST.csv");
    std::string header, rest, line;
    std::getline(in, header);
    while (std::getline(in, line)) rest += line + "\n";
    in.close();
    std::ofstream(rates / "ZOBREST.csv") << header << "\n2006-01-01;2006-06-30;10.50\n2006-07-01;2006-12-31;10.75\n" << rest;
    return rates;
}

std::string squeezed(std::string s) {
    s = std::regex_replace(s, std::regex("\\s+"), " ");
    return s;
}

// Sums of one column of the CSV output over the rows of each currency, in whole cents.
std::map<std::string, long long> centsByCurrency(const std::string& csv, const std::string& column) {
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    {
        std::istringstream h(line);
        for (std::string n; std::getline(h, n, ',');) names.push_back(n);
    }
    const auto col = std::find(names.begin(), names.end(), column) - names.begin();
    const auto cur = std::find(names.begin(), names.end(), "currency") - names.begin();
    std::map<std::string, long long> sums;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream r(line);
        for (std::string c; std::getline(r, c, ',');) cells.push_back(c);
        if (static_cast<size_t>(std::max(col, cur)) >= cells.size()) continue;
        sums[cells[static_cast<size_t>(cur)]] += std::llround(std::stod(cells[static_cast<size_t>(col)]) * 100);
    }
    return sums;
}

std::string amountOfCents(long long cents) {
    return orv::formatAmount(static_cast<double>(cents) / 100.0, 2);
}

}  // namespace

TEST(SpecificationPdf, TolarAndEuroRowsStandInTheirOwnGroupsWithSubtotalsThatAddUpTheRowsAbove) {
    orv::test::TempDir dir;
    const auto rates = ratesWith2006(dir);
    std::ofstream(dir / "changes.csv") << "Datum;Znesek;Dolg;Valuta;Opomba\n15.08.2006;100.000,00;;SIT;plačilo\n15.02.2007;-500,00;;EUR;nov dolg\n";
    const std::vector<std::string> request{"calc", "--kind", "default", "--from", "1.6.2006", "--to", "31.3.2007", "--amount", "1.000.000,00",
                                           "--currency", "SIT", "--rates", rates.string(), "--debt-changes", (dir / "changes.csv").string()};
    auto csvRun = request;
    csvRun.insert(csvRun.end(), {"--format", "csv"});
    const auto csv = runCli(csvRun);
    ASSERT_EQ(csv.status, 0) << csv.err;
    auto pdfRun = request;
    pdfRun.insert(pdfRun.end(), {"--pdf", (dir / "a.pdf").string(), "--rtf", (dir / "a.rtf").string()});
    ASSERT_EQ(runCli(pdfRun).status, 0);
    const std::string text = squeezed(pdfText((dir / "a.pdf").string()));

    const size_t sit = text.find("Zneski v SIT"), sitSum = text.find("Vsota SIT"), eur = text.find("Zneski v EUR"), eurSum = text.find("Vsota EUR");
    ASSERT_NE(sit, std::string::npos) << text;
    ASSERT_NE(eurSum, std::string::npos) << text;
    EXPECT_LT(sit, sitSum);
    EXPECT_LT(sitSum, eur);
    EXPECT_LT(eur, eurSum);
    EXPECT_NE(text.find("Preračun iz SIT v EUR", eur), std::string::npos);
    // each group's interest is the sum of its rows; the euro group carries the converted tolar
    // totals on the changeover row, so its sum is the total of the calculation
    const auto interest = centsByCurrency(csv.out, "O_REAL");
    ASSERT_EQ(interest.size(), 2u) << csv.out;
    EXPECT_NE(text.substr(sitSum, eur - sitSum).find(amountOfCents(interest.at("SIT"))), std::string::npos) << text.substr(sitSum, eur - sitSum);
    EXPECT_NE(text.substr(eurSum).find(amountOfCents(interest.at("EUR"))), std::string::npos) << text.substr(eurSum);
    EXPECT_NE(text.find("Skupaj EUR", eurSum), std::string::npos);

    // the RTF: the same groups, the column header repeated, the running header from page two
    std::ifstream in(dir / "a.rtf", std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(squeezed(rtf).find("\\trhdr") != std::string::npos, true);
    EXPECT_NE(rtf.find("\\titlepg{\\headerf"), std::string::npos);
    EXPECT_NE(rtf.find("{\\header\\pard"), std::string::npos);
    EXPECT_NE(rtf.find("Vsota SIT"), std::string::npos);
    EXPECT_NE(rtf.find("\\fldinst PAGE"), std::string::npos);
}

TEST(SpecificationPdf, TheDescriptionSaysFromWhenInterestRunsAndWhatTheTablesDoNotCover) {
    orv::test::TempDir dir;
    const auto ok = runCli({"calc", "--kind", "default", "--from", "1.1.1995", "--to", "31.12.2026", "--amount", "1.000,00", "--rates",
                            std::string(OBRESTI_DATA) + "/rates", "--pdf", (dir / "a.pdf").string()});
    ASSERT_EQ(ok.status, 0) << ok.err;
    const std::string text = squeezed(pdfText((dir / "a.pdf").string()));
    EXPECT_NE(text.find("za obdobje od 01.01.1995 do 31.12.2026 (obresti tečejo od 01.01.2007)"), std::string::npos) << text.substr(0, 800);
    EXPECT_NE(text.find("Izračun ni popoln."), std::string::npos);
    EXPECT_NE(text.find("Opozorilo: za obdobje od 01.01.1995 do 31.12.2006 ni podatkov o ZOM; obresti za to obdobje niso izračunane."),
              std::string::npos);
    EXPECT_NE(text.find("Stanje na dan 31.12.2026"), std::string::npos);
    // days with thousands separators, in the rows' total as in the rows
    EXPECT_TRUE(std::regex_search(text, std::regex("Skupaj EUR \\d\\.\\d{3} "))) << text.substr(text.find("Skupaj EUR"), 80);
}

TEST(SpecificationPdf, ACalculationWithoutRowsPrintsNothing) {
    orv::test::TempDir dir;
    for (const char* option : {"--pdf", "--rtf"}) {
        const auto file = (dir / "a").string() + option;
        const auto r = runCli({"calc", "--kind", "default", "--from", "1.1.2024", "--to", "1.1.2024", "--amount", "100", "--rates",
                               std::string(OBRESTI_DATA) + "/rates", option, file});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find("Ni podatkov o izračunu obresti!"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(file)) << option;
    }
}

TEST(SpecificationPdf, TheRtfOpensInAWordProcessorWithTheSamePagesWholeDatesAndTheHeaderOnEveryPage) {
    orv::test::TempDir dir;
    {
        std::ofstream changes(dir / "changes.csv");
        changes << "Datum;Znesek;Dolg;Valuta;Opomba\n";
        for (int y = 2008; y <= 2012; ++y)
            for (int m = 1; m <= 12; ++m) changes << "15." << (m < 10 ? "0" : "") << m << "." << y << ";" << 50 + m << ",00;;EUR;Zmanjšanje dolga\n";
    }
    const auto r = runCli({"calc", "--kind", "default", "--from", "1.1.2008", "--to", "31.12.2012", "--amount", "10.000,00", "--rates",
                           std::string(OBRESTI_DATA) + "/rates", "--debt-changes", (dir / "changes.csv").string(), "--pdf",
                           (dir / "a.pdf").string(), "--rtf", (dir / "a.rtf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // LibreOffice, headless, with a profile of this test's own so that runs in parallel do not meet
    const std::string convert = "cd " + orv::test::shellQuote(dir.path().string()) +
                                " && HOME=" + orv::test::shellQuote(dir.path().string()) +
                                " soffice -env:UserInstallation=file://" + (dir / "profil").string() +
                                " --headless --convert-to pdf --outdir lo a.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    const auto pages = [](const std::filesystem::path& pdf) {
        const std::string info = commandText("pdfinfo " + orv::test::shellQuote(pdf.string()));
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    };
    const int ours = pages(dir / "a.pdf");
    ASSERT_GE(ours, 3);
    EXPECT_EQ(pages(dir / "lo" / "a.pdf"), ours);
    const std::string text = pdfText((dir / "lo" / "a.pdf").string());
    EXPECT_FALSE(std::regex_search(text, std::regex("\\d\\d\\.\\d\\d\\.\\d{1,3}\\s*\\n"))) << "a date broken across lines";
    const std::string pdfOwn = pdfText((dir / "a.pdf").string());
    auto count = [](const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
        return n;
    };
    const std::regex date("\\d\\d\\.\\d\\d\\.\\d{4}");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), date), std::sregex_iterator()),
              std::distance(std::sregex_iterator(pdfOwn.begin(), pdfOwn.end(), date), std::sregex_iterator()));
    EXPECT_EQ(count(text, "Št.dni"), static_cast<size_t>(ours)) << "the column header on every page";
    EXPECT_EQ(count(text, "Specifikacija obračuna obresti · Zamudne obresti"), static_cast<size_t>(ours - 1)) << "the running header from page 2";
    for (int p = 1; p <= ours; ++p) EXPECT_EQ(count(text, "Stran " + std::to_string(p) + " od " + std::to_string(ours)), 1u) << p;
}

TEST(SpecificationPdf, ThePrintedPlanHoldsEveryInstalmentAndTheSumsOfTheJson) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    {
        auto work = orv::store::Database::open(dir / "w", orv::store::DatabaseKind::Working);
        orv::records::writeCompanyData(*work, {"Naše posojilnice d.o.o.", "Trg 1", "1000 Ljubljana", "", ""});
    }
    const std::vector<std::string> loan{"plan", "--amount", "25.000,00", "--rate", "6,5", "--months", "60", "--period", "4", "--kind",
                                        "equal-principal", "--start", "15.3.2026"};
    auto json = loan;
    json.insert(json.end(), {"--format", "json"});
    const auto j = runCli(json);
    ASSERT_EQ(j.status, 0) << j.err;
    auto pdf = loan;
    pdf.insert(pdf.end(), {"--pdf", (dir / "n.pdf").string(), "--work", (dir / "w").string()});
    ASSERT_EQ(runCli(pdf).status, 0);
    const std::string text = pdfText((dir / "n.pdf").string());

    // every instalment in order: its number, date and figures on one line, as the JSON has them
    const std::regex row("\\{\"StPlacila\":(\\d+),\"DatValute\":\"(\\d{4})-(\\d\\d)-(\\d\\d)\",\"Obrok\":([^,]+),\"Rudivud\":([^,]+),"
                         "\"Razdolznina\":([^,]+),\"Ostanek\":([^}]+)\\}");
    auto shown = [](const std::string& n) { return n == "null" ? std::string() : orv::formatAmount(std::stod(n), 2); };
    size_t at = 0, rows = 0;
    for (auto it = std::sregex_iterator(j.out.begin(), j.out.end(), row); it != std::sregex_iterator(); ++it, ++rows) {
        const auto& m = *it;
        std::string pattern = "\\n\\s*" + m[1].str() + "\\s+" + m[4].str() + "\\." + m[3].str() + "\\." + m[2].str();
        for (int k = 5; k <= 8; ++k)
            if (!shown(m[k]).empty()) pattern += "\\s+" + std::regex_replace(shown(m[k]), std::regex("\\."), "\\.");
        std::smatch found;
        const std::string rest = text.substr(at);
        ASSERT_TRUE(std::regex_search(rest, found, std::regex(pattern))) << "instalment " << m[1] << "\n" << rest.substr(0, 400);
        at += static_cast<size_t>(found.position(0) + found.length(0));
    }
    EXPECT_EQ(rows, 21u);  // the opening row and 20 quarterly instalments
    std::smatch totals;
    ASSERT_TRUE(std::regex_search(j.out, totals, std::regex("\"PlanTotals\":\\{\"Obrok\":([^,]+),\"Rudivud\":([^,]+),\"Razdolznina\":([^}]+)\\}")));
    EXPECT_TRUE(std::regex_search(text.substr(at), std::regex("Skupaj EUR\\s+" + std::regex_replace(shown(totals[1]), std::regex("\\."), "\\.") + "\\s+" +
                                                              std::regex_replace(shown(totals[2]), std::regex("\\."), "\\.") + "\\s+" +
                                                              std::regex_replace(shown(totals[3]), std::regex("\\."), "\\."))))
        << text.substr(at);
    for (const char* t : {"Naše posojilnice d.o.o.", "Amortizacijski načrt", "Vrsta izračuna: Enake razdolžnine", "Od 15.03.2026 do 15.03.2031",
                          "Znesek: 25.000,00", "Doba posojila: 60 mes.", "Obrestna mera: 6,5000 %", "Način odplačevanja: 3 mesečno"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
}

TEST(SpecificationPdf, AStoredLoanIsPrintedWithItsPartnerAndTheSameFigures) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    {
        auto shared = orv::store::Database::open(dir / "s", orv::store::DatabaseKind::Shared);
        shared->insert("Partnerji", {{"Sifra", 7}, {"KNaziv", std::string("Kovač Janez s.p.")}, {"Ulica", std::string("Cesta 1")},
                                     {"Kraj", std::string("1000 Ljubljana")}});
        shared->insert("Krediti", {{"VrstaIzracuna", false}, {"Doba", 60}, {"RObrMera", 6.5}, {"Perioda", 4}, {"SifPart", 7},
                                   {"ZacDatum", orv::Date::fromYmd(2026, 3, 15)}, {"Znesek", 25000.0}, {"Valuta", std::string("CHF")}, {"Valid", true}});
    }
    const auto stored = runCli({"plan", "--loan", "1", "--shared", (dir / "s").string(), "--format", "json"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    const auto typed = runCli({"plan", "--amount", "25.000,00", "--rate", "6,5", "--months", "60", "--period", "4", "--kind", "equal-principal",
                               "--start", "15.3.2026", "--format", "json"});
    EXPECT_EQ(stored.out, typed.out);  // the stored loan's plan is the plan of its figures

    ASSERT_EQ(runCli({"plan", "--loan", "1", "--shared", (dir / "s").string(), "--pdf", (dir / "k.pdf").string()}).status, 0);
    const std::string text = pdfText((dir / "k.pdf").string());
    for (const char* t : {"7 - Kovač Janez s.p.", "Cesta 1", "Skupaj CHF", "Valuta: CHF"}) EXPECT_NE(text.find(t), std::string::npos) << t;

    const auto mixed = runCli({"plan", "--loan", "1", "--amount", "5", "--shared", (dir / "s").string()});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("--amount ne gre skupaj z --loan"), std::string::npos) << mixed.err;
    const auto missing = runCli({"plan", "--loan", "99", "--shared", (dir / "s").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Posojilo številka 99 ne obstaja."), std::string::npos) << missing.err;
}

TEST(SpecificationPdf, TheLetterOfTheCalculationIsWrittenFilledInAsPdfAndRtf) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    const std::vector<std::string> request{"calc", "--kind", "contractual", "--from", "1.1.2020", "--to", "31.12.2021", "--amount", "25.000,00",
                                           "--rate", "7,5", "--currency", "USD", "--shared", (dir / "s").string(), "--format", "json"};
    // the shipped letter of the report name, its placeholders filled in
    auto pdf = request;
    pdf.insert(pdf.end(), {"--letter", (dir / "d.pdf").string()});
    const auto r = runCli(pdf);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = std::regex_replace(pdfText((dir / "d.pdf").string()), std::regex("\\s+"), " ");
    for (const char* t : {"OPOMIN PRED IZVRŠBO", "Zadeva: Pogodbene obresti brez revalorizacije", "glavnice 25.000,00 USD",
                          "od 01.01.2020 do 31.12.2021 (730 dni)", "letni obrestni meri 7,5 %", "Stran 1 od 1"})
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    EXPECT_EQ(text.find("SPECIFIKACIJA"), std::string::npos);

    // the workstation's own letter, as RTF, read by an independent reader
    {
        auto work = orv::store::Database::open(dir / "w", orv::store::DatabaseKind::Working);
        const std::string own = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard Na\\'9a dopis: <SALDO> po <obrmera> %.\\par}";
        work->exec("UPDATE Dopisi SET Dopis = :d WHERE ImeDopisa = 'IzpisPog'", {{"d", orv::store::Blob(own.begin(), own.end())}});
    }
    auto rtf = request;
    rtf.insert(rtf.end(), {"--letter", (dir / "d.rtf").string(), "--work", (dir / "w").string()});
    ASSERT_EQ(runCli(rtf).status, 0);
    const std::string html = commandText("unrtf --html " + orv::test::shellQuote((dir / "d.rtf").string()) + " 2>/dev/null");
    EXPECT_NE(html.find("dopis: 28.884,90 USD po 7,5 %."), std::string::npos) << html;

    // a letter that does not exist is named
    {
        auto work = orv::store::Database::open(dir / "w", orv::store::DatabaseKind::Working);
        work->exec("DELETE FROM Dopisi WHERE ImeDopisa = 'IzpisPog'");
    }
    const auto missing = runCli(rtf);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("IzpisPog ne obstaja !!"), std::string::npos) << missing.err;
}

TEST(SpecificationPdf, TheLetterAndTheSpecificationCarryPaymentCodesThatAReaderDecodes) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    {
        auto work = orv::store::Database::open(dir / "w", orv::store::DatabaseKind::Working);
        orv::records::writeCompanyData(*work, {"Posojilnica d.o.o.", "Trg 1", "1000 Ljubljana", "", "SI56 2633 0001 2039 086"});
        work->exec("INSERT INTO Izracun (StIzracuna, Naziv, Ulica, Kraj) VALUES (42, 'Kovač Janez s.p.', 'Cesta 1', '2000 Maribor')");
    }
    const std::vector<std::string> request{"calc",    "--kind", "default",   "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "10.000,00",
                                           "--shared", (dir / "s").string(), "--work", (dir / "w").string()};
    auto letter = request;
    letter.insert(letter.end(), {"--letter", (dir / "d.pdf").string(), "--pdf", (dir / "s.pdf").string()});
    const auto r = runCli(letter);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Kod QR"), std::string::npos) << r.err;
    const std::string due = orv::Date::fromSerial(orv::SystemClock().today().serial() + 8).toString();

    for (const auto* pdf : {"d.pdf", "s.pdf"}) {
        // vector squares, no picture; read back from the page as a scanner would
        EXPECT_EQ(commandText("pdfimages -list " + orv::test::shellQuote((dir / pdf).string()) + " | tail -n +3"), "") << pdf;
        commandText("pdftoppm -r 300 -png " + orv::test::shellQuote((dir / pdf).string()) + " " + orv::test::shellQuote((dir / "page").string()));
        std::string codes;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("page", 0) == 0) {
                codes += commandText("zbarimg --raw -q " + orv::test::shellQuote(e.path().string()) + " 2>/dev/null");
                std::filesystem::remove(e.path());
            }
        // the UPN QR code: its 19 fields and the control number
        const std::string upn = "UPNQR\n\n\n\n\nKovač Janez s.p.\nCesta 1\n2000 Maribor\n00001089753\n\n\nOTHR\nPoplačilo dolga in zamudnih obresti\n" + due +
                                "\nSI56263300012039086\nSI0042\nPosojilnica d.o.o.\nTrg 1\n1000 Ljubljana\n";
        EXPECT_NE(codes.find(upn), std::string::npos) << pdf << "\n" << codes;
        EXPECT_NE(codes.find("BCD\n002\n1\nSCT\n\nPosojilnica d.o.o.\nSI56263300012039086\nEUR10897.53\nOTHR\n"), std::string::npos) << pdf << "\n" << codes;
    }
    const std::string text = pdfText((dir / "d.pdf").string());
    EXPECT_NE(text.find("IBAN: SI56 2633 0001 2039 086"), std::string::npos) << text;
    EXPECT_NE(text.find("Referenca: SI0042"), std::string::npos) << text;

    // the letter as RTF (as it is mailed) carries the codes as pictures a word processor shows
    auto rtf = request;
    rtf.insert(rtf.end(), {"--letter", (dir / "d.rtf").string()});
    ASSERT_EQ(runCli(rtf).status, 0);
    const std::string convert = "cd " + orv::test::shellQuote(dir.path().string()) + " && HOME=" + orv::test::shellQuote(dir.path().string()) +
                                " soffice -env:UserInstallation=file://" + (dir / "profil").string() +
                                " --headless --convert-to pdf --outdir lo d.rtf >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    commandText("pdftoppm -r 200 -png " + orv::test::shellQuote((dir / "lo" / "d.pdf").string()) + " " +
                orv::test::shellQuote((dir / "lo" / "p").string()));
    std::string scanned;
    for (const auto& e : std::filesystem::directory_iterator(dir / "lo"))
        if (e.path().extension() == ".png") scanned += commandText("zbarimg --raw -q " + orv::test::shellQuote(e.path().string()) + " 2>/dev/null");
    EXPECT_NE(scanned.find("UPNQR\n"), std::string::npos) << scanned;
    EXPECT_NE(scanned.find("EUR10897.53\n"), std::string::npos) << scanned;

    // a wrong IBAN: said, and no code
    {
        auto work = orv::store::Database::open(dir / "w", orv::store::DatabaseKind::Working);
        orv::records::writeCompanyData(*work, {"Posojilnica d.o.o.", "Trg 1", "1000 Ljubljana", "", "SI56 2633 0001 2039 087"});
    }
    const auto wrong = runCli(letter);
    ASSERT_EQ(wrong.status, 0) << wrong.err;
    EXPECT_NE(wrong.err.find("ni pravilen IBAN"), std::string::npos) << wrong.err;
    EXPECT_EQ(pdfText((dir / "d.pdf").string()).find("IBAN:"), std::string::npos);
}
