// A shared database on a database server, named with --shared: the commands that work on one
// try the server and say in Slovenian when it cannot be reached; the others refuse the address
// before they make or read anything. Neither ever shows the password in it. The installation's
// obresti.ini may not name a server yet (the window does not open one).
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using orv::test::runCli;
using orv::test::runProgram;
namespace fs = std::filesystem;

namespace {

const char* const Refusal = "Skupna baza je nastavljena na strežnik PostgreSQL";

}  // namespace

TEST(SharedServer, EachCommandTriesTheServerOrRefusesItsAddressBeforeTouchingAnything) {
    const orv::test::TempDir dir;
    ASSERT_EQ(runCli({"init", "--work", (dir / "Delovna").string(), "--shared", (dir / "Skupna").string(), "--data", OBRESTI_DATA}).status, 0);
    const std::string work = (dir / "Delovna").string();
    const std::string server = "postgresql://ana:skrivno@127.0.0.1:1/obresti";
    const char* const Unreachable = "S strežnikom skupne baze (postgresql://ana:***@127.0.0.1:1/obresti) ni povezave";
    const char* const NotYet = "skupne baze na strežniku PostgreSQL (postgresql://ana:***@127.0.0.1:1/obresti) še ne podpira";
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
        {{"export-rates", "--out", (dir / "izvoz").string(), "--shared", server}, 2, NotYet},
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

// The installation's obresti.ini decides where no --shared is given, as it does for the window.
TEST(SharedServer, TheInstallationsSettingIsHonouredOrRefused) {
    const struct {
        const char* ini;
        const char* said;  // empty: the command runs
    } cases[] = {
        {"[Baza]\nSkupna=postgres://srv/obresti?user=ana&password=skrivno&sslmode=require\n", "password=***&sslmode=require"},
        {"[baza]\nskupna = POSTGRESQL://srv/obresti\n", Refusal},
        {"[Baza]\nSkupna=postgresql://ana@srv/obresti\n", "Strežnik navedite z --shared postgresql://"},
        {"[Baza]\nSkupna=/srv/obresti/Skupna\n", "sprejme le naslov strežnika"},
        {"[Baza]\nSkupna=\n", ""},
        {"[Osvezevanje]\nDownloadBaseUrl=https://127.0.0.1:1/\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        const orv::test::TempDir program;
        const fs::path cli = program / "obresti-cli";
        fs::copy_file(OBRESTI_CLI, cli);
        std::ofstream(program / "obresti.ini") << c.ini;
        const auto r = runProgram(cli.string(), {"info"});
        if (*c.said) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("skrivno"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
        }
        // --shared with a folder overrides the setting
        const auto given = runProgram(cli.string(), {"info", "--shared", (program / "Skupna").string()});
        EXPECT_EQ(given.err.find(Refusal), std::string::npos) << given.err;
    }
}
