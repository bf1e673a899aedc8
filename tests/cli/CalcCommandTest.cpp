#include "CliRun.h"
#include "TempDir.h"
#include "core/InputFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using orv::test::runCli;

namespace {
std::vector<std::string> calcArgs(std::vector<std::string> extra) {
    std::vector<std::string> a{"calc", "--rates", std::string(OBRESTI_DATA) + "/rates"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}
}  // namespace

TEST(CalcCommand, RefusesBadInputWithTheCalculatorsMessageAndWritesNothing) {
    orv::test::TempDir dir;
    const auto badFile = (dir / "bad.csv").string();
    std::ofstream(badFile) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;100;0;EUR;\n5.3.2011;sto;0;EUR;\n";
    const auto dollars = (dir / "usd.csv").string();
    std::ofstream(dollars) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;100;0;;\n5.3.2011;100;0;USD;\n";
    const auto tolars = (dir / "sit.csv").string();
    std::ofstream(tolars) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2006;100;0;EUR;\n";
    const auto ambiguous = (dir / "ambiguous.csv").string();
    std::ofstream(ambiguous) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;1.000;0;;\n";
    const auto thirdDecimal = (dir / "cents.csv").string();
    std::ofstream(thirdDecimal) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;0;2,125;;\n";
    const auto notText = (dir / "binary.csv").string();
    std::ofstream(notText, std::ios::binary) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.3.2011;100;0;;\x90\x81\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--kind", "default", "--from", "1.1.2010", "--to", "1.1.2011", "--amount", "0"}, "Znesek mora biti večji od 0!"},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2010", "--amount", "10"}, "Končni datum ne sme biti manjši od začetnega datuma!"},
        {{"--kind", "default", "--to", "1.1.2010", "--amount", "0"}, "Znesek mora biti večji od 0!"},  // the amount is checked first
        {{"--kind", "default", "--to", "1.1.2010", "--amount", "5"}, "Datum ne sme biti prazen!"},
        {{"--kind", "default", "--from", "32.1.2010", "--to", "1.1.2011", "--amount", "10"}, "Datum ni pravilen! (--from 32.1.2010)"},
        {{"--kind", "contractual", "--from", "1.1.2010", "--to", "1.1.2011", "--amount", "10", "--rate", "0"},
         "Obrestna mera ne sme biti enaka ali manjša 0!"},
        {{"--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "1.1.2001", "--amount", "10", "--rate", "-1"},
         "Obrestna mera ne sme biti manjša od 0!"},
        {{"--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "2.3.2001", "--amount", "10", "--rate", "5", "--reval-kind", "0"},
         "Revalorizacijska stopnja R obstaja samo do 28.02.2001, zato izračun ni mogoč!\n"
         "Za revalorizacijo izberite možnost \"R prejšnjega meseca do 4.8.1995, nato TOM\"."},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", badFile},
         "Datoteka sprememb dolga, vrstica 3: neveljaven znesek \"sto\""},
        {{"--kind", "penalty", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10"},
         "Neznana vrsta izračuna: penalty (default, default-revalued, contractual, contractual-revalued)."},
        // a currency the calculation cannot hold, a byte neither UTF-8 nor cp1250
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", dollars},
         "Datoteka sprememb dolga, vrstica 3: valuta USD ne spada k izračunu v EUR: sprememba z dne 05.03.2011 je v EUR"},
        {{"--kind", "default", "--from", "1.1.2006", "--to", "1.1.2012", "--amount", "10", "--currency", "SIT", "--debt-changes", tolars},
         "Datoteka sprememb dolga, vrstica 2: valuta EUR ne spada k izračunu v SIT: sprememba z dne 01.03.2006 je v SIT"},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", notText},
         "Datoteka sprememb dolga, vrstica 2: bajt 0x90 ni znak ne v UTF-8 ne v kodni strani 1250"},
        // numbers only as people write them, below the size the grids show
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "1e5"}, "Neveljavno število za --amount: 1e5"},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "nan"}, "Neveljavno število za --amount: nan"},
        {{"--kind", "contractual", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--rate", "1000000000000000"},
         "Neveljavno število za --rate: 1000000000000000"},
        // the engine stops: the shipped TOM ends in 2025
        {{"--kind", "contractual-revalued", "--from", "1.1.2030", "--to", "1.1.2031", "--amount", "10", "--rate", "5"},
         "Za podano časovno obdobje ni podatkov za TOM!"},
        // a rate below the limit that compounds to infinity over a century, and one that passes the limit without it
        // the window's limits hold here too: 13 digits before the comma, whole cents, 1 000 %
        {{"--kind", "contractual", "--from", "1.1.1900", "--to", "31.12.2020", "--amount", "999999999999999", "--rate", "5"},
         "Znesek je prevelik (največ 9.999.999.999.999,99). (--amount 999999999999999)"},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10,005"},
         "Znesek ima lahko največ dve decimalni mesti! (--amount 10,005)"},
        {{"--kind", "contractual", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--rate", "1000,5"},
         "Obrestna mera je prevelika! (--rate 1000,5)"},
        // one dot and three digits: both readings are named, whatever the option
        {{"--kind", "contractual", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--rate", "5.125"},
         "--rate 5.125: ali je mišljeno 5,125 ali 5125? Napišite 5,125 ali 5125."},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "12.500"},
         "--amount 12.500: ali je mišljeno 12,500 ali 12500? Napišite 12,500 ali 12500."},
        {{"--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "1.1.2001", "--amount", "10", "--rate", "5", "--share", "100.000"},
         "--share 100.000: ali je mišljeno 100,000 ali 100000? Napišite 100,000 ali 100000."},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", ambiguous},
         "Datoteka sprememb dolga, vrstica 2: 1.000: ali je mišljeno 1,000 ali 1000? Napišite 1,000 ali 1000."},
        {{"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", thirdDecimal},
         "Datoteka sprememb dolga, vrstica 2: znesek \"2,125\" ima več kot dve decimalni mesti"},
        {{"--kind", "contractual", "--from", "1.1.2000", "--to", "31.12.2019", "--amount", "1000", "--rate", "1000"},
         "Izračun ni mogoč: zneski bi dosegli 1.000.000.000.000.000 ali več (prevelik znesek ali obrestna mera za tako dolgo obdobje)."},
    };
    for (const auto& c : cases) {
        const auto r = runCli(calcArgs(c.args));
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    // ten years of the same rate stay below the limit: about 1 000 × 11^10 = 2,6 × 10^13
    const auto tenYears = runCli(calcArgs({"--kind", "contractual", "--from", "1.1.2000", "--to", "31.12.2009", "--amount", "1000", "--rate", "1000",
                                           "--format", "json"}));
    EXPECT_EQ(tenYears.status, 0) << tenYears.err;
    // 1.3.2001 is still within the R table's reach; the shipped R table is empty, so R rows
    // (invented figures) for the months of the request
    const auto rates = dir / "rates";
    std::filesystem::copy(std::string(OBRESTI_DATA) + "/rates", rates);
    std::ofstream(rates / "ROBREST.csv") << "ODDAT;DODAT;STOPNJA\n"
                                            "1999-12-01;1999-12-31;0.8\n2000-01-01;2000-06-30;0.6\n2000-07-01;2001-03-31;0.7\n";
    const auto ok = runCli({"calc", "--rates", rates.string(), "--kind", "contractual-revalued", "--from", "1.1.2000", "--to", "1.3.2001", "--amount", "10",
                            "--rate", "5", "--reval-kind", "1", "--format", "json"});
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(CalcCommand, JsonHasEveryFieldTheSummaryAndTheUncoveredStretches) {
    const auto r = runCli(calcArgs({"--kind", "default", "--from", "1.1.2005", "--to", "31.12.2007", "--amount", "1000000", "--currency", "SIT",
                                    "--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"rows\":[", 0), 0u) << r.out;
    for (const char* key : {"\"O_OD\":", "\"O_DO\":", "\"O_DNI\":", "\"O_VR\":", "\"O_MR\":", "\"O_GLAVNICA\":", "\"O_REVAL\":", "\"O_OSNOVA\":",
                            "\"O_REAL\":", "\"IND\":", "\"O_SIFRA\":", "\"O_Saldo\":", "\"O_Placila\":", "\"Opomba\":", "\"TotalBalance\":",
                            "\"TotalInterest\":", "\"TotalRevalInterest\":", "\"TotalDebtChanges\":", "\"PaidInterest\":", "\"AmountsInEur\":",
                            "\"GlobGlavnica\":", "\"GlobObresti\":", "\"GlobRObresti\":", "\"GlobPlacila\":", "\"ReportName\":\"IzpisZom\"",
                            "\"message\":null", "\"currency\":\"EUR\""})
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
    // the changeover row: 1 000 000 SIT / 239.64 in cents, written exactly
    EXPECT_NE(r.out.find("\"IND\":\"EUR\""), std::string::npos);
    EXPECT_NE(r.out.find("\"O_GLAVNICA\":4172.93,"), std::string::npos) << r.out;
    // ZOM does not cover 2005 and 2006: the result says it is incomplete, and where
    EXPECT_NE(r.out.find("\"complete\":false,\"incomplete\":[{\"table\":\"ZOBREST\",\"from\":\"2005-01-01\",\"to\":\"2006-12-31\"}]"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"warnings\":[{\"table\":\"ZOBREST\",\"from\":\"2005-01-01\",\"to\":\"2006-12-31\"}]"), std::string::npos) << r.out;
    EXPECT_EQ(r.err,
              "Opozorilo: tabela obrestnih mer ZOM ne pokriva obdobja od 01.01.2005 do 31.12.2006. Izračun za to obdobje ni zanesljiv.\n");
}

TEST(CalcCommand, ReadsRatesFromTheSharedDatabaseAndPrintsForPeople) {
    orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", OBRESTI_DATA}).status, 0);
    const auto csv = runCli({"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--shared",
                             (dir / "s").string(), "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "O_OD,O_DO,O_DNI,O_VR,O_MR,O_GLAVNICA,O_REVAL,O_OSNOVA,O_REAL,IND,O_SIFRA,O_Saldo,O_Placila,Opomba,currency");
    // linear, 9 % over 181 and 183 days of 365 (the last day is not counted): 44.630 + 45.123
    const auto table = runCli({"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--shared",
                               (dir / "s").string()});
    // the columns and captions of the window's grid for kind 1
    EXPECT_NE(table.out.find("\n\nOd          Do          Št.dni  Glavnica   ZOM  Zamudne obresti     Saldo  Opomba\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("01.01.2010  30.06.2010     181  1.000,00  9,00            44,63  1.044,63"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Obresti: 89,75 EUR"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Saldo: 1.089,75 EUR"), std::string::npos) << table.out;
}

// A change dated outside the period takes no part; the user is told which, and the rest is
// calculated as usual.
TEST(CalcCommand, NamesTheDebtChangesOutsideThePeriodAndCalculatesTheRest) {
    orv::test::TempDir dir;
    const auto file = (dir / "spremembe.csv").string();
    std::ofstream(file) << "Datum;Znesek;Dolg;Valuta;Opomba\n"
                           "1.3.2013;0;50;EUR;potem\n"
                           "1.3.2011;100;0;;med\n"
                           "31.12.2009;100;0;EUR;prej\n"
                           "1.3.2013;10;0;;spet potem\n";
    const std::string warning =
        "Opozorilo: spremembe dolga z datumom zunaj obdobja izračuna (od 01.01.2010 do 31.12.2012) niso upoštevane: 31.12.2009, 01.03.2013.\n";
    const std::vector<std::string> request{"--kind", "default", "--from", "1.1.2010", "--to", "31.12.2012", "--amount", "1000", "--debt-changes", file};

    auto args = request;
    args.insert(args.end(), {"--format", "json"});
    const auto json = runCli(calcArgs(args));
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, warning);
    EXPECT_NE(json.out.find("\"warnings\":[{\"debtChangeOutside\":\"2009-12-31\"},{\"debtChangeOutside\":\"2013-03-01\"}]"), std::string::npos)
        << json.out;
    // only the change inside the period is a row
    size_t changes = 0;
    for (size_t p = json.out.find("\"IND\":\"PLC\""); p != std::string::npos; p = json.out.find("\"IND\":\"PLC\"", p + 1)) ++changes;
    EXPECT_EQ(changes, 1u) << json.out;
    EXPECT_NE(json.out.find("\"O_OD\":\"2011-03-01\""), std::string::npos);

    const auto table = runCli(calcArgs(request));
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, warning);
}

TEST(CalcCommand, ReadsADebtChangeFileInCodePage1250AndWritesItsNotesAsUtf8) {
    orv::test::TempDir dir;
    const auto file = (dir / "spremembe.csv").string();
    std::ofstream(file, std::ios::binary) << "Datum;Znesek;Dolg;Valuta;Opomba\r\n1.3.2011;100;0;EUR;Pla\xE8ilo \x9Aole\r\n";
    const auto r = runCli(calcArgs({"--kind", "default", "--from", "1.1.2011", "--to", "31.12.2011", "--amount", "1000", "--debt-changes", file,
                                    "--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"Opomba\":\"Plačilo šole\""), std::string::npos) << r.out;
}

// Files read whole are measured first: beyond the limit each command refuses before it reads
// a byte or writes anything.
TEST(Commands, RefuseInputFilesBeyondTheLimitBeforeReadingThem) {
    namespace fs = std::filesystem;
    orv::test::TempDir dir;
    const auto big = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        fs::resize_file(p, orv::MaxInputFileBytes + 1);  // sparse: nothing is written
    };
    const fs::path changes = dir / "spremembe.csv";
    big(changes);
    const fs::path rates = dir / "rates";
    fs::copy(std::string(OBRESTI_DATA) + "/rates", rates);
    big(rates / "TOM.csv");
    const fs::path data = dir / "data";
    fs::copy(OBRESTI_DATA, data, fs::copy_options::recursive);
    big(data / "letters" / "IzpisZom.rtf");
    struct Case {
        std::vector<std::string> args;
        fs::path file;
    };
    const std::vector<Case> cases = {
        {calcArgs({"--kind", "default", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--debt-changes", changes.string()}), changes},
        {{"calc", "--rates", rates.string(), "--kind", "contractual-revalued", "--from", "1.1.2011", "--to", "1.1.2012", "--amount", "10", "--rate", "5"},
         rates / "TOM.csv"},
        {{"export-rates", "--rates", rates.string(), "--out", (dir / "out").string()}, rates / "TOM.csv"},
        {{"init", "--work", (dir / "w").string(), "--shared", (dir / "s").string(), "--data", data.string()}, data / "letters" / "IzpisZom.rtf"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, "Datoteka " + c.file.string() + " je večja od 50 MB; tako velikih vhodnih datotek program ne bere.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "s"));
}

namespace {
double jsonField(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    return std::stod(json.substr(at + key.size() + 3));
}
}  // namespace

// What is still owed, principal and interest apart: the shipped ZOM of 2010 is 9 % in both
// half-years. 1.1.-30.6.: 90*181/365 = 44.6301; a payment of 20 on 1.7. settles 20 of it;
// 1.7.-31.12. (the last day not counted): 90*183/365 = 45.1233. Unpaid 69.7534, principal 1000.
// In cents: the first half-year earns 44.63 and the second 45.12 on 1000. A payment of 20 leaves
// 69.75 unpaid. A payment of 100 settles the 44.63 and 55.37 of principal (944.63), which then earns
// 944.63 × 0.09 × 183 / 365 = 42.6248 -> 42.62; 987.25 owed in all.
TEST(CalcCommand, StatesWhatIsOwedInTheTableAndInJson) {
    orv::test::TempDir dir;
    struct Case {
        const char* payment;
        const char* line;
        double principal, unpaid, paid;
    };
    const Case cases[] = {
        {"20", "Odprta glavnica 1.000,00 EUR · Neplačane obresti 69,75 EUR · Plačane obresti 20,00 EUR · Skupaj za plačilo 1.069,75 EUR",
         1000, 69.75, 20},
        {"100", "Odprta glavnica 944,63 EUR · Neplačane obresti 42,62 EUR · Plačane obresti 44,63 EUR · Skupaj za plačilo 987,25 EUR",
         944.63, 42.62, 44.63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payment);
        const auto file = (dir / (std::string(c.payment) + ".csv")).string();
        std::ofstream(file) << "Datum;Znesek;Dolg;Valuta;Opomba\n1.7.2010;" << c.payment << ";0;;\n";
        const std::vector<std::string> args{"--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--debt-changes", file};
        const auto table = runCli(calcArgs(args));
        ASSERT_EQ(table.status, 0) << table.err;
        EXPECT_NE(table.out.find(std::string("\n") + c.line + "\n"), std::string::npos) << table.out;

        auto jsonArgs = args;
        jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
        const auto json = runCli(calcArgs(jsonArgs));
        ASSERT_EQ(json.status, 0) << json.err;
        const auto owed = json.out.substr(json.out.find("\"owed\":{"));
        EXPECT_NEAR(jsonField(owed, "principal"), c.principal, 1e-9);
        EXPECT_NEAR(jsonField(owed, "unpaidInterest"), c.unpaid, 1e-9);
        EXPECT_NEAR(jsonField(owed, "paidInterest"), c.paid, 1e-9);
        EXPECT_NEAR(jsonField(owed, "total"), c.principal + c.unpaid, 1e-9);
    }
}
