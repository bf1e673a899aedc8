#include "core/Delimited.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records readAll(std::string_view text, DelimitedOptions o = {}) {
    DelimitedReader reader(text, o);
    DelimitedRecord r;
    Records out;
    while (reader.next(r)) out.push_back(r.fields);
    return out;
}

struct ReadCase {
    const char* text;
    bool singleQuotes;
    Records expected;
};

class DelimitedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DelimitedRead, SplitsRecordsAndFields) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(readAll(c.text, {';', c.singleQuotes}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedRead,
    ::testing::Values(
        ReadCase{"a;b\r\nc;d\n", false, {{"a", "b"}, {"c", "d"}}},
        // empty fields, and a last line without its line end
        ReadCase{";x;\nlast", false, {{"", "x", ""}, {"last"}}},
        // a doubled quote inside, a separator and a line break inside quotes
        ReadCase{"\"Ime \"\"Zvezda\"\"\";\"a;b\"\n\"dve\r\nvrstici\";z\n", false, {{"Ime \"Zvezda\"", "a;b"}, {"dve\r\nvrstici", "z"}}},
        // blanks around a quoted field are not part of it; a bare field keeps its blanks
        ReadCase{"  \"q\"  ; bare \n", false, {{"q", " bare "}}},
        // a quote inside a bare value is an ordinary character
        ReadCase{"O'Brien;5\" disk\n", true, {{"O'Brien", "5\" disk"}}},
        // single quotes enclose only when asked for
        ReadCase{"'a;b';'it''s'\n", true, {{"a;b", "it's"}}},
        ReadCase{"'a;b'\n", false, {{"'a", "b'"}}},
        // a double quote inside single quotes and the other way round
        ReadCase{"'say \"hi\"';\"it's\"\n", true, {{"say \"hi\"", "it's"}}}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

struct BadCase {
    const char* text;
    int line;
    const char* reason;
};

class DelimitedRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(DelimitedRefused, NamesTheLineWhereTheRecordStarts) {
    const BadCase& c = GetParam();
    try {
        readAll(c.text, {';', true});
        FAIL() << "read without complaint";
    } catch (const DelimitedError& e) {
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DelimitedRefused,
                         ::testing::Values(BadCase{"a;b\n\"odprt;x\nnaprej\n", 2, "narekovaj ni zaprt"},
                                           BadCase{"a\nb\n\"c\"d;e\n", 3, "besedilo za zaključnim narekovajem"},
                                           // the record after a quoted line break starts on the right line
                                           BadCase{"\"1\n2\";x\n'y'z\n", 3, "besedilo za zaključnim narekovajem"}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(DelimitedWrite, QuotedFieldReadsBackAsItWas) {
    for (const std::string text : {"plain", "Ime \"Zvezda\"", "a;b", "dve\r\nvrstici", "\"", ""}) {
        const auto back = readAll(quotedField(text) + ";x\r\n");
        ASSERT_EQ(back.size(), 1u) << text;
        EXPECT_EQ(back[0][0], text);
    }
}

TEST(UserText, Cp1250AndUtf8BothComeOutAsUtf8) {
    EXPECT_EQ(userTextToUtf8("\xE8\x9A\x9E;\xC8\x8A\x8E"), "čšž;ČŠŽ");
    EXPECT_EQ(userTextToUtf8("\xEF\xBB\xBF" "čšž"), "čšž");
    try {
        userTextToUtf8("a\nb\n\x81");
        FAIL();
    } catch (const DelimitedError& e) {
        EXPECT_EQ(e.line, 3);
    }
}

}  // namespace
}  // namespace orv
