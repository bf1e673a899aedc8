// What is owed on the end date: open principal, unpaid interest, interest paid by decreases and
// the total, derived from the result rows of every engine. Rates invented; figures worked by hand,
// in cents as the rows carry them (each row's interest rounded, running amounts rounded again).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Support.h"
#include "engines/ContractualInterest.h"
#include "engines/ContractualInterestRevalued.h"
#include "engines/DefaultInterest.h"
#include "engines/DefaultInterestRevalued.h"
#include "engines/Summary.h"

namespace orv::engines::test {
namespace {

DefaultRequest defaultRequest(const char* from, const char* to, int method, double amount, const char* currency = "EUR") {
    DefaultRequest rq;
    rq.WithDebtChanges = true;
    rq.Method = method;
    rq.DateFrom = d(from);
    rq.DateTo = d(to);
    rq.Amount = amount;
    rq.Currency = currency;
    return rq;
}

const std::vector<ZobrestRow> Zom2019 = {zob("1.1.2019", "31.12.2019", 8)};
const std::vector<ZobrestRow> Zom2002 = {zob("1.1.2002", "30.6.2002", 8), zob("1.7.2002", "31.12.2002", 9)};
const std::vector<ZobrestRow> Zom2006 = {zob("1.1.2006", "31.12.2006", 12), zob("1.1.2007", "31.12.2007", 11)};

struct OwedCase {
    const char* name;
    std::function<EngineResult()> run;
    double principal;
    double unpaidInterest;
    double paidInterest;
};

const std::vector<OwedCase> OwedCases = {
    // 1000 EUR at 8 % in 2019, linear. 1.1.-30.6.: 80*181/365 = 39.6712 -> 39.67. A decrease of 20 on
    // 1.7. settles 20 of it. 1.7.-31.12. (DateTo not counted): 80*183/365 = 40.1096 -> 40.11.
    // Unpaid 39.67 - 20 + 40.11 = 59.78; principal 1000; total 1059.78.
    {"PaymentSmallerThanTheInterest",
     [] { return CalculateDefaultInterest(defaultRequest("1.1.2019", "31.12.2019", Linear, 1000), Zom2019,
                                          {change("1.7.2019", 20, 0)}); },
     1000, c(c(c(80 * 181 / 365.0) - 20) + c(80 * 183 / 365.0)), 20},
    // A decrease of 100 on 1.7.: 39.67 settles the interest, 60.33 the principal (939.67);
    // then 939.67*0.08*183/365 = 37.6898 -> 37.69 unpaid; total 977.36.
    {"PaymentLargerThanTheInterest",
     [] { return CalculateDefaultInterest(defaultRequest("1.1.2019", "31.12.2019", Linear, 1000), Zom2019,
                                          {change("1.7.2019", 100, 0)}); },
     c(900 + c(80 * 181 / 365.0)), c(c(900 + c(80 * 181 / 365.0)) * 0.08 * 183 / 365), c(80 * 181 / 365.0)},
    // An increase of 500 on 1.7. goes to the principal (1500): unpaid 39.67 + 1500*0.08*183/365
    // = 39.67 + 60.16 = 99.83; total 1599.83.
    {"Increase",
     [] { return CalculateDefaultInterest(defaultRequest("1.1.2019", "31.12.2019", Linear, 1000), Zom2019,
                                          {change("1.7.2019", 0, 500)}); },
     1500, csum(80 * 181 / 365.0, 1500 * 0.08 * 183 / 365), 0},
    // 239 640 SIT (1000 EUR) from 1.7.2006 to 30.6.2007, 12 % in 2006, 11 % in 2007, linear.
    // 1.7.-30.9.2006: 92 days, 239 640 * 0.12 * 92/365 = 7 248,2893 -> 7 248,29 SIT; a decrease of
    // 2 396,40 SIT (10 EUR) on 1.10.2006 settles interest. 1.10.-31.12.2006: again 7 248,29 SIT.
    // Unpaid 7 248,29 - 2 396,40 + 7 248,29 = 12 100,18 SIT. On 1.1.2007 each amount converts to euro
    // on its own: principal 1000.00, unpaid 12 100,18 / 239.64 = 50.4932 -> 50.49, paid 10.00 EUR.
    // 1.1.-30.6.2007: 1000*0.11*180/365 = 54.2466 -> 54.25. Unpaid 50.49 + 54.25 = 104.74 EUR.
    {"TolarAcrossTheChangeover",
     [] { return CalculateDefaultInterest(defaultRequest("1.7.2006", "30.6.2007", Linear, 239640, "SIT"), Zom2006,
                                          {change("1.10.2006", 2396.40, 0, std::nullopt, "SIT")}); },
     1000,
     csum(c(c(c(239640 * 0.12 * 92 / 365.0) - 2396.40) + c(239640 * 0.12 * 92 / 365.0)) / 239.64,
          110 * 180 / 365.0),
     c(2396.40 / 239.64)},
    // The worked example of 2002 (1000 EUR, 8 % then 9 %), conformal, with a decrease of 50 on
    // 1.7.2002: the first half-year earns 1000*(1.08^(181/365) - 1) = 38.9019 -> 38.90; the decrease
    // settles it and 11.10 of principal (988.90); the second half-year earns
    // 988.90*(1.09^(183/365) - 1) = 43.6638 -> 43.66. Total 1032.56, the balance of the compounded
    // calculation.
    {"ConformalWorkedExampleWithAPayment",
     [] { return CalculateDefaultInterest(defaultRequest("1.1.2002", "31.12.2002", Conformal, 1000), Zom2002,
                                          {change("1.7.2002", 50, 0)}); },
     c(950 + c(1000 * (std::pow(1.08, 181 / 365.0) - 1))),
     c(c(950 + c(1000 * (std::pow(1.08, 181 / 365.0) - 1))) * (std::pow(1.09, 183 / 365.0) - 1)),
     c(1000 * (std::pow(1.08, 181 / 365.0) - 1))},
    // Kind 2, 1.2.-11.2.1993 (10 days, R 1.5 % a month): revaluation 1000*(1.015^(10/28) - 1) = 5.3315
    // -> 5.33 joins the principal (1005.33); default interest 1005.33*0.2*10/365 = 5.5087 -> 5.51 is
    // unpaid.
    {"RevaluationJoinsThePrincipal",
     [] {
         DefaultRequest rq = defaultRequest("1.2.1993", "11.2.1993", Linear, 1000);
         rq.WithDebtChanges = false;
         return CalculateDefaultInterestRevalued(rq, {zob("1.1.1992", "4.8.1995", 20)}, {},
                                                 {rob("1.2.1993", "31.12.1994", 1.5)}, {});
     },
     c(1000 + c(1000 * (std::pow(1.015, 10 / 28.0) - 1))),
     c(c(1000 + c(1000 * (std::pow(1.015, 10 / 28.0) - 1))) * 0.2 * 10 / 365), 0},
    // Kind 3, 10 % linear, actual days, 2019: 1.1.-30.6. 100*181/365 = 49.5890 -> 49.59; -30 on 1.7.
    // settles 30 of it; 1.7.-31.12. 100*183/365 = 50.1370 -> 50.14. Unpaid 69.73, principal 1000.
    {"ContractualPayment",
     [] {
         ContractualRequest rq;
         rq.WithDebtChanges = true;
         rq.Method = Linear;
         rq.DateFrom = d("1.1.2019");
         rq.DateTo = d("31.12.2019");
         rq.Amount = 1000;
         rq.Rate = 10;
         return CalculateContractualInterest(rq, {change("1.7.2019", 30, 0)});
     },
     1000, c(c(c(100 * 181 / 365.0) - 30) + c(100 * 183 / 365.0)), 30},
    // Kind 4 (R as given), 10 %, linear, 1000 SIT, July 1995 at R 3 %, -20 on 16.7.1995.
    // 1.-15.7. (15 days): revaluation 1000*0.03*15/31 = 14.5161 -> 14.52, interest
    // 1014.52*0.1*15/365 = 4.1693 -> 4.17; the decrease settles both (18.69) and 1.31 of principal
    // (998.69). 16.-31.7. (15 days, DateTo not counted): 998.69*0.03*15/31 = 14.4971 -> 14.50 and
    // 1013.19*0.1*15/365 = 4.1638 -> 4.16, both unpaid (18.66); total 1017.35.
    {"RevaluedContractualPayment",
     [] {
         ContractualRevaluedRequest rq;
         rq.RevalKind = 0;
         rq.Method = Linear;
         rq.DateFrom = d("1.7.1995");
         rq.DateTo = d("31.7.1995");
         rq.Amount = 1000;
         rq.Rate = 10;
         rq.WithDebtChanges = true;
         // The TOM table only has to be there (it dates the rates); kind 0 revalues by R.
         return CalculateContractualInterestRevalued(rq, {tom("1.8.1995", "31.8.1995", 1.5, 19)},
                                                     {rob("1.7.1995", "31.7.1995", 3.0)},
                                                     {change("16.7.1995", 20, 0, std::nullopt, "SIT")});
     },
     998.69, 18.66, 18.69},
};

class Owed : public ::testing::TestWithParam<OwedCase> {};

TEST_P(Owed, PrincipalAndInterestApart) {
    const OwedCase& c = GetParam();
    const EngineResult r = c.run();
    ASSERT_FALSE(r.message.has_value());
    const OwedPosition& o = r.summary.Owed;
    EXPECT_NEAR(o.principal, c.principal, 1e-9);
    EXPECT_NEAR(o.unpaidInterest, c.unpaidInterest, 1e-9);
    EXPECT_NEAR(o.paidInterest, c.paidInterest, 1e-9);
    EXPECT_NEAR(o.total, c.principal + c.unpaidInterest, 1e-9);
    // The total owed is the calculation's balance, however the engine carried it.
    EXPECT_NEAR(o.total, r.summary.TotalBalance, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Engines, Owed, ::testing::ValuesIn(OwedCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(OwedText, SlovenianAmountsInTheTotalsCurrency) {
    // The tolar case ends in euro: the line is in EUR like the totals.
    const EngineResult r = OwedCases[3].run();
    EXPECT_EQ(r.summary.GlobDolg,
              "Odprta glavnica 1.000,00 EUR · Neplačane obresti 104,74 EUR · Plačane obresti 10,00 EUR · "
              "Skupaj za plačilo 1.104,74 EUR");
    DefaultRequest rq = defaultRequest("1.7.2006", "31.12.2006", Linear, 239640, "SIT");
    rq.WithDebtChanges = false;
    // 1.7.-31.12.2006, DateTo not counted: 239 640 * 0.12 * 183/365 = 14 417,79 SIT unpaid.
    EXPECT_EQ(CalculateDefaultInterest(rq, Zom2006, {}).summary.GlobDolg,
              "Odprta glavnica 239.640,00 SIT · Neplačane obresti 14.417,79 SIT · Plačane obresti 0,00 SIT · "
              "Skupaj za plačilo 254.057,79 SIT");
}

TEST(OwedRows, TheChangeoverRowIsNotAPeriod) {
    // The "EUR" row repeats the converted totals in O_REAL and O_REVAL; counted as interest it
    // would double the interest up to 1.1.2007.
    std::vector<ObracunRow> rows(3);
    rows[0].O_SIFRA = 2;
    rows[0].IND = "ZOB";
    rows[0].O_REAL = 2396.4;
    rows[0].O_REVAL = 239.64;
    rows[1].O_SIFRA = 2;
    rows[1].IND = "EUR";
    rows[1].O_REAL = 10;
    rows[1].O_REVAL = 1;
    rows[1].O_Saldo = 1011;  // the converted balance: principal with its revaluation, and the interest
    rows[2].O_SIFRA = 2;
    rows[2].IND = "PLC";
    rows[2].O_Placila = -15;
    // 239 640 + 239,64 SIT of revaluation = 1001 EUR of principal; 2 396,40 SIT = 10 EUR of interest;
    // -15 settles the 10 and 5 of principal.
    const OwedPosition o = owedFromRows(rows, 239640);
    EXPECT_NEAR(o.principal, 996, 1e-9);
    EXPECT_NEAR(o.unpaidInterest, 0, 1e-9);
    EXPECT_NEAR(o.paidInterest, 10, 1e-9);
    EXPECT_NEAR(o.total, 996, 1e-9);
}

}  // namespace
}  // namespace orv::engines::test
