#include "CliRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

using orv::test::runCli;

TEST(PlanCommand, RefusesWithTheChecksMessageInOrderAndStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--amount", "0", "--rate", "0", "--months", "0"}, "Znesek posojila mora biti večji od 0!"},
        {{"--amount", "1000", "--rate", "-1", "--months", "12", "--period", "12", "--kind", "annuity"}, "Obrestna mera mora biti večja od 0!"},
        {{"--amount", "1000", "--rate", "5", "--months", "0", "--period", "12", "--kind", "annuity"}, "Doba trajanja posojila mora biti večja od 0!"},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--kind", "annuity"}, "Izberite način odplačila posojila!"},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--period", "3", "--kind", "annuity"}, "Izberite način odplačila posojila!"},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--period", "4"}, "Izberite vrsto izračuna!"},
        {{"--amount", "tisoč", "--rate", "5", "--months", "12", "--period", "4"}, "Neveljavno število za --amount: tisoč"},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--period", "4", "--kind", "annuity", "--start", "31.2.2009"}, "Datum ni pravilen: 31.2.2009"},
        // numbers only as people write them, and no larger than the grids show
        {{"--amount", "inf", "--rate", "5", "--months", "12", "--period", "12", "--kind", "annuity"}, "Neveljavno število za --amount: inf"},
        {{"--amount", "1000", "--rate", "1e3", "--months", "12", "--period", "12", "--kind", "annuity"}, "Neveljavno število za --rate: 1e3"},
        {{"--amount", "1.000.000.000.000.000", "--rate", "5", "--months", "12", "--period", "12", "--kind", "annuity"},
         "Neveljavno število za --amount: 1.000.000.000.000.000"},
        {{"--amount", "1000", "--rate", "5", "--months", "12,5", "--period", "12", "--kind", "annuity"}, "Doba trajanja mora biti celo število mesecev."},
        {{"--amount", "1000", "--rate", "5", "--months", "99999999999999", "--period", "12", "--kind", "annuity"},
         "Doba trajanja posojila je predolga: zadnji obrok bi padel po letu 9999."},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--period", "99999999999999", "--kind", "annuity"}, "Izberite način odplačila posojila!"},
        // finite figures past what a row can hold: 1 200 instalments of 8e13 each, or interest of 1e18 a year
        {{"--amount", "1000", "--rate", "99999999999999", "--months", "1200", "--period", "12", "--kind", "annuity", "--start", "1.1.2000"},
         "Načrta ni mogoče izračunati: zneski bi dosegli 1.000.000.000.000.000 ali več (prevelik znesek ali obrestna mera za tako dolgo dobo)."},
        {{"--amount", "999999999999999", "--rate", "99999", "--months", "1200", "--period", "1", "--kind", "equal-principal", "--start", "1.1.2000"},
         "Načrta ni mogoče izračunati: zneski bi dosegli 1.000.000.000.000.000 ali več (prevelik znesek ali obrestna mera za tako dolgo dobo)."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"plan"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(PlanCommand, JsonCarriesEveryRowAtFullPrecisionWithNullsInTheOpeningRow) {
    const auto r = runCli({"plan", "--amount", "1200", "--rate", "12", "--months", "12", "--period", "12", "--kind", "equal-principal", "--start",
                           "31.1.2009", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"Obrok\":0, \"rows\":["), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"StPlacila\":0,\"DatValute\":\"2009-01-31\",\"Obrok\":null,\"Rudivud\":null,\"Razdolznina\":null,\"Ostanek\":1200}"),
              std::string::npos);
    EXPECT_NE(r.out.find("{\"StPlacila\":1,\"DatValute\":\"2009-02-28\",\"Obrok\":112,\"Rudivud\":12,\"Razdolznina\":100,\"Ostanek\":1100}"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"PlanTotals\":{\"Obrok\":1278,\"Rudivud\":78,\"Razdolznina\":1200}"), std::string::npos) << r.out;
    // 17 significant digits for values that are not short decimals
    const auto a = runCli({"plan", "--amount", "1000", "--rate", "12", "--months", "12", "--period", "12", "--kind", "annuity", "--start",
                           "2009-01-31", "--format", "json"});
    EXPECT_NE(a.out.find("{\"Obrok\":88.848788678341677"), std::string::npos) << a.out;
}

TEST(PlanCommand, TableShowsSlovenianAmountsAndTotals) {
    const auto r = runCli({"plan", "--amount", "1000", "--rate", "12", "--months", "12", "--period", "12", "--kind", "annuity", "--start", "31.1.2009"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Obrok: 88,85"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("28.02.2009       88,85    10,00        78,85         921,15"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1.066,19    66,19     1.000,00"), std::string::npos) << r.out;
}
