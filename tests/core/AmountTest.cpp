#include "core/Amount.h"
#include "core/Constants.h"

#include <gtest/gtest.h>

TEST(Amount, SlovenianFormWithTwoDecimalsHalfAwayFromZero) {
    struct Case { double v; const char* text; };
    const Case cases[] = {
        {1234.56, "1.234,56"},   {-1234.56, "-1.234,56"},  {0.0, "0,00"},          {-0.001, "0,00"},
        {1.005, "1,01"},         {-1.005, "-1,01"},        {2.675, "2,68"},        {0.125, "0,13"},
        {999.995, "1.000,00"},   {1234567.891, "1.234.567,89"}, {84.7945, "84,79"}, {1084.7734, "1.084,77"},
        {1000000.0 / orv::SitPerEuro, "4.172,93"}, {12.0, "12,00"}, {100.0, "100,00"}, {1e-9, "0,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(orv::formatAmount(c.v), c.text) << c.v;
    EXPECT_EQ(orv::formatAmount(88.84878867, 4), "88,8488");
    EXPECT_EQ(orv::formatAmountWith(1500, "EUR"), "1.500,00 EUR");
}

TEST(Amount, ParsesSlovenianAndPlainForms) {
    struct Case { const char* text; double v; };
    const Case cases[] = {{"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"1234.56", 1234.56}, {"-12", -12},
                          {"1.234.567", 1234567}, {" 1 000,5 ", 1000.5}};
    for (const auto& c : cases) {
        auto v = orv::parseAmount(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.v) << c.text;
    }
    for (const char* bad : {"", "abc", "1,2,3", "12a", "-", "1,234.5"}) EXPECT_FALSE(orv::parseAmount(bad)) << bad;
}
