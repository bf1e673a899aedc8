// A shared database on a database server, named with --shared or by the installation's
// obresti.ini ([Baza] Skupna): the commands try the server and say in Slovenian when it cannot
// be reached, before they make or read anything, and never show the password in its address.
// --shared given on the command line wins over the setting.
#include "CliRun.h"
#include "PgCluster.h"
#include "TempDir.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using orv::test::runCli;
using orv::test::runProgram;
namespace fs = std::filesystem;

namespace {

const char* const Unreachable = "S strežnikom skupne baze (postgresql://ana:***@127.0.0.1:1/obresti) ni povezave";

// obresti-cli copied into a folder of its own beside the obresti.ini given: the program's
// installation, whose shared folder would be Database/Skupna there.
fs::path installWithSettings(const fs::path& program, const std::string& ini) {
    const fs::path cli = program / "obresti-cli";
    fs::copy_file(OBRESTI_CLI, cli);
    std::ofstream(program / "obresti.ini") << ini;
    return cli;
}

}  // namespace

TEST(SharedServer, EachCommandTriesTheServerOrRefusesItsAddressBeforeTouchingAnything) {
    const orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "Delovna").string(), "--shared", (dir / "Skupna").string(), "--data", OBRESTI_DATA}).status, 0);
    const std::string work = (dir / "Delovna").string();
    const std::string server = "postgresql://ana:skrivno@127.0.0.1:1/obresti";
    const struct {
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {{"init", "--work", (dir / "w").string(), "--shared", server, "--data", OBRESTI_DATA}, 1, Unreachable},
        {{"info", "--work", work, "--shared", server}, 1, Unreachable},
        {{"verify", "--work", work, "--shared", server}, 1, Unreachable},
        {{"repair", "--work", work, "--shared", server}, 2, "Popravilo ne velja za skupno bazo na strežniku (strežnik postgresql://ana:***@"},
        {{"partners", "export", (dir / "p.csv").string(), "--shared", server}, 1, Unreachable},
        {{"backup", "--work", work, "--shared", server, "--out", (dir / "kopije").string()}, 2, Unreachable},
        {{"restore", (dir / "VKopijaSkupna ni.bkp").string(), "--shared", server}, 2, "ne obstaja"},
        {{"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--shared", server}, 1, Unreachable},
        {{"plan", "--loan", "1", "--shared", server}, 1, Unreachable},
        {{"refresh-rates", "--shared", server}, 2, Unreachable},
        {{"refresh-rates", "--shared", server, "--source", "ecb", "--accept"}, 2, Unreachable},
        {{"export-rates", "--out", (dir / "izvoz").string(), "--shared", server}, 1, Unreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("skrivno"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("skrivno"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists("postgresql:")) << "a folder named after the address";
        EXPECT_FALSE(fs::exists(dir / "w"));
        EXPECT_FALSE(fs::exists(dir / "kopije"));
        EXPECT_FALSE(fs::exists(dir / "izvoz"));
    }
}

// The installation's obresti.ini decides where no --shared is given: a server it names is used as
// if given with --shared, a value that is no server's address is refused.
TEST(SharedServer, TheInstallationsSettingIsHonouredOrRefused) {
    const orv::test::TempDir dir;
    const fs::path folder = dir / "Skupna";
    ASSERT_EQ(runCli({"init", "--work", (dir / "Delovna").string(), "--shared", folder.string(), "--data", OBRESTI_DATA}).status, 0);
    const struct {
        const char* ini;
        int status;
        const char* said;  // on standard error; empty: the command runs on the program's shared folder
    } cases[] = {
        {"[Baza]\nSkupna=postgresql://ana:skrivno@127.0.0.1:1/obresti\n", 1, Unreachable},
        {"[baza]\nskupna = postgres://127.0.0.1:1/obresti?user=ana&password=skrivno&sslmode=disable \n", 1, "password=***&sslmode=disable) ni povezave"},
        {"[Baza]\nSkupna=/srv/obresti/Skupna\n", 1, "sprejme le naslov strežnika"},
        {"[Baza]\nSkupna=\n", 0, ""},
        {"[Osvezevanje]\nDownloadBaseUrl=https://127.0.0.1:1/\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        const orv::test::TempDir program;
        const fs::path cli = installWithSettings(program.path(), c.ini);
        const std::vector<std::vector<std::string>> runs{
            {"info", "--work", (dir / "Delovna").string()},
            {"init", "--work", (program / "Delovna").string(), "--data", OBRESTI_DATA},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(run.front());
            const auto r = runProgram(cli.string(), run);
            EXPECT_EQ(r.status, c.status) << r.err;
            if (*c.said) {
                EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
            } else {
                EXPECT_NE(r.out.find((program / "Database" / "Skupna").string() + "\n"), std::string::npos) << r.out;
            }
            EXPECT_EQ(r.err.find("skrivno"), std::string::npos) << r.err;
            if (c.status != 0) {
                EXPECT_FALSE(fs::exists(program / "Delovna"));
                EXPECT_FALSE(fs::exists(program / "Database"));
            }
        }
        // --shared with a folder wins over the setting, whatever it holds
        const auto given = runProgram(cli.string(), {"info", "--work", (dir / "Delovna").string(), "--shared", folder.string()});
        EXPECT_EQ(given.status, 0) << given.err;
        EXPECT_NE(given.out.find("Skupna baza: " + folder.string() + "\n"), std::string::npos) << given.out;
        EXPECT_NE(given.out.find("ZOBREST           40 vrstic"), std::string::npos) << given.out;
    }
}

// A server the setting names, reachable (the private cluster): init makes the shared database
// there and every command after it works there without --shared; no shared folder is made.
TEST(SharedServer, TheServerTheInstallationNamesIsUsedWithoutShared) {
    auto& cluster = orv::test::processCluster();
    if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
    ASSERT_TRUE(cluster.available()) << cluster.reason();
    const std::string name = "nastavitev_" + std::to_string(::getpid());
    orv::store::ServerDatabase::connect(cluster.address())->exec("CREATE DATABASE " + name);
    const std::string server = "postgresql://obresti:skrivno@/" + name + "?host=" + cluster.directory().string();
    const std::string shown = "strežnik postgresql://obresti:***@/" + name + "?host=";

    const orv::test::TempDir program;
    const fs::path cli = installWithSettings(program.path(), "[Baza]\nSkupna=" + server + "\n");
    const std::string work = (program / "Delovna").string();
    const auto init = runProgram(cli.string(), {"init", "--work", work, "--data", OBRESTI_DATA});
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_NE(init.out.find("Skupna baza:  " + shown), std::string::npos) << init.out;
    EXPECT_FALSE(fs::exists(program / "Database"));
    // a rate only the server has, to tell which database a calculation read
    ASSERT_EQ(orv::store::Database::openServer(server)->exec("UPDATE ZOBREST SET STOPNJA = 11.5 WHERE ODDAT = (SELECT MAX(ODDAT) FROM ZOBREST)"), 1);

    const auto info = runProgram(cli.string(), {"info", "--work", work});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Skupna baza: " + shown), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("ZOBREST           40 vrstic"), std::string::npos) << info.out;
    const std::vector<std::string> calc{"calc", "--kind", "default", "--from", "1.7.2026", "--to", "31.12.2026", "--amount", "1000", "--format", "csv"};
    const auto onServer = runProgram(cli.string(), calc);
    EXPECT_EQ(onServer.status, 0) << onServer.err;
    EXPECT_NE(onServer.out.find(",11.5,"), std::string::npos) << onServer.out;
    const auto exported = runProgram(cli.string(), {"export-rates", "--out", (program / "izvoz").string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    {
        auto rates = orv::store::Database::open(program / "izvoz", orv::store::DatabaseKind::Shared);
        EXPECT_EQ(rates->query("SELECT " + rates->quoted("STOPNJA") + " FROM " + rates->tableRef("ZOBREST") + " WHERE " + rates->quoted("ODDAT") + " = (SELECT MAX(" +
                                     rates->quoted("ODDAT") + ") FROM " + rates->tableRef("ZOBREST") + ")").rows.at(0).at(0).asFloat(), 11.5);
    }
    for (const auto& said : {init.out, init.err, info.out, onServer.out, onServer.err, exported.out, exported.err}) EXPECT_EQ(said.find("skrivno"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(program / "Database"));

    // --shared with a folder wins: its rates, not the server's
    const fs::path folder = program / "Skupna";
    ASSERT_EQ(runProgram(cli.string(), {"init", "--work", (program / "Delovna2").string(), "--shared", folder.string(), "--data", OBRESTI_DATA}).status, 0);
    auto given = calc;
    given.insert(given.end(), {"--shared", folder.string()});
    const auto onFolder = runProgram(cli.string(), given);
    EXPECT_EQ(onFolder.status, 0) << onFolder.err;
    EXPECT_FALSE(onFolder.out.empty());
    EXPECT_EQ(onFolder.out.find(",11.5,"), std::string::npos) << onFolder.out;
}
