// calc --pdf: the same specification the window prints, from the command line.
#include "CliRun.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <regex>

using orv::test::runCli;

namespace {

std::string pdfText(const std::string& path) {
    std::string out;
    FILE* p = popen(("pdftotext -layout " + orv::test::shellQuote(path) + " -").c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while (p && (n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    if (p) pclose(p);
    return out;
}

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
