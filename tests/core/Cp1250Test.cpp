#include "core/Cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, SlovenianLettersRoundTrip) {
    const std::string utf8 = "čšž ČŠŽ Đđ Ćć – plačilo";
    const auto single = orv::utf8ToCp1250(utf8);
    EXPECT_FALSE(single.lossy);
    EXPECT_EQ(single.text.substr(0, 3), "\xE8\x9A\x9E");
    EXPECT_EQ(single.text.substr(4, 3), "\xC8\x8A\x8E");
    const auto back = orv::cp1250ToUtf8(single.text);
    EXPECT_FALSE(back.lossy);
    EXPECT_EQ(back.text, utf8);
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const auto r = orv::utf8ToCp1250("a€b中c😀d");
    EXPECT_TRUE(r.lossy);
    EXPECT_EQ(r.text, "a\x80" "b?c?d");
    const auto bad = orv::utf8ToCp1250("x\xC3(y");  // malformed UTF-8
    EXPECT_TRUE(bad.lossy);
    EXPECT_EQ(bad.text, "x?(y");
}
