// The command line as an office's tool: help on every command, what calc prints around its
// table, the rate tables a calculation needs, and batch against calc claim by claim.
#include "CliRun.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using orv::test::runCli;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// Passed as --rates wherever the real tables are wanted. The refresh time and the coverage
// warnings expected below depend on the CSV files in this directory.
const std::string kRates = std::string(OBRESTI_DATA) + "/rates";

// Takes the command names from the general help itself, so a newly listed command falls under the
// per-command checks without an edit here. Reading stops at the first line not indented by two
// spaces, which ends the list.
std::vector<std::string> commandsListed() {
    const auto r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> names;
    // The 7 skips the heading "Ukazi:" and its newline, so the first line read is already a
    // command. From "  calc ..." the loop keeps the text between column 2 and the next space:
    // found at 6, length 6 - 2 = 4, "calc".
    std::istringstream in(r.out.substr(r.out.find("Ukazi:\n") + 7));
    std::string line;
    while (std::getline(in, line) && line.rfind("  ", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

TEST(Tool, EveryCommandExplainsItsUsageEveryOptionAndAnExample) {
    const auto names = commandsListed();
    // This fixed list keeps the loop below from passing on nothing: were the help to list no
    // commands, that loop would check none.
    for (const char* expected : {"init", "info", "export-rates", "refresh-rates", "plan", "calc", "batch", "verify", "repair", "partners"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // Goes over the names found, not the expected ones, so the help text and the commands it lists
    // are held to each other.
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto r = runCli({name, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_THAT(r.out, StartsWith("Uporaba: obresti-cli " + name));
        EXPECT_THAT(r.out, HasSubstr("Primer:\n  obresti-cli " + name));
        // every option of the usage has its own line under "Možnosti:"
        const std::string usage = r.out.substr(0, r.out.find("\nMožnosti:"));
        // The cut starts at the newline before the heading. The usage part above therefore holds
        // only what precedes the option list, and an option missing from the list can't be matched
        // by its own mention in the usage.
        const std::string options = r.out.substr(r.out.find("\nMožnosti:"));
        const std::regex option("--[a-z0-9-]+");
        // The iterator keeps pointers into usage and to the regex, so both must be named variables
        // that outlive the loop. A default-constructed iterator marks the end.
        for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
            EXPECT_THAT(options, HasSubstr("\n  " + it->str())) << it->str();
    }
    // a wrong option names the command's usage and where the help is
    const auto wrong = runCli({"calc", "--amuont", "5"});
    // Status 2 means a usage error, the same status VerifyRepairTest.cpp expects for one.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_THAT(wrong.err, StartsWith("Neznana možnost: --amuont\nUporaba: obresti-cli calc "));
    EXPECT_THAT(wrong.err, HasSubstr("Več: obresti-cli calc --help"));
}

TEST(Tool, TheTableStartsWithTheRequestAndEndsWithTheCoverageWarnings) {
    // No currency, method or day count is given, so the heading must show the defaults: EUR,
    // linear, and 365 or 366 by year.
    const auto r = runCli({"calc", "--kind", "default", "--from", "1.7.2006", "--to", "31.12.2007", "--amount", "1000", "--rates", kRates});
    ASSERT_EQ(r.status, 0) << r.err;
    // The match is one unbroken prefix, so the order of the heading lines, the blank line after
    // them and the first column title "Od " are all fixed. Dates typed as 1.7.2006 come back
    // padded as 01.07.2006, and the rates directory is shown as an absolute path.
    EXPECT_THAT(r.out, StartsWith("Izračun: Zamudne obresti brez revalorizacije\n"
                                  "Obdobje: od 01.07.2006 do 31.12.2007\n"
                                  "Znesek: 1.000,00 EUR\n"
                                  "Način obrestovanja: linearno\n"
                                  "Dni v letu: dejansko (365 ali 366 po letih)\n"
                                  "Obrestne mere: datoteke CSV v " + fs::absolute(kRates).string() +
                                  " (ZOM); zadnjič osveženo: 16.12.2026 00:00:00\n\nOd "));
    const std::string warning = "Opozorilo: tabela obrestnih mer ZOM ne pokriva obdobja od 01.07.2006 do 31.12.2006. Izračun za to obdobje ni zanesljiv.\n";
    // Compares exactly as many trailing bytes as the warning has, so nothing may be printed after
    // it, not even an empty line.
    EXPECT_EQ(r.out.substr(r.out.size() - warning.size()), warning);
    // Equality rather than a substring: the warning goes to both streams, and stderr carries
    // nothing else.
    EXPECT_EQ(r.err, warning);

    // Revalued contractual interest adds the agreed rate and the revalorisation line to the
    // heading. With no --method given its default is conformal, where the default interest above
    // came out linear.
    const auto contractual = runCli({"calc", "--kind", "contractual-revalued", "--from", "1.1.2022", "--to", "31.3.2022", "--amount", "100",
                                     "--rate", "5", "--share", "50", "--days-in-year", "360", "--rates", kRates});
    ASSERT_EQ(contractual.status, 0) << contractual.err;
    EXPECT_THAT(contractual.out, HasSubstr("Izračun: Pogodbene obresti z revalorizacijo\n"));
    EXPECT_THAT(contractual.out, HasSubstr("Znesek: 100,00 EUR\nNačin obrestovanja: konformno\nObrestna mera: 5,00 %\nDni v letu: 360\n"
                                           "Revalorizacija: R prejšnjega meseca do 4.8.1995, nato TOM, delež 50 %\n"));
}

// Tells apart three needs: contractual interest uses no table, default interest uses ZOM alone,
// and revalued contractual interest also needs TOM. The directory "le-zom" is given only
// ZOBREST.csv, and "nikjer" is never created, so a read of a table that isn't needed would show up
// as a failure.
TEST(Tool, ACalculationReadsOnlyTheRateTablesItsKindUses) {
    orv::test::TempDir dir;
    fs::create_directories(dir / "le-zom");
    fs::copy_file(kRates + "/ZOBREST.csv", dir / "le-zom" / "ZOBREST.csv");
    const std::vector<std::string> contractual{"calc", "--kind", "contractual", "--from", "1.1.2020", "--to", "31.12.2020", "--amount", "100", "--rate", "5"};
    // "where" holds the options that locate the rates and "request" the calculation itself, so one
    // request can be run against different places.
    struct Case {
        const char* what;
        std::vector<std::string> where;
        std::vector<std::string> request;
        int status;
        std::string said;
    };
    // The third case succeeds although the directory has nothing but ZOBREST.csv, and then no
    // refresh time is known ("ni podatka"). The last one must name the missing file and its
    // directory and end with status 2.
    const std::vector<Case> cases{
        {"contractual, no shared database at all", {"--shared", (dir / "nikjer").string()}, contractual, 0,
         "Obrestne mere: niso potrebne (dogovorjena obrestna mera)\n"},
        {"contractual, an empty directory of rates", {"--rates", (dir / "nikjer").string()}, contractual, 0, "Obrestne mere: niso potrebne"},
        {"default interest with ZOM alone", {"--rates", (dir / "le-zom").string()},
         {"calc", "--kind", "default", "--from", "1.1.2020", "--to", "31.12.2020", "--amount", "100"}, 0, "(ZOM); zadnjič osveženo: ni podatka"},
        {"revalued contractual interest needs TOM", {"--rates", (dir / "le-zom").string()},
         {"calc", "--kind", "contractual-revalued", "--from", "1.1.1994", "--to", "31.12.1994", "--amount", "100", "--rate", "5"}, 2,
         "V mapi " + (dir / "le-zom").string() + " ni datoteke TOM.csv, ki jo ta izračun potrebuje.\n"},
    };
    for (const auto& c : cases) {
        // Works on a copy and appends the location after the request, because the command name has
        // to stay the first argument.
        auto args = c.request;
        args.insert(args.end(), c.where.begin(), c.where.end());
        const auto r = runCli(args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        // A refusal is looked for on stderr and a result on stdout, so the expected status also
        // chooses the stream.
        EXPECT_THAT(c.status ? r.err : r.out, HasSubstr(c.said)) << c.what;
    }
    // Checked after all the cases: a calculation that needs no rates must not create the directory
    // it was pointed at.
    EXPECT_FALSE(fs::exists(dir / "nikjer"));
}

// The JSON text of one object member: from "key": to its closing brace.
std::string member(const std::string& json, const std::string& key, size_t from = 0) {
    // The pattern includes the colon and the opening brace, so a key whose value is a string, a
    // number or an array isn't taken for an object.
    const size_t at = json.find("\"" + key + "\":{", from);
    if (at == std::string::npos) return {};
    // Ends at the first closing brace, so it suits only objects with no nested object and no brace
    // inside a string. For "owed":{"a":1} at position 0 the brace is at 13 and 14 characters are
    // returned.
    return json.substr(at, json.find('}', at) - at + 1);
}

// Runs the same claims twice, together through batch and one by one through calc, and compares the
// output. X1 stands between valid claims so that a refusal that ended the run would lose S1.
TEST(Tool, BatchGivesEachClaimWhatCalcGivesAndARefusedClaimStopsNoOther) {
    orv::test::TempDir dir;
    fs::create_directories(dir / "spremembe");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the program is started.
    std::ofstream(dir / "spremembe" / "placila.csv") << "Datum;Znesek;Dolg;Valuta;Opomba\n1.7.2024;300;0;;delno plačilo\n1.3.2025;200;1;;povečanje\n";
    // claims as calc's options; an empty field is calc's default
    struct Claim {
        const char* line;
        // Left empty for a claim that must be refused; the comparison loop below branches on that.
        std::vector<std::string> calc;  // the same claim for calc
    };
    // Z2 names its debt changes relative to the directory of the batch file, while its calc twin
    // gets the full path, so equal figures mean that both found the same file.
    const std::vector<Claim> claims{
        {"Z1;default;1.1.2024;31.12.2025;1.000,00;;;;;;;;", {"--kind", "default", "--from", "1.1.2024", "--to", "31.12.2025", "--amount", "1.000,00"}},
        {"Z2;default;2024-01-15;2025-06-30;5000;EUR;conformal;;;;;;spremembe/placila.csv",
         {"--kind", "default", "--from", "2024-01-15", "--to", "2025-06-30", "--amount", "5000", "--currency", "EUR", "--method", "conformal",
          "--debt-changes", (dir / "spremembe" / "placila.csv").string()}},
        {"P1;contractual;1.3.2020;31.12.2024;2500;USD;linear;7,5;360;;;;",
         {"--kind", "contractual", "--from", "1.3.2020", "--to", "31.12.2024", "--amount", "2500", "--currency", "USD", "--method", "linear", "--rate",
          "7,5", "--days-in-year", "360"}},
        {"X1;default;1.1.2024;31.12.2023;100;;;;;;;;", {}},  // refused: end before start
        {"S1;default;1.7.2006;31.12.2008;1000;SIT;;;;;;1;",
         {"--kind", "default", "--from", "1.7.2006", "--to", "31.12.2008", "--amount", "1000", "--currency", "SIT", "--stop-rule"}},
    };
    std::ofstream file(dir / "terjatve.csv");
    file << "id;kind;from;to;amount;currency;method;rate;days-in-year;share;reval-kind;stop-rule;debt-changes\n";
    for (const auto& c : claims) file << c.line << "\n";
    // Unlike the temporary streams, this one lives until the test ends, so it must be closed here;
    // otherwise the program could read a file whose last lines are still in the buffer.
    file.close();

    const auto json = runCli({"batch", (dir / "terjatve.csv").string(), "--format", "json", "--rates", kRates});
    ASSERT_EQ(json.status, 0) << json.err;
    // A refused claim is only counted on stderr; the batch as a whole still ends with status 0.
    EXPECT_EQ(json.err, "Zavrnjenih zahtevkov: 1 od 5.\n");
    // valid JSON, one object per claim, read by an independent reader
    const fs::path out = dir / "izhod.json";
    std::ofstream(out) << json.out;
    // The script prints the number of objects, their ids in order and the alphabetically first key
    // of each. That key must be "complete" for the refused X1 too, so its object has the same
    // leading key as the others.
    const auto check = orv::test::runProgram("/usr/bin/python3", {"-c",
        "import json,sys; a=json.load(open(sys.argv[1])); print(len(a), ' '.join(x['id'] for x in a), ' '.join(sorted(x.keys())[0] for x in a))",
        out.string()});
    EXPECT_EQ(check.out, "5 Z1 Z2 P1 X1 S1 complete complete complete complete complete\n") << check.err;

    const auto csv = runCli({"batch", (dir / "terjatve.csv").string(), "--format", "csv", "--rates", kRates});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> csvLines;
    std::istringstream in(csv.out);
    for (std::string l; std::getline(in, l);) csvLines.push_back(l);
    // One heading and one row per claim. It has to be an ASSERT, since the rows are indexed by i +
    // 1 below.
    ASSERT_EQ(csvLines.size(), claims.size() + 1);
    EXPECT_EQ(csvLines[0], "id,currency,TotalBalance,TotalInterest,TotalRevalInterest,TotalDebtChanges,PaidInterest,principal,unpaidInterest,"
                           "paidInterest,total,complete,warnings,message");

    size_t at = 0;
    for (size_t i = 0; i < claims.size(); ++i) {
        const auto& c = claims[i];
        SCOPED_TRACE(c.line);
        // Starting one past the previous hit moves on to the next claim. The first search from 1
        // loses nothing, because position 0 belongs to the array around the objects.
        at = json.out.find("{\"id\":", at + 1);
        // Relies on each object being written on a single line: the text up to the next newline is
        // the whole claim.
        const std::string object = json.out.substr(at, json.out.find("\n", at) - at);
        if (c.calc.empty()) {
            EXPECT_THAT(object, HasSubstr("\"message\":\"vrstica 5: Končni datum ne sme biti manjši od začetnega datuma!\""));
            // The refusal fills only the first and last of the 14 columns, hence 13 commas in a
            // row. The message holds no comma and so isn't quoted.
            EXPECT_EQ(csvLines[i + 1], "X1,,,,,,,,,,,,,vrstica 5: Končni datum ne sme biti manjši od začetnega datuma!");
            continue;
        }
        std::vector<std::string> args{"calc"};
        args.insert(args.end(), c.calc.begin(), c.calc.end());
        args.insert(args.end(), {"--rates", kRates, "--format", "json"});
        const auto single = runCli(args);
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(member(object, "owed"), member(single.out, "owed"));
        const std::string summary = member(single.out, "summary");
        // Batch may give fewer totals than calc but must give the same ones first. Dropping its
        // closing brace turns {"a":1} into {"a":1 which is a prefix of calc's {"a":1,"b":2}.
        EXPECT_THAT(summary, StartsWith(member(object, "summary").substr(0, member(object, "summary").size() - 1)));
        const std::string warnings = single.out.substr(single.out.find("\"warnings\":"));
        // Cuts calc's text after its last closing bracket, which leaves the whole warnings array
        // and drops what follows it.
        EXPECT_THAT(object, HasSubstr(warnings.substr(0, warnings.rfind(']') + 1)));
        // The first two characters are the id, as all ids here are two characters long.
        EXPECT_THAT(csvLines[i + 1], StartsWith(std::string(c.line).substr(0, 2) + ","));
    }
    // Row 5 is S1, which starts in July 2006, so the coverage warning must reach the CSV form as
    // well.
    EXPECT_THAT(csvLines[5], HasSubstr("ne pokriva obdobja od 01.07.2006 do 31.12.2006"));
}

// A wrong heading refuses the whole file, not single claims: status 2 and nothing on stdout. The
// message names the first unknown column, "od", and lists the heading that is accepted.
TEST(Tool, ABatchFileWithAnotherHeaderIsRefused) {
    orv::test::TempDir dir;
    std::ofstream(dir / "b.csv") << "id;kind;od;do\nA;default;1.1.2020;1.1.2021\n";
    const auto r = runCli({"batch", (dir / "b.csv").string(), "--rates", kRates});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("neznan stolpec \"od\"; glava je id;kind;from;to;amount;currency;method;rate;days-in-year;share;reval-kind;stop-rule;debt-changes"));
    EXPECT_EQ(r.out, "");
}

TEST(Tool, ABatchClaimWhoseTableIsMissingIsRefusedAndTheOthersUseWhatIsThere) {
    orv::test::TempDir dir;
    fs::create_directories(dir / "le-zom");
    fs::copy_file(kRates + "/ZOBREST.csv", dir / "le-zom" / "ZOBREST.csv");
    // B needs TOM, which isn't in the directory; C needs no table; A and D differ only in their id
    // and enclose the refused claim.
    std::ofstream(dir / "b.csv") << "id;kind;from;to;amount;currency;method;rate;days-in-year;share;reval-kind;stop-rule;debt-changes\n"
                                    "A;default;1.1.2020;31.12.2020;100;;;;;;;;\n"
                                    "B;contractual-revalued;1.1.2022;31.3.2022;100;;;5;;;;;\n"
                                    "C;contractual;1.1.2020;31.12.2020;100;;;5;;;;;\n"
                                    "D;default;1.1.2020;31.12.2020;100;;;;;;;;\n";
    const auto r = runCli({"batch", (dir / "b.csv").string(), "--format", "csv", "--rates", (dir / "le-zom").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    // the message holds a comma, so its cell is quoted
    EXPECT_EQ(lines[2], "B,,,,,,,,,,,,,\"vrstica 3: V mapi " + (dir / "le-zom").string() + " ni datoteke TOM.csv, ki jo ta izračun potrebuje.\"");
    // C left its currency empty and gets EUR. The next figure begins with 10, in keeping with 100
    // and a year's interest at 5 %.
    EXPECT_THAT(lines[3], StartsWith("C,EUR,10"));
    // Dropping the one-letter id leaves rows that must be identical, so the refusal of B may leave
    // nothing behind that changes a later claim.
    EXPECT_EQ(lines[1].substr(1), lines[4].substr(1)) << "the same claim gives the same figures after a refused one";
}

}  // namespace
