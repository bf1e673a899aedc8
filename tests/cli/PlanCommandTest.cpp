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
         "Doba trajanja je lahko največ 1200 mesecev (--months 99999999999999)."},
        {{"--amount", "1000", "--rate", "5", "--months", "1201", "--period", "12", "--kind", "annuity"},
         "Doba trajanja je lahko največ 1200 mesecev (--months 1201)."},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--period", "12", "--kind", "annuity", "--start", "1.1.9999"},
         "Doba trajanja posojila je predolga: zadnji obrok bi padel po letu 9999."},
        // one dot and three digits: both readings are named
        {{"--amount", "1000", "--rate", "5", "--months", "12.000", "--period", "12", "--kind", "annuity"},
         "--months 12.000: ali je mišljeno 12,000 ali 12000? Napišite 12,000 ali 12000."},
        {{"--amount", "1000", "--rate", "5.125", "--months", "12", "--period", "12", "--kind", "annuity"},
         "--rate 5.125: ali je mišljeno 5,125 ali 5125? Napišite 5,125 ali 5125."},
        {{"--amount", "1000,001", "--rate", "5", "--months", "12", "--period", "12", "--kind", "annuity"},
         "Znesek ima lahko največ dve decimalni mesti! (--amount 1000,001)"},
        {{"--amount", "1000", "--rate", "5", "--months", "12", "--period", "99999999999999", "--kind", "annuity"}, "Izberite način odplačila posojila!"},
        // the window's limits: rates up to 1 000 %, 13 digits before the comma
        {{"--amount", "1000", "--rate", "99999999999999", "--months", "1200", "--period", "12", "--kind", "annuity", "--start", "1.1.2000"},
         "Obrestna mera je prevelika! (--rate 99999999999999)"},
        {{"--amount", "999999999999999", "--rate", "99999", "--months", "1200", "--period", "1", "--kind", "equal-principal", "--start", "1.1.2000"},
         "Znesek je prevelik (največ 9.999.999.999.999,99). (--amount 999999999999999)"},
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
    // every amount in cents, written exactly; the last instalment repays what remains
    const auto a = runCli({"plan", "--amount", "1000", "--rate", "12", "--months", "12", "--period", "12", "--kind", "annuity", "--start",
                           "2009-01-31", "--format", "json"});
    EXPECT_NE(a.out.find("{\"Obrok\":88.85,"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\"Obrok\":88.84,\"Rudivud\":0.88,\"Razdolznina\":87.96,\"Ostanek\":0}"), std::string::npos) << a.out;
}

TEST(PlanCommand, TableShowsSlovenianAmountsAndTotals) {
    const auto r = runCli({"plan", "--amount", "1000", "--rate", "12", "--months", "12", "--period", "12", "--kind", "annuity", "--start", "31.1.2009"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Obrok: 88,85"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("28.02.2009       88,85    10,00        78,85         921,15"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1.066,19    66,19     1.000,00"), std::string::npos) << r.out;
}
