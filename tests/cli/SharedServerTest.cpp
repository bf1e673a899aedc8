// A shared database on a database server is not opened by this build: every command refuses
// such an address, from --shared or from the installation's obresti.ini, with the reason in
// Slovenian, before it makes or reads anything, and never shows the password in it.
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

TEST(SharedServer, EveryCommandRefusesAServerAddressBeforeTouchingAnything) {
    const orv::test::TempDir dir;
    const std::string server = "postgresql://ana:skrivno@127.0.0.1:1/obresti";
    const std::vector<std::vector<std::string>> commands{
        {"init", "--work", (dir / "w").string(), "--shared", server, "--data", OBRESTI_DATA},
        {"info", "--shared", server},
        {"verify", "--shared", server},
        {"repair", "--shared", server},
        {"partners", "export", "--shared", server, "--out", (dir / "p.csv").string()},
        {"backup", "--shared", server, "--out", (dir / "kopije").string()},
        {"restore", (dir / "ni.zip").string(), "--shared", server},
        {"refresh-rates", "--shared", server},
        {"calc", "--kind", "default", "--from", "1.1.2010", "--to", "31.12.2010", "--amount", "1000", "--shared", server},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        const auto r = runCli(args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(Refusal), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("postgresql://ana:***@127.0.0.1:1/obresti"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("skrivno"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists("postgresql:")) << "a folder named after the address";
        EXPECT_FALSE(fs::exists(dir / "w"));
        EXPECT_FALSE(fs::exists(dir / "kopije"));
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
