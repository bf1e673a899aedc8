/*
 * Fixes how amounts and numbers are turned into text and read back. Amounts use the Slovenian
 * form, with dots between thousands and a decimal comma, while machine numbers use a decimal point
 * and no grouping. Most tests run through a table of cases and check values just inside and just
 * outside each limit. The last part repeats a selection under a Slovenian C locale, which is
 * restored afterwards so that the other tests don't depend on the order of running.
 */
#include "core/Amount.h"
#include "core/Constants.h"
#include "core/Number.h"

#include <clocale>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Amount, SlovenianFormWithTwoDecimalsHalfAwayFromZero) {
    struct Case { double v; const char* text; };
    // The nearest doubles to 1.005 and 2.675 lie slightly below them, so plain rounding of the
    // binary value would give 1,00 and 2,67; the decimal value has to decide. -0.001 rounds to
    // zero and loses its sign, and 999.995 carries over into a new thousands group.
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
    // A lone dot groups thousands only after one to three digits that don't start with zero:
    // "1.000" is 1000, but "1234.000" is 1234 and "0.500" is 0.5. Ordinary and no-break spaces are
    // accepted between groups. That literal is split because the hex escape would otherwise
    // swallow the digits after it.
    const Case cases[] = {
        {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"1234.56", 1234.56}, {"-12", -12}, {"+12,5", 12.5},
        {"1.234.567", 1234567}, {" 1 000,5 ", 1000.5},
        // A lone dot before exactly three digits groups thousands, as the window reads it.
        {"1.000", 1000}, {"100.000", 100000}, {"-1.000", -1000}, {"1.5", 1.5}, {"8.25", 8.25},
        {"1234.000", 1234}, {".5", 0.5}, {"0.001", 0.001}, {"1.0000", 1},
        {"1\xc2\xa0" "234,56", 1234.56}, {"999.999.999.999,99", 999999999999.99}, {"0.500", 0.5},
    };
    for (const auto& c : cases) {
        auto v = orv::parseAmount(c.text);
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(v) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.v) << c.text;
    }
    // A 1 with 400 zeros exceeds the range of double, about 1.8e308, and must be refused rather
    // than become infinity.
    const std::string huge = "1" + std::string(400, '0');
    for (const char* bad : {"", "abc", "1,2,3", "12a", "-", "1,234.5", ".", "+-1", "inf", "nan", "1e5", "0x10",
                            "1.000.000.000.000.000", huge.c_str()})
        EXPECT_FALSE(orv::parseAmount(bad)) << bad;
}

// A refusal says whether the text was a number too large or no number at all, so the window
// can tell the user which.
TEST(Amount, ARefusalTellsATooLargeNumberFromNoNumber) {
    const std::string huge = "1" + std::string(400, '0');
    // The limit is 10^15 in magnitude, whatever the grouping, sign or leading zeros; the largest
    // whole amount below it is accepted at the end of the test.
    for (const std::string& big : {std::string("1.000.000.000.000.000"), std::string("999999999999999999999"), std::string("-1000000000000000,5"),
                                   std::string("0001000000000000000"), huge}) {
        const orv::AmountReading r = orv::readAmount(big);
        EXPECT_FALSE(r.value) << big;
        EXPECT_TRUE(r.tooLarge) << big;
    }
    // "1e30" counts as no number rather than as one too large, because amounts have no exponent
    // form.
    for (const char* bad : {"", "abc", "1,2,3", "1e30", "12a"}) EXPECT_FALSE(orv::readAmount(bad).tooLarge) << bad;
    EXPECT_EQ(orv::readAmount("999.999.999.999.999").value, 999999999999999.0);
}

// Typing 1234567 shows 1.234.567 at once; the cursor stays behind the digit just typed.
TEST(Amount, OneDotWithThreeDigitsIsAmbiguousOutsideTheWindow) {
    // The doubtful form is a single dot with exactly three digits after it and one to three before
    // it, not starting with zero. parseAmount reads the same text as thousands; this function
    // instead returns a question that quotes the trimmed text and both readings.
    const std::pair<const char*, const char*> ambiguous[] = {
        {"5.125", "5.125: ali je mišljeno 5,125 ali 5125? Napišite 5,125 ali 5125."},
        {"12.500", "12.500: ali je mišljeno 12,500 ali 12500? Napišite 12,500 ali 12500."},
        {" -1.000 ", "-1.000: ali je mišljeno -1,000 ali -1000? Napišite -1,000 ali -1000."},
        {"999.999", "999.999: ali je mišljeno 999,999 ali 999999? Napišite 999,999 ali 999999."}};
    for (const auto& [text, refusal] : ambiguous) EXPECT_EQ(orv::ambiguousNumber(text).value_or(""), refusal) << text;
    // every other form has one reading
    for (const char* one : {"1.000,00", "1.000.000", "1234.5", "12,5", "1234.567", "0.125", "5.12", "5.1250", "5,125", "1.234,567", "5125", ""})
        EXPECT_FALSE(orv::ambiguousNumber(one)) << one;
}

TEST(Amount, AnAmountIsAWholeNumberOfCents) {
    // Values such as 12.34 have no exact binary form, so the check has to allow for representation
    // error and still reject 12.345.
    for (double v : {0.0, 0.01, 12.34, -7.5, 1e12 + 0.99, 9999999999999.99}) EXPECT_TRUE(orv::wholeCents(v)) << v;
    for (double v : {0.001, 12.345, 1.005, -0.125}) EXPECT_FALSE(orv::wholeCents(v)) << v;
}

TEST(Amount, ThousandsAreGroupedWhileTyping) {
    struct Case {
        const char* text;
        size_t cursor;
        const char* grouped;
        size_t after;
    };
    // Old dots are dropped and new ones set in the whole part only. The cursor is kept by the
    // digits before it, not by its index: in "1.2345" at 6 five digits precede it, and in "12.345"
    // those five again end at 6.
    const Case cases[] = {
        {"1234", 4, "1.234", 5},          {"1.2345", 6, "12.345", 6},        {"12.3456,7", 7, "123.456,7", 7},
        {"-1234567,891", 12, "-1.234.567,891", 14}, {"1.23", 1, "123", 1}, {"", 0, "", 0},
        {"1.234,5", 6, "1.234,5", 6},     {"91.234", 1, "91.234", 1},        {",5", 2, ",5", 2},
    };
    for (const Case& c : cases) {
        const orv::GroupedText g = orv::regroupWhileTyping(c.text, c.cursor);
        EXPECT_EQ(g.text, c.grouped) << c.text;
        EXPECT_EQ(g.cursor, c.after) << c.text;
    }
}

TEST(Number, MachineFormReadsAndWritesWithAPoint) {
    for (const char* t : {"11.58", "-0.5", "+3", "1e-3", "2.5E2", "7"}) EXPECT_TRUE(orv::parseNumber(t)) << t;
    EXPECT_DOUBLE_EQ(*orv::parseNumber("11.58"), 11.58);
    EXPECT_DOUBLE_EQ(*orv::parseNumber("-2.5e2"), -250);
    // The whole text must be a number: surrounding spaces, a decimal comma, hexadecimal, and
    // values that overflow such as 1e999 are all refused.
    for (const char* bad : {"", "11,58", " 1", "1 ", "inf", "-nan", "1e999", "1..2", "+", "0x1p3"})
        EXPECT_FALSE(orv::parseNumber(bad)) << bad;
    EXPECT_EQ(orv::formatNumber(0.1), "0.1");
    // The second argument counts significant digits here: 17 bring out the binary remainder of
    // 1/3, while 15 leave 1234.5678 as written. For formatScientific it counts the digits after
    // the point.
    EXPECT_EQ(orv::formatNumber(1234.5678, 15), "1234.5678");
    EXPECT_EQ(orv::formatNumber(1.0 / 3.0, 17), "0.33333333333333331");
    EXPECT_EQ(orv::formatScientific(1234.56, 14), "1.23456000000000e+03");
}

// The window follows the user's locale (Qt calls setlocale(LC_ALL, "")); under a Slovenian
// locale the C library writes and reads decimal commas, which must change nothing here.
class UnderSlovenianLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string at once, because a later setlocale call may overwrite the text the
        // pointer refers to. It is also taken before any early exit, since TearDown runs after a
        // skip or a failure too.
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "sl_SI.UTF-8")) {
            // The run under the Slovenian locale (ctest -L sl) is told so by LC_ALL: there a
            // missing locale is a failed set-up, not a reason to skip.
            const char* wanted = std::getenv("LC_ALL");
            if (wanted && std::string(wanted) == "sl_SI.UTF-8") FAIL() << "locale sl_SI.UTF-8 is not generated, but this run is meant to use it";
            GTEST_SKIP() << "locale sl_SI.UTF-8 is not generated on this machine";
        }
        char buf[16];
        // Proves through the C library itself that the locale is in force before anything is
        // concluded from it.
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        ASSERT_STREQ(buf, "1,5") << "the locale does not use a decimal comma, so this test would prove nothing";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }
    std::string saved_;
};

TEST_F(UnderSlovenianLocale, AmountsAndNumbersKeepTheirForm) {
    EXPECT_EQ(orv::formatAmount(1234.56), "1.234,56");
    EXPECT_EQ(orv::formatAmount(1.005), "1,01");
    EXPECT_EQ(orv::formatAmount(-999.995), "-1.000,00");
    ASSERT_TRUE(orv::parseAmount("1.234,56"));
    EXPECT_DOUBLE_EQ(*orv::parseAmount("1.234,56"), 1234.56);
    EXPECT_DOUBLE_EQ(*orv::parseAmount("1234.56"), 1234.56);
    ASSERT_TRUE(orv::parseNumber("11.58"));
    EXPECT_DOUBLE_EQ(*orv::parseNumber("11.58"), 11.58);
    // The C library would take this comma as a decimal sign under the locale; the machine form
    // must still refuse it.
    EXPECT_FALSE(orv::parseNumber("11,58"));
    EXPECT_EQ(orv::formatNumber(11.58, 15), "11.58");
}
