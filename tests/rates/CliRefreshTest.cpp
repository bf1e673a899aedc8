// obresti-cli refresh-rates as a scheduled job runs it: against the tests' HTTPS server with
// good, stale and malformed answers, from the office's server and from the ECB's data API,
// while another process has the rate tables open.
#include "../cli/CliRun.h"
#include "Peers.h"
#include "rates/RateExport.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <thread>

using namespace orv;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

class CliRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        // The installation without ZOM 2024-2025, which the ECB source must derive.
        fs::copy(fs::path(OBRESTI_SOURCE_DATA), data(), fs::copy_options::recursive);
        std::string zom, line;
        std::istringstream in(test::readBytes(data() / "rates" / "ZOBREST.csv"));
        while (std::getline(in, line))
            if (line.rfind("2024-", 0) != 0 && line.rfind("2025-", 0) != 0) zom += line + "\n";
        test::writeBytes(data() / "rates" / "ZOBREST.csv", zom);
        records::provisionInstallation(root / "Delovna", shared(), data());
        fs::create_directories(server());
        before_ = snapshot();
    }

    fs::path data() const { return root / "podatki"; }
    fs::path shared() const { return root / "Skupna"; }
    fs::path server() const { return root / "streznik"; }

    std::map<std::string, std::string> snapshot() const { return test::folderBytes(shared()); }
    std::map<std::string, double> zom() const {
        auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
        std::map<std::string, double> m;
        for (const auto& r : db->query("SELECT \"ODDAT\", \"DODAT\", \"STOPNJA\" FROM \"ZOBREST\"").rows)
            m[r[0].asDate()->toIso() + "/" + r[1].asDate()->toIso()] = r[2].asFloat();
        return m;
    }

    // What the office's server offers: the tables of `csvDir` as exported for it.
    void serveTablesOf(const fs::path& csvDir) {
        rates::exportRateTablesFromCsv(csvDir, server());
        test::writeBytes(server() / "OrvenaNovice.txt", "[Novice]\n");
        test::writeBytes(server() / "Verzija.txt", "[Verzija]\n");
    }

    // The installation names its rate source in obresti.ini beside the program, as an office
    // sets it up: the program is started through a link in that folder.
    fs::path programFor(const test::HttpsServer& srv, const std::string& moreIni = {}) const {
        const fs::path dir = root / "program";
        fs::create_directories(dir);
        if (!fs::exists(fs::symlink_status(dir / "obresti-cli"))) fs::create_symlink(OBRESTI_CLI, dir / "obresti-cli");
        test::writeBytes(dir / "obresti.ini", "[Osvezevanje]\nDownloadBaseUrl=" + srv.baseUrl() + "\nCaFile=" + (test::testCa() / "ca.pem").string() +
                                                  "\nEcbUrl=" + srv.baseUrl() + "ecb.csv?format=csvdata\n" + moreIni);
        return dir / "obresti-cli";
    }

    test::CliResult refresh(const test::HttpsServer& srv, const std::string& source, std::vector<std::string> extra = {},
                            const std::string& bsiTables = "Tabela=I2_92S.px\nOblika=csv") {
        // The publishers' tables on the test server, under the names of their answers' files.
        const std::string tables = "[SURS]\nApiBase=" + srv.baseUrl() + "\nTabela=H287S.px\n[BSI]\nApiBase=" + srv.baseUrl() +
                                   "\n" + bsiTables + "\n";
        std::vector<std::string> args{"refresh-rates", "--shared", shared().string(), "--work", (root / "Delovna").string(), "--source", source};
        args.insert(args.end(), extra.begin(), extra.end());
        // stdin is not a terminal here: nothing is asked, only --accept writes derived rows
        return test::runProgram(programFor(srv, tables).string(), args);
    }

    void expectNoDownloadsLeft() const { EXPECT_FALSE(fs::exists(shared() / "temp")); }

    test::TempDir root;
    std::map<std::string, std::string> before_;
};

TEST_F(CliRefresh, NewTablesFromTheServerReplaceTheOldWhileAnotherProcessHasThemOpen) {
    fs::copy(data() / "rates", root / "neu");
    std::string zobrest = test::readBytes(root / "neu" / "ZOBREST.csv");
    test::writeBytes(root / "neu" / "ZOBREST.csv", zobrest + "2027-01-01;2027-06-30;10.15\n");
    serveTablesOf(root / "neu");
    const size_t oldRows = zom().size();
    test::Process peer({RATES_PEER, "hold", shared().string(), (root / "sprozilec").string()});
    ASSERT_THAT(peer.readLine(), ::testing::StartsWith("ready " + std::to_string(oldRows) + " "));

    test::HttpsServer srv(server());
    const auto r = refresh(srv, "server");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("ZOBREST:\n  nova vrstica      2027-01-01; 2027-06-30; 10.15"));
    EXPECT_THAT(r.out, HasSubstr("Zadnjič osveženo: "));
    EXPECT_EQ(zom().size(), oldRows + 1);
    expectNoDownloadsLeft();

    test::writeBytes(root / "sprozilec", "");
    EXPECT_THAT(peer.readLine(), ::testing::StartsWith("still " + std::to_string(oldRows) + " "));
    EXPECT_EQ(peer.readLine(), "wrote");
    EXPECT_THAT(peer.readLine(), ::testing::StartsWith("after " + std::to_string(oldRows + 1) + " "));
    EXPECT_EQ(peer.wait(), 0);
}

TEST_F(CliRefresh, ServerTablesNoNewerThanOursReplaceNothing) {
    // The same tables, and tables that lack rows the office has: both are nothing new, and the
    // office's rows stay.
    serveTablesOf(data() / "rates");
    {
        test::HttpsServer srv(server());
        const auto r = refresh(srv, "server");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_THAT(r.out, HasSubstr("Ni novih obrestnih mer"));
        EXPECT_THAT(r.out, HasSubstr("Zadnjič osveženo: ")) << "the rates are known to be current";
    }
    fs::copy(data() / "rates", root / "staro");
    std::string zobrest = test::readBytes(root / "staro" / "ZOBREST.csv");
    zobrest.resize(zobrest.rfind("2026-07-01"));
    test::writeBytes(root / "staro" / "ZOBREST.csv", zobrest);
    serveTablesOf(root / "staro");
    {
        test::HttpsServer srv(server());
        const auto r = refresh(srv, "server");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_THAT(r.out, HasSubstr("Ni novih obrestnih mer: skupna baza ima vse vrstice strežnika."));
        EXPECT_THAT(r.out, HasSubstr("ostanejo:\n  ZOBREST 01.07.2026 – 31.12.2026\n"));
        EXPECT_THAT(r.out, HasSubstr("Zadnjič osveženo")) << "every rate of the server is in place";
    }
    EXPECT_EQ(snapshot(), before_);
    expectNoDownloadsLeft();
}

TEST_F(CliRefresh, NewServerTablesKeepTheRowsOnlyTheOfficeHas) {
    // The office has the second half of 2026 (accepted from elsewhere); the server's table lacks
    // it and brings the first half of 2027 and a corrected first half of 2026.
    fs::copy(data() / "rates", root / "neu");
    std::string zobrest = test::readBytes(root / "neu" / "ZOBREST.csv");
    zobrest.resize(zobrest.rfind("2026-01-01"));
    test::writeBytes(root / "neu" / "ZOBREST.csv", zobrest + "2026-01-01;2026-06-30;10.25\n2027-01-01;2027-06-30;10.15\n");
    serveTablesOf(root / "neu");
    const auto before = zom();

    test::HttpsServer srv(server());
    const auto r = refresh(srv, "server");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("nova vrstica      2027-01-01; 2027-06-30; 10.15"));
    EXPECT_THAT(r.out, HasSubstr("ostanejo:\n  ZOBREST 01.07.2026 – 31.12.2026\n"));
    const auto after = zom();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_DOUBLE_EQ(after.at("2026-07-01/2026-12-31"), 10.40);  // kept
    EXPECT_DOUBLE_EQ(after.at("2026-01-01/2026-06-30"), 10.25);  // the server's correction
    EXPECT_DOUBLE_EQ(after.at("2027-01-01/2027-06-30"), 10.15);
    expectNoDownloadsLeft();
}

TEST_F(CliRefresh, AMalformedServerTableIsRefusedAndTheTablesStayUntouched) {
    serveTablesOf(data() / "rates");
    test::writeBytes(server() / "Zobrest.dat", std::string(5000, 'x'));
    test::HttpsServer srv(server());
    const auto r = refresh(srv, "server");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, ::testing::StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "Zobrest.dat : "));
    EXPECT_THAT(r.err, HasSubstr("niso bile zamenjane"));
    EXPECT_EQ(snapshot(), before_);
    expectNoDownloadsLeft();
}

TEST_F(CliRefresh, TheEcbRateGivesTheMissingHalfYearsOnlyOnceAccepted) {
    fs::copy_file(fs::path(RATES_TEST_DATA) / "ecb-glavne-operacije.csv", server() / "ecb.csv");
    test::Process peer({RATES_PEER, "hold", shared().string(), (root / "sprozilec").string()});
    ASSERT_THAT(peer.readLine(), ::testing::StartsWith("ready "));
    test::HttpsServer srv(server());

    // Shown, marked as derived, and not written without the user's yes.
    const auto shown = refresh(srv, "ecb");
    EXPECT_EQ(shown.status, 1) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("Izpeljane vrstice ZOM"));
    EXPECT_THAT(shown.out, HasSubstr("01.01.2024 – 30.06.2024: 12,50 % (izpeljano: ECB 4,50 % od 20.09.2023 + 8 odstotnih točk)"));
    EXPECT_THAT(shown.out, HasSubstr("niso zapisane"));
    EXPECT_EQ(snapshot(), before_);

    const auto accepted = refresh(srv, "ecb", {"--accept"});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    const auto rows = zom();
    // The published values of these half-years; the cut of 12.06.2024 decides the second half only.
    const std::map<std::string, double> expected{{"2024-01-01/2024-06-30", 12.5}, {"2024-07-01/2024-12-31", 12.25},
                                                 {"2025-01-01/2025-06-30", 11.15}, {"2025-07-01/2025-12-31", 10.15}};
    for (const auto& [period, rate] : expected) {
        ASSERT_TRUE(rows.count(period)) << period;
        EXPECT_DOUBLE_EQ(rows.at(period), rate) << period;
    }
    // Every other row is as it was (2026 stays at the table's own values).
    auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
    EXPECT_DOUBLE_EQ(rows.at("2026-07-01/2026-12-31"), 10.4);
    for (const auto& [period, rate] : rows)
        if (!expected.count(period)) {
            EXPECT_TRUE(period < "2024" || period > "2026") << period << " was added";
        }

    // Asked again, nothing is missing.
    const auto again = refresh(srv, "ecb", {"--accept"});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_THAT(again.out, HasSubstr("Ni novih polletij ZOM"));

    // The other workstation sees the rows in the table it has open.
    test::writeBytes(root / "sprozilec", "");
    EXPECT_THAT(peer.readLine(), ::testing::StartsWith("still " + std::to_string(rows.size()) + " "));
    EXPECT_EQ(peer.readLine(), "wrote");
    peer.readLine();
    EXPECT_EQ(peer.wait(), 0);
    expectNoDownloadsLeft();
}

// The answers of the two publishers' PxWeb tables as recorded: metadata for the GET, data for the POST.
void servePublishers(const fs::path& server) {
    const fs::path answers = fs::path(RATES_TEST_DATA) / "official";
    fs::copy_file(answers / "surs-H287S-metapodatki.json", server / "H287S.px");
    fs::copy_file(answers / "surs-H287S.json", server / "H287S.px.post");
    fs::copy_file(answers / "bsi-I2_92S-metapodatki.json", server / "I2_92S.px");
    fs::copy_file(answers / "bsi-I2_92S.csv", server / "I2_92S.px.post");
}

TEST_F(CliRefresh, ThePublishersGiveTheMissingMonthsMarkedWithTheirSourceOnlyOnceAccepted) {
    servePublishers(server());
    test::HttpsServer srv(server());
    struct Case {
        const char* source;
        const char* shownRow;  // a row as it is shown
        const char* added;
        const char* posted;    // in the query the server got
    };
    const Case cases[] = {
        {"surs", "TOM 01.12.2011 – 31.12.2011: 0,10 % mesečno, 1,18 % letno (SURS)", "so dodane vrstice: 230.", "\"code\":\"MERITVE\""},
        // after the Office's months: the archive's TOM of 2003-2006 agree and are not offered again
        {"bsi", "ZOM 05.08.1995 – 31.08.1995: 35,79 % (Banka Slovenije; izpeljano: letna TOM 17,79 % + 1,8 × eskontna stopnja 10,00 % (ZPOMZO, UL RS 45/1995))", "so dodane vrstice: 334.", "\"code\":\"Postavke\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto before = snapshot();
        const auto shown = refresh(srv, c.source);
        EXPECT_EQ(shown.status, 1) << shown.err;
        EXPECT_THAT(shown.out, HasSubstr(c.shownRow));
        EXPECT_THAT(shown.out, HasSubstr("niso zapisane"));
        EXPECT_THAT(shown.out, Not(HasSubstr("Opozorilo")));  // nothing shipped differs
        EXPECT_EQ(snapshot(), before);
        expectNoDownloadsLeft();

        const auto accepted = refresh(srv, c.source, {"--accept"});
        EXPECT_EQ(accepted.status, 0) << accepted.err;
        EXPECT_THAT(accepted.out, HasSubstr(c.added));
        const auto again = refresh(srv, c.source, {"--accept"});
        EXPECT_EQ(again.status, 1) << again.err;
        EXPECT_THAT(again.out, HasSubstr("Ni novih vrstic"));
        bool posted = false;
        for (const auto& line : srv.lines()) posted = posted || (line.rfind("POST ", 0) == 0 && line.find(c.posted) != std::string::npos);
        EXPECT_TRUE(posted);
    }
    // derived rows are shown as derived
    const auto bsiRows = [&] {
        auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
        return db->scalarInt("SELECT count(*) FROM \"ZOBREST\" WHERE \"ODDAT\" < '2007-01-01'");
    }();
    EXPECT_EQ(bsiRows, 140);  // the window's two, 137 months and June 2003 in two parts
}

// The archive split over two tables (Tabela=A.px;B.px), each fetched from the server: the same
// rows as from the one table.
TEST_F(CliRefresh, TheArchiveFromTwoTablesOnTheServerGivesTheRowsOfOne) {
    servePublishers(server());
    const fs::path answers = fs::path(RATES_TEST_DATA) / "official";
    for (const char* part : {"bsi-del-tom-r", "bsi-del-zom"}) {
        fs::copy_file(answers / (std::string(part) + "-metapodatki.json"), server() / (std::string(part) + ".px"));
        fs::copy_file(answers / (std::string(part) + ".json"), server() / (std::string(part) + ".px.post"));
    }
    test::HttpsServer srv(server());
    const fs::path untouched = root / "SkupnaPrej";
    fs::copy(shared(), untouched, fs::copy_options::recursive);
    const auto shownRows = [](const std::string& out) {
        std::vector<std::string> rows;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("  ", 0) == 0) rows.push_back(line);
        return rows;
    };
    const auto two = refresh(srv, "bsi", {"--accept"}, "Tabela=bsi-del-tom-r.px;bsi-del-zom.px\nOblika=json-stat");
    EXPECT_EQ(two.status, 0) << two.err << two.out;
    const auto twoZom = zom();
    fs::remove_all(shared());
    fs::copy(untouched, shared(), fs::copy_options::recursive);
    const auto one = refresh(srv, "bsi", {"--accept"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_FALSE(shownRows(one.out).empty());
    EXPECT_EQ(shownRows(two.out), shownRows(one.out));
    EXPECT_EQ(twoZom, zom());
    bool bothPosted[2] = {false, false};
    for (const auto& line : srv.lines()) {
        bothPosted[0] = bothPosted[0] || (line.rfind("POST ", 0) == 0 && line.find("bsi-del-tom-r.px") != std::string::npos);
        bothPosted[1] = bothPosted[1] || (line.rfind("POST ", 0) == 0 && line.find("bsi-del-zom.px") != std::string::npos);
    }
    EXPECT_TRUE(bothPosted[0] && bothPosted[1]);
}

// A calculation's rows by period and kind → the figures of the row (days, rates, base, interest),
// without the running balance; and the stretches it reports as not covered.
struct CalcFigures {
    std::map<std::string, std::string> rows;
    std::vector<std::pair<std::string, std::string>> holes;  // ISO from, to
    std::string csv;
};

CalcFigures calcFigures(const fs::path& shared, const std::vector<std::string>& request) {
    CalcFigures f;
    std::vector<std::string> args{"calc", "--shared", shared.string(), "--format", "csv"};
    args.insert(args.end(), request.begin(), request.end());
    const auto r = test::runCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    f.csv = r.out;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);  // header: O_OD,O_DO,O_DNI,O_VR,O_MR,O_GLAVNICA,O_REVAL,O_OSNOVA,O_REAL,IND,O_SIFRA,O_Saldo,…
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cs(line);
        for (std::string c; std::getline(cs, c, ',');) cells.push_back(c);
        if (cells.size() < 12) continue;
        f.rows[cells[0] + "/" + cells[1] + "/" + cells[9]] = cells[2] + " " + cells[3] + " " + cells[4] + " " + cells[7] + " " + cells[8];
    }
    // the stretches the tables do not cover, from the warnings on standard error
    std::istringstream err(r.err);
    while (std::getline(err, line)) {
        const auto at = line.find(" ne pokriva obdobja od ");
        if (at == std::string::npos) continue;
        const auto iso = [](const std::string& d) { return d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2); };
        f.holes.emplace_back(iso(line.substr(at + 23, 10)), iso(line.substr(at + 23 + 14, 10)));
    }
    return f;
}

// calc over 1995-2026 before and after the publishers' months are accepted: a row the tables
// already had keeps its rate, every new or changed row lies in a stretch reported as uncovered
// before, and only the stretches no source fills are still reported.
TEST_F(CliRefresh, CalcOver1995To2026ChangesOnlyWhereTheAcceptedRowsFilledHoles) {
    servePublishers(server());
    const std::vector<std::vector<std::string>> requests{
        {"--kind", "default", "--from", "1.1.1995", "--to", "31.12.2026", "--amount", "1000"},
        {"--kind", "default-revalued", "--from", "1.1.1995", "--to", "31.12.2026", "--amount", "1000"},
        {"--kind", "contractual-revalued", "--from", "1.1.1995", "--to", "31.12.2026", "--amount", "1000", "--rate", "5"},
    };
    std::vector<CalcFigures> before;
    for (const auto& r : requests) before.push_back(calcFigures(shared(), r));
    {
        test::HttpsServer srv(server());
        ASSERT_EQ(refresh(srv, "surs", {"--accept"}).status, 0);
        ASSERT_EQ(refresh(srv, "bsi", {"--accept"}).status, 0);
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i][1]);
        const CalcFigures after = calcFigures(shared(), requests[i]);
        ASSERT_FALSE(before[i].holes.empty());
        // a hole, and a row that ran over one (the engine carries a rate across a hole) is split once it is filled
        auto overlapsAny = [](const std::string& key, const std::vector<std::pair<std::string, std::string>>& spans) {
            const std::string from = key.substr(0, 10), to = key.substr(11, 10);
            for (const auto& [a, b] : spans)
                if (!(to < a || from > b)) return true;
            return false;
        };
        std::vector<std::pair<std::string, std::string>> affected = before[i].holes;
        for (const auto& [key, figures] : before[i].rows)
            if (overlapsAny(key, before[i].holes)) affected.emplace_back(key.substr(0, 10), key.substr(11, 10));
        auto inHoleBefore = [&](const std::string& key) { return overlapsAny(key, affected); };
        size_t changed = 0;
        for (const auto& [key, figures] : after.rows) {
            const auto was = before[i].rows.find(key);
            if (was != before[i].rows.end() && was->second == figures) continue;
            ++changed;
            if (requests[i][1] == "default") EXPECT_TRUE(inHoleBefore(key)) << key << ": " << figures;
            else if (!inHoleBefore(key)) {
                // revalued kinds: the principal carries the filled months forward, the rate of a row stays
                ASSERT_NE(was, before[i].rows.end()) << key;
                auto rates = [](const std::string& f) { return f.substr(0, f.find(' ', f.find(' ', f.find(' ') + 1) + 1)); };
                EXPECT_EQ(rates(figures), rates(was->second)) << key;
            }
        }
        EXPECT_GT(changed, 0u) << after.csv;
        for (const auto& [key, figures] : before[i].rows)
            if (!inHoleBefore(key) && requests[i][1] == "default") EXPECT_EQ(after.rows.count(key), 1u) << key;
        // what is still uncovered: ZOM 2024-2025 (taken out of this installation), TOM after March 2026
        for (const auto& [a, b] : after.holes) {
            const bool known = (a >= "2024-01-01" && b <= "2025-12-31") || a >= "2026-04-01";
            EXPECT_TRUE(known) << a << " – " << b;
        }
        EXPECT_LT(after.holes.size(), before[i].holes.size());
    }
}

TEST_F(CliRefresh, ABrokenPublisherAnswerIsRefusedAndTheTablesStayUntouched) {
    servePublishers(server());
    std::string cut = test::readBytes(server() / "H287S.px.post");
    test::writeBytes(server() / "H287S.px.post", cut.substr(0, cut.size() / 3));
    fs::remove(server() / "I2_92S.px");  // the archive's table is not there (404)
    test::HttpsServer srv(server());
    const auto surs = refresh(srv, "surs", {"--accept"});
    EXPECT_EQ(surs.status, 2) << surs.out;
    EXPECT_THAT(surs.err, ::testing::StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "H287S.px : podatki tabele"));
    EXPECT_THAT(surs.err, HasSubstr("niso bile spremenjene"));
    const auto bsi = refresh(srv, "bsi", {"--accept"});
    EXPECT_EQ(bsi.status, 2) << bsi.out;
    EXPECT_THAT(bsi.err, HasSubstr(srv.baseUrl() + "I2_92S.px"));
    EXPECT_THAT(bsi.err, HasSubstr("404"));
    const auto unknown = refresh(srv, "bsl");
    EXPECT_EQ(unknown.status, 2) << unknown.err;
    EXPECT_EQ(snapshot(), before_);
    expectNoDownloadsLeft();
}

TEST_F(CliRefresh, TheEnvironmentDoesNotChangeTheRateSource) {
    // Only obresti.ini names the server: a variable in a user's environment is no way to swap it.
    serveTablesOf(data() / "rates");
    test::HttpsServer srv(server());
    const fs::path program = programFor(srv);
    test::writeBytes(program.parent_path() / "obresti.ini", "[Osvezevanje]\n");
    const auto r = test::runProgram("/usr/bin/env", {"OBRESTI_DOWNLOAD_BASE_URL=" + srv.baseUrl(), "OBRESTI_DOWNLOAD_CA_FILE=" + (test::testCa() / "ca.pem").string(),
                                                     program.string(), "refresh-rates", "--shared", shared().string(), "--work", (root / "Delovna").string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_THAT(r.err, HasSubstr("naslov strežnika ni nastavljen (DownloadBaseUrl v razdelku [Osvezevanje] datoteke obresti.ini)"));
    EXPECT_EQ(snapshot(), before_);
}

// Two workstations refreshing the same shared folder at the same moment: whichever order their
// downloads, checks and installs take, every table holds the whole old set or the whole new
// one, never an empty or a torn table, and neither leaves its download behind.
TEST_F(CliRefresh, TwoRefreshesAtOnceLeaveTheWholeOldOrTheWholeNewSet) {
    fs::copy(data() / "rates", root / "neu");
    auto append = [&](const char* file, const std::string& line) {
        test::writeBytes(root / "neu" / file, test::readBytes(root / "neu" / file) + line);
    };
    append("ZOBREST.csv", "2027-01-01;2027-06-30;10.15\n");
    append("TOM.csv", "2027-01-01;2027-01-31;0.2;2.4\n");
    append("ROBREST.csv", "1992-03-28;1992-03-31;20.1\n");
    serveTablesOf(root / "neu");
    const std::vector<std::string> tables{"ZOBREST", "TOM", "ROBREST"};
    auto counts = [&] {
        auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
        std::vector<long long> n;
        for (const auto& t : tables) n.push_back(db->tableExists(t) ? db->scalarInt("SELECT count(*) FROM \"" + t + "\".\"" + t + "\"") : -1);
        return n;
    };
    const auto oldCounts = counts();
    const std::vector<long long> newCounts{oldCounts[0] + 1, oldCounts[1] + 1, oldCounts[2] + 1};
    std::map<std::string, std::string> oldFiles;
    for (const char* f : {"Zobrest.dat", "TOM.dat", "Robrest.dat"}) oldFiles[f] = test::readBytes(store::findFileNoCase(shared(), f));

    for (int trial = 0; trial < 20; ++trial) {
        for (const auto& [f, bytes] : oldFiles) test::writeBytes(store::findFileNoCase(shared(), f), bytes);
        test::HttpsServer srv(server());
        programFor(srv);
        test::CliResult a, b;
        std::thread other([&] { b = refresh(srv, "server"); });
        a = refresh(srv, "server");
        other.join();
        SCOPED_TRACE("trial " + std::to_string(trial) + "\nA: " + a.out + a.err + "\nB: " + b.out + b.err);
        // One of them installs the new set; the other finds it in place (or, had it come first, installs it).
        EXPECT_TRUE((a.status == 0 || a.status == 1) && (b.status == 0 || b.status == 1));
        EXPECT_TRUE(a.status == 0 || b.status == 0);
        EXPECT_EQ(counts(), newCounts);
        const auto v = test::runCli({"verify", "--shared", shared().string(), "--work", (root / "Delovna").string()});
        EXPECT_EQ(v.status, 0) << v.out << v.err;
        expectNoDownloadsLeft();
    }
}

// What the server sends with no rows where the office has rates, or as an empty file, is never
// put in place: it would take the rates away from every workstation.
TEST_F(CliRefresh, AnEmptyServerTableIsNeverInstalled) {
    serveTablesOf(data() / "rates");
    fs::create_directories(root / "prazno");
    test::writeBytes(root / "prazno" / "ZOBREST.csv", "ODDAT;DODAT;STOPNJA\n");
    for (const char* t : {"TOM", "ROBREST"}) fs::copy_file(data() / "rates" / (std::string(t) + ".csv"), root / "prazno" / (std::string(t) + ".csv"));
    rates::exportRateTablesFromCsv(root / "prazno", root / "prazno-dat");
    for (const std::string& served : {std::string(), test::readBytes(store::findFileNoCase(root / "prazno-dat", "Zobrest.dat"))}) {
        test::writeBytes(store::findFileNoCase(server(), "Zobrest.dat"), served);
        test::HttpsServer srv(server());
        const auto r = refresh(srv, "server");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_THAT(r.err, HasSubstr("Zobrest.dat : prenesena tabela ZOBREST n"));
        EXPECT_THAT(r.err, HasSubstr("niso bile zamenjane"));
        EXPECT_EQ(snapshot(), before_);
        expectNoDownloadsLeft();
    }
}

TEST_F(CliRefresh, AMalformedEcbResponseIsRefusedAndTheTablesStayUntouched) {
    std::string bad = test::readBytes(fs::path(RATES_TEST_DATA) / "ecb-glavne-operacije.csv");
    bad.replace(bad.find(",2.15,"), 6, ",2,15,");  // a decimal comma splits the value: one field too many
    test::writeBytes(server() / "ecb.csv", bad);
    test::HttpsServer srv(server());
    const auto r = refresh(srv, "ecb", {"--accept"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, ::testing::StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "ecb.csv?format=csvdata : "));
    EXPECT_THAT(r.err, HasSubstr("SDMX CSV"));
    EXPECT_THAT(r.err, HasSubstr("polj namesto"));
    EXPECT_EQ(snapshot(), before_);
    expectNoDownloadsLeft();
}

}  // namespace
