// Counted words after a number, the way a Slovenian reader expects them.
#include "core/Count.h"

#include <gtest/gtest.h>

using namespace orv;

// The remainder by 100 decides: 1 singular, 2 dual, 3 and 4 plural, anything else the general
// form. So 1203 gives 3 and "vrstice", while 111 gives 11 and "vrstic". The last digit alone isn't
// enough, as 21 shows.
TEST(Count, TheLastTwoDigitsChooseTheForm) {
    struct Case {
        std::int64_t n;
        const char* rows;
        const char* days;
    };
    const Case cases[] = {
        {0, "0 vrstic", "0 dni"},          {1, "1 vrstica", "1 dan"},        {2, "2 vrstici", "2 dneva"},
        {3, "3 vrstice", "3 dnevi"},       {4, "4 vrstice", "4 dnevi"},      {5, "5 vrstic", "5 dni"},
        {11, "11 vrstic", "11 dni"},       {12, "12 vrstic", "12 dni"},      {21, "21 vrstic", "21 dni"},
        {100, "100 vrstic", "100 dni"},    {101, "101 vrstica", "101 dan"},  {102, "102 vrstici", "102 dneva"},
        {103, "103 vrstice", "103 dnevi"}, {104, "104 vrstice", "104 dnevi"}, {105, "105 vrstic", "105 dni"},
        {111, "111 vrstic", "111 dni"},    {1001, "1.001 vrstica", "1.001 dan"}, {1234, "1.234 vrstic", "1.234 dni"}, {1203, "1.203 vrstice", "1.203 dnevi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countText(c.n, Rows), c.rows) << c.n;
        EXPECT_EQ(countText(c.n, Days), c.days) << c.n;
    }
    // Each word brings its own set of forms, so these check one form of each of the other words.
    EXPECT_EQ(countText(2, Calculations), "2 izračuna");
    EXPECT_EQ(countText(3, Fields), "3 polja");
    EXPECT_EQ(countText(7, Characters), "7 znakov");
}
