#include "core/Date.h"

#include <gtest/gtest.h>

using orv::Date;

TEST(Date, ParsesBothFormsAndRefusesNonsense) {
    struct Case { const char* text; const char* iso; };
    const Case ok[] = {{"31.1.2009", "2009-01-31"}, {"01.03.2001", "2001-03-01"}, {"2004-02-29", "2004-02-29"},
                       {" 28.6.2003 ", "2003-06-28"}, {"2007-01-01T13:45:00", "2007-01-01"}, {"2007-01-01 23:59", "2007-01-01"}};
    for (const auto& c : ok) {
        auto d = Date::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->toIso(), c.iso) << c.text;
    }
    for (const char* bad : {"", "29.2.2001", "31.4.2020", "1.13.2020", "2020-02-30", "12.2020", "a.b.cccc", "1.1.20", "2020/01/01",
                            "2007-01-01X10:00"})
        EXPECT_FALSE(Date::parse(bad)) << bad;
}

TEST(Date, FormatsAsSlovenianAndIso) {
    const Date d = Date::fromYmd(2007, 1, 5);
    EXPECT_EQ(d.toString(), "05.01.2007");
    EXPECT_EQ(d.toIso(), "2007-01-05");
}

TEST(Date, AddMonthsClampsToTheLastDayOfAShorterMonth) {
    struct Case { Date from; int months; Date expected; };
    const Case cases[] = {
        {Date::fromYmd(2009, 1, 31), 1, Date::fromYmd(2009, 2, 28)},
        {Date::fromYmd(2008, 1, 31), 1, Date::fromYmd(2008, 2, 29)},
        {Date::fromYmd(2009, 1, 31), 3, Date::fromYmd(2009, 4, 30)},
        {Date::fromYmd(2009, 1, 31), 13, Date::fromYmd(2010, 2, 28)},
        {Date::fromYmd(2009, 3, 31), -1, Date::fromYmd(2009, 2, 28)},
        {Date::fromYmd(2009, 1, 15), -13, Date::fromYmd(2007, 12, 15)},
        {Date::fromYmd(2000, 2, 29), 12, Date::fromYmd(2001, 2, 28)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.from.addMonths(c.months), c.expected) << c.from.toIso() << " + " << c.months;
}

TEST(Date, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(Date::isLeapYear(2000));
    EXPECT_FALSE(Date::isLeapYear(1900));
    EXPECT_TRUE(Date::isLeapYear(2004));
    EXPECT_FALSE(Date::isLeapYear(2007));
    EXPECT_EQ(Date::daysInMonth(2004, 2), 29);
    EXPECT_EQ(Date::daysInMonth(2100, 2), 28);
    EXPECT_EQ(Date::daysInMonth(2007, 4), 30);
}

TEST(Date, DayDifferencesCrossYearsAndLeapDays) {
    EXPECT_EQ(Date::fromYmd(2004, 1, 1).daysTo(Date::fromYmd(2005, 1, 1)), 366);
    EXPECT_EQ(Date::fromYmd(2006, 12, 31).daysTo(Date::fromYmd(2007, 1, 1)), 1);
    EXPECT_EQ(Date::fromYmd(1992, 3, 28) - Date::fromYmd(1995, 8, 4), -1224);
}
