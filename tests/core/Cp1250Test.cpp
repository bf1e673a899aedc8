/*
 * Checks the conversion between UTF-8 and the single-byte code page 1250, and the search for bytes
 * that are valid in neither. Conversions return the text with a lossy flag, while the searches
 * return the position of the first bad byte or npos. The tests also hold the functions to each
 * other, so that validity, position and lossiness agree on the same input.
 */
#include "core/Cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, SlovenianLettersRoundTrip) {
    const std::string utf8 = "čšž ČŠŽ Đđ Ćć – plačilo";
    const auto single = orv::utf8ToCp1250(utf8);
    EXPECT_FALSE(single.lossy);
    // Each letter shrinks from two bytes to one, so the first three bytes are the small letters,
    // byte 3 is the space and the capitals start at 4.
    EXPECT_EQ(single.text.substr(0, 3), "\xE8\x9A\x9E");
    EXPECT_EQ(single.text.substr(4, 3), "\xC8\x8A\x8E");
    const auto back = orv::cp1250ToUtf8(single.text);
    EXPECT_FALSE(back.lossy);
    EXPECT_EQ(back.text, utf8);
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    const auto r = orv::utf8ToCp1250("a€b中c😀d");
    EXPECT_TRUE(r.lossy);
    // The euro sign exists in the code page as 0x80. The others give one question mark per
    // character, not per byte.
    EXPECT_EQ(r.text, "a\x80" "b?c?d");
    const auto bad = orv::utf8ToCp1250("x\xC3(y");  // malformed UTF-8
    EXPECT_TRUE(bad.lossy);
    // Only the lead byte is replaced; the parenthesis, which can't continue it, is kept.
    EXPECT_EQ(bad.text, "x?(y");
}

// Well-formed UTF-8 as RFC 3629 defines it; anything else is where a file stops being UTF-8.
TEST(Utf8, FindsTheFirstByteThatIsNotWellFormed) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t at;  // npos: valid
    };
    const size_t none = std::string::npos;
    // The position is where the broken sequence starts, not where it goes wrong: in "ab" followed
    // by a lone 0xC4 it is 2, though the fault is the missing next byte.
    const Case cases[] = {
        {"ascii", "Datum;Znesek", none},
        {"slovenian", "plačilo šole Ž €", none},
        {"fourBytes", "a\xF0\x9F\x98\x80" "b", none},
        {"largest", "\xF4\x8F\xBF\xBF", none},
        {"cp1250Letter", "pla\xE8ilo", 3},
        {"loneContinuation", "ab\x80", 2},
        {"truncatedAtEnd", "ab\xC4", 2},
        {"overlongSlash", "a\xC0\xAF", 1},
        {"overlongThreeBytes", "\xE0\x80\xAF", 0},
        {"surrogate", "x\xED\xA0\x80", 1},
        {"pastU10FFFF", "\xF4\x90\x80\x80", 0},
        {"leadThenAscii", "\xC5" "a", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orv::invalidUtf8At(c.bytes), c.at) << c.name;
        EXPECT_EQ(orv::isValidUtf8(c.bytes), c.at == none) << c.name;
    }
}

TEST(Utf8, EveryByteThatIsNotUtf8BecomesOneReplacementCharacter) {
    EXPECT_EQ(orv::toValidUtf8("pla\xE8ilo"), "pla\xEF\xBF\xBDilo");
    // An encoded surrogate is invalid from its first byte on, so its three bytes become three
    // replacement characters, each EF BF BD.
    EXPECT_EQ(orv::toValidUtf8("\xED\xA0\x80" "č"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "č");
    EXPECT_EQ(orv::toValidUtf8("plačilo"), "plačilo");
    EXPECT_TRUE(orv::isValidUtf8(orv::toValidUtf8("\xC4\xF5\xFF\x80 \xF4\x90")));
}

TEST(Cp1250, FiveBytesHaveNoCharacter) {
    for (const int c : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        const std::string text = std::string("ab") + static_cast<char>(c) + "c";
        EXPECT_EQ(orv::undefinedCp1250At(text), 2u) << c;
        EXPECT_TRUE(orv::cp1250ToUtf8(text).lossy) << c;  // iconv agrees
    }
    std::string defined;
    // Collects the other 123 bytes of the upper half, so an extra byte wrongly counted as
    // undefined would fail too.
    for (int c = 0x80; c <= 0xFF; ++c)
        if (c != 0x81 && c != 0x83 && c != 0x88 && c != 0x90 && c != 0x98) defined.push_back(static_cast<char>(c));
    EXPECT_EQ(orv::undefinedCp1250At(defined), std::string::npos);
    EXPECT_FALSE(orv::cp1250ToUtf8(defined).lossy);
}
