// obresti-cli refresh-rates --shared postgresql://… on the private cluster: each refresh run on
// a folder and on a server made from the same data, against the tests' HTTPS server, and the
// two compared: the same status, the same texts, and afterwards the same rows in the three
// rate tables. The download waits in a local folder of its own; the install lock is the
// server's, so that two refreshes at once never both install.
#include "../cli/CliRun.h"
#include "Peers.h"
#include "PgCluster.h"
#include "rates/RateExport.h"
#include "records/Installation.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace orv;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> RateTableNames{"ZOBREST", "TOM", "ROBREST"};

class CliServerRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        auto& cluster = test::processCluster();
        if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
        ASSERT_TRUE(cluster.available()) << cluster.reason();
        // The installation without ZOM 2024-2025, which the ECB source must derive.
        fs::copy(fs::path(OBRESTI_SOURCE_DATA), data(), fs::copy_options::recursive);
        std::string zom, line;
        std::istringstream in(test::readBytes(data() / "rates" / "ZOBREST.csv"));
        while (std::getline(in, line))
            if (line.rfind("2024-", 0) != 0 && line.rfind("2025-", 0) != 0) zom += line + "\n";
        test::writeBytes(data() / "rates" / "ZOBREST.csv", zom);
        fs::create_directories(server());
        fs::create_directories(temp());
        makeBoth();
    }

    fs::path data() const { return root / "podatki"; }
    fs::path folder() const { return root / "Skupna"; }
    fs::path server() const { return root / "streznik"; }
    fs::path temp() const { return root / "tmp"; }

    // A fresh folder and a fresh server database, both installed from data().
    void makeBoth() {
        fs::remove_all(folder());
        fs::remove_all(root / "Delovna");
        records::provisionInstallation(root / "Delovna", folder(), data());
        static int n = 0;
        const std::string name = "osvezitev_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
        store::ServerDatabase::connect(test::processCluster().address())->exec("CREATE DATABASE " + name);
        address = "postgresql://obresti@/" + name + "?host=" + test::processCluster().directory().string();
        const auto init = test::runCli({"init", "--work", (root / "DelovnaS" / name).string(), "--shared", address, "--data", data().string()});
        ASSERT_EQ(init.status, 0) << init.err;
        ASSERT_EQ(rows(true), rows(false)) << "both start from the same rates";
    }

    // Every row of the three rate tables, as text, in order of their fields.
    std::vector<std::string> rows(bool onServer) const {
        auto db = onServer ? store::Database::openServer(address) : store::Database::open(folder(), store::DatabaseKind::Shared);
        std::vector<std::string> all;
        for (const auto& t : RateTableNames)
            for (const auto& r : db->orderedRows(t, {}, {}).rows) {
                std::string s = t;
                for (const auto& v : r) s += "; " + v.asText();
                all.push_back(s);
            }
        std::sort(all.begin(), all.end());
        return all;
    }

    void serveTablesOf(const fs::path& csvDir) {
        rates::exportRateTablesFromCsv(csvDir, server());
        test::writeBytes(server() / "OrvenaNovice.txt", "[Novice]\n");
        test::writeBytes(server() / "Verzija.txt", "[Verzija]\n");
    }
    // The installation's rate tables with `change` made to the text of ZOBREST.csv, served.
    void serveZom(const std::function<std::string(std::string)>& change) {
        const fs::path dir = root / ("tabele" + std::to_string(++served_));
        fs::copy(data() / "rates", dir);
        test::writeBytes(dir / "ZOBREST.csv", change(test::readBytes(dir / "ZOBREST.csv")));
        serveTablesOf(dir);
    }

    fs::path programFor(const test::HttpsServer& srv) const {
        const fs::path dir = root / "program";
        fs::create_directories(dir);
        if (!fs::exists(fs::symlink_status(dir / "obresti-cli"))) fs::create_symlink(OBRESTI_CLI, dir / "obresti-cli");
        test::writeBytes(dir / "obresti.ini", "[Osvezevanje]\nDownloadBaseUrl=" + srv.baseUrl() + "\nCaFile=" + (test::testCa() / "ca.pem").string() +
                                                  "\nEcbUrl=" + srv.baseUrl() + "ecb.csv?format=csvdata\n[SURS]\nApiBase=" + srv.baseUrl() +
                                                  "\nTabela=H287S.px\n[BSI]\nApiBase=" + srv.baseUrl() + "\nTabela=I2_92S.px\nOblika=csv\n");
        return dir / "obresti-cli";
    }

    // The refresh with its temporary folder in temp(), onto the server or the folder.
    test::CliResult refresh(const test::HttpsServer& srv, bool onServer, const std::string& source, std::vector<std::string> extra = {}) const {
        return refreshWith(programFor(srv), onServer, source, std::move(extra));
    }
    // With the program already set up (programFor), as two refreshes at once run it.
    test::CliResult refreshWith(const fs::path& program, bool onServer, const std::string& source, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"TMPDIR=" + temp().string(), program.string(), "refresh-rates",
                                      "--shared", onServer ? address : folder().string(),
                                      "--work", (root / "Delovna").string(), "--source", source};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runProgram("/usr/bin/env", args);
    }

    // What a refresh printed, but the time of the refresh.
    static std::string withoutTime(const std::string& out) {
        std::istringstream in(out);
        std::string line, kept;
        while (std::getline(in, line))
            if (line.rfind("Zadnjič osveženo: ", 0) != 0) kept += line + "\n";
        return kept;
    }

    void expectNoDownloadsLeft() const {
        EXPECT_TRUE(fs::is_empty(temp())) << "a download was left in the temporary folder";
        EXPECT_FALSE(fs::exists(folder() / "temp"));
    }

    // The same refresh on the folder and on the server: the same status and texts, the same rows after.
    test::CliResult expectSameOnBoth(const test::HttpsServer& srv, const std::string& source, std::vector<std::string> extra = {}) {
        const auto onFolder = refresh(srv, false, source, extra);
        const auto onServer = refresh(srv, true, source, extra);
        EXPECT_EQ(onServer.status, onFolder.status) << onServer.err;
        EXPECT_EQ(withoutTime(onServer.out), withoutTime(onFolder.out));
        EXPECT_EQ(onServer.err, onFolder.err);
        EXPECT_EQ(onServer.out.find("Zadnjič osveženo: ") != std::string::npos, onFolder.out.find("Zadnjič osveženo: ") != std::string::npos);
        EXPECT_EQ(rows(true), rows(false));
        expectNoDownloadsLeft();
        return onServer;
    }

    test::TempDir root;
    std::string address;
    int served_ = 0;
};

TEST_F(CliServerRefresh, TheServerTakesWhatTheFolderTakesAndRefusesWhatItRefuses) {
    struct Case {
        const char* what;
        std::function<void()> serve;
        int status;
        const char* out;  // in standard output, or in standard error when refused
        bool changes;     // the rows after differ from those before
    };
    const auto add2027 = [](std::string z) { return z + "2027-01-01;2027-06-30;10.15\n"; };
    const std::vector<Case> cases{
        {"a new half-year", [&] { serveZom(add2027); }, 0, "ZOBREST:\n  nova vrstica      2027-01-01; 2027-06-30; 10.15", true},
        {"the same tables", [&] { serveZom([](std::string z) { return z; }); }, 1,
         "Ni novih obrestnih mer: tabele na strežniku so enake tabelam skupne baze.", false},
        {"a table lacking the office's last half-year",
         [&] {
             serveZom([](std::string z) {
                 z.resize(z.rfind("2026-07-01"));
                 return z;
             });
         },
         1, "Ni novih obrestnih mer: skupna baza ima vse vrstice strežnika.\nVrstice skupne baze za obdobja, ki jih strežnik nima, ostanejo:\n  ZOBREST 01.07.2026 – 31.12.2026\n",
         false},
        {"a new half-year and a correction, lacking the office's last one",
         [&] {
             serveZom([](std::string z) {
                 z.resize(z.rfind("2026-01-01"));
                 return z + "2026-01-01;2026-06-30;10.25\n2027-01-01;2027-06-30;10.15\n";
             });
         },
         0, "ostanejo:\n  ZOBREST 01.07.2026 – 31.12.2026\n", true},
        {"a malformed table",
         [&] {
             serveZom(add2027);
             test::writeBytes(store::findFileNoCase(server(), "Zobrest.dat"), std::string(5000, 'x'));
         },
         2, "niso bile zamenjane", false},
        {"an empty table",
         [&] {
             serveZom([](std::string z) { return z.substr(0, z.find('\n') + 1); });
         },
         2, "Zobrest.dat : prenesena tabela ZOBREST nima nobene vrstice", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeBoth();
        const auto before = rows(true);
        fs::remove_all(server());
        fs::create_directories(server());
        c.serve();
        test::HttpsServer srv(server());
        const auto r = expectSameOnBoth(srv, "server");
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_THAT(c.status == 2 ? r.err : r.out, HasSubstr(c.out));
        EXPECT_EQ(rows(true) != before, c.changes);
    }
}

TEST_F(CliServerRefresh, TheEcbAndThePublishersAddTheSameRowsOnTheServer) {
    fs::copy_file(fs::path(RATES_TEST_DATA) / "ecb-glavne-operacije.csv", server() / "ecb.csv");
    const fs::path answers = fs::path(RATES_TEST_DATA) / "official";
    fs::copy_file(answers / "surs-H287S-metapodatki.json", server() / "H287S.px");
    fs::copy_file(answers / "surs-H287S.json", server() / "H287S.px.post");
    fs::copy_file(answers / "bsi-I2_92S-metapodatki.json", server() / "I2_92S.px");
    fs::copy_file(answers / "bsi-I2_92S.csv", server() / "I2_92S.px.post");
    test::HttpsServer srv(server());
    struct Case {
        const char* source;
        bool accept;
        int status;
        const char* out;
    };
    const Case cases[] = {
        {"ecb", false, 1, "niso zapisane"},
        {"ecb", true, 0, "V tabelo ZOM so dodane izpeljane vrstice: "},
        {"ecb", true, 1, "Ni novih polletij ZOM"},
        {"surs", false, 1, "TOM 01.12.2011 – 31.12.2011: 0,10 % mesečno, 1,18 % letno (SURS)"},
        {"surs", true, 0, "so dodane vrstice: 230."},
        {"surs", true, 1, "Ni novih vrstic"},
        {"bsi", true, 0, "so dodane vrstice: 334."},
        {"bsi", true, 1, "Ni novih vrstic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.accept ? " --accept" : ""));
        const auto before = rows(true);
        const auto r = expectSameOnBoth(srv, c.source, c.accept ? std::vector<std::string>{"--accept"} : std::vector<std::string>{});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.out));
        EXPECT_EQ(rows(true) != before, c.status == 0);
    }
    auto db = store::Database::openServer(address);
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM ZOBREST WHERE ODDAT >= '2024-01-01' AND ODDAT < '2026-01-01'"), 4);  // the half-years taken out
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM ZOBREST WHERE ODDAT < '2007-01-01'"), 140);  // as the archive gives them on a folder
}

TEST_F(CliServerRefresh, TwoRefreshesAtOnceNeverBothInstall) {
    serveZom([](std::string z) { return z + "2027-01-01;2027-06-30;10.15\n"; });
    const auto oldRows = rows(true);
    std::string error;
    for (int trial = 0; trial < 8; ++trial) {
        {
            auto db = store::Database::openServer(address);
            ASSERT_TRUE(db->replaceTables(folder(), {"Robrest.dat", "TOM.dat", "Zobrest.dat"}, error)) << error;
        }
        ASSERT_EQ(rows(true), oldRows);
        test::HttpsServer srv(server());
        const fs::path program = programFor(srv);
        test::CliResult a, b;
        std::thread other([&] { b = refreshWith(program, true, "server"); });
        a = refreshWith(program, true, "server");
        other.join();
        SCOPED_TRACE("trial " + std::to_string(trial) + "\nA: " + a.out + a.err + "\nB: " + b.out + b.err);
        // one installs the new half-year; the other, after it, finds it in place
        EXPECT_EQ(std::min(a.status, b.status), 0);
        EXPECT_EQ(std::max(a.status, b.status), 1);
        EXPECT_THAT(a.status == 1 ? a.out : b.out, HasSubstr("Ni novih obrestnih mer: tabele na strežniku so enake tabelam skupne baze."));
        EXPECT_EQ(rows(true).size(), oldRows.size() + 1);
        expectNoDownloadsLeft();
    }
}

TEST_F(CliServerRefresh, ARefreshWaitsForTheServersInstallLockAndGivesUpWhileAnotherHoldsIt) {
    serveZom([](std::string z) { return z + "2027-01-01;2027-06-30;10.15\n"; });
    const auto before = rows(true);
    test::HttpsServer srv(server());
    {
        // another workstation installing: its session holds the lock for longer than a refresh waits
        auto other = store::Database::openServer(address);
        ASSERT_TRUE(other->lockInstall(0));
        auto second = store::Database::openServer(address);
        EXPECT_FALSE(second->lockInstall(0)) << "the lock is the server's, not the connection's";
        const auto r = refresh(srv, true, "server");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_THAT(r.err, HasSubstr("pravkar zamenjuje druga delovna postaja"));
        EXPECT_EQ(rows(true), before);
        expectNoDownloadsLeft();

        // given back a moment after the refresh began, the refresh goes on
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            other->unlockInstall();
        });
        const auto waited = refresh(srv, true, "server");
        release.join();
        EXPECT_EQ(waited.status, 0) << waited.err;
        EXPECT_EQ(rows(true).size(), before.size() + 1);
    }
    {
        // a session that ends takes its lock with it
        auto gone = store::Database::openServer(address);
        ASSERT_TRUE(gone->lockInstall(0));
    }
    auto next = store::Database::openServer(address);
    EXPECT_TRUE(next->lockInstall(5000));  // the server lets go once it sees the session gone
}

}  // namespace
