// The PxWeb API's answers read from recorded files (written in the shapes the API documents), the
// query written, and answers that are broken, cut short or too large refused with their message.
#include "FileBytes.h"
#include "rates/PxWeb.h"
#include "rates/PxWebSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using namespace orv::rates;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::string recorded(const char* name) { return test::readBytes(fs::path(PXWEB_TEST_DATA) / name); }

PxTableMeta meta() { return parsePxMetadata(recorded("metapodatki.json")); }

// The message of the PxFormatError `f` throws; a failure when it throws none.
std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const PxFormatError& e) {
        return e.what();
    }
    ADD_FAILURE() << "the answer was read";
    return {};
}

TEST(PxWeb, MetadataGivesTheVariablesWithTheirValuesAndTheTimeVariable) {
    const PxTableMeta m = meta();
    EXPECT_EQ(m.title, "Obrestne mere po mesecih");
    ASSERT_EQ(m.variables.size(), 3u);
    const PxVariable& month = findVariable(m, "Mesec");
    EXPECT_EQ(month.code, "MESEC");
    EXPECT_TRUE(month.time);
    EXPECT_FALSE(month.elimination);
    EXPECT_EQ(month.values, (std::vector<std::string>{"2024M01", "2024M02", "2024M03"}));
    const PxVariable& measure = findVariable(m, "MERITEV");
    EXPECT_FALSE(measure.time);
    EXPECT_EQ(measure.valueTexts[1], "Referenčna obrestna mera (%)");
    EXPECT_TRUE(findVariable(m, "VRSTA").elimination);
}

TEST(PxWeb, VariablesAndValuesAreFoundByCodeOrTextInAnyCase) {
    const PxTableMeta m = meta();
    const struct {
        const char* name;
        const char* code;
    } variables[] = {{"MESEC", "MESEC"}, {"mesec", "MESEC"}, {"Mesec", "MESEC"}, {" meritev ", "MERITEV"},
                     {"VRSTA PODATKA", "VRSTA"}, {"vrsta podatka", "VRSTA"}};
    for (const auto& c : variables) EXPECT_EQ(findVariable(m, c.name).code, c.code) << c.name;

    const PxVariable& measure = findVariable(m, "Meritev");
    const struct {
        const char* name;
        std::size_t index;
    } values[] = {{"1", 0}, {"2", 1}, {"Temeljna obrestna mera (%)", 0}, {"REFERENČNA OBRESTNA MERA (%)", 1}, {"referenčna obrestna mera (%)", 1}};
    for (const auto& c : values) EXPECT_EQ(findValue(measure, c.name), c.index) << c.name;

    EXPECT_EQ(refusal([&] { findVariable(m, "Leto"); }), "V tabeli ni spremenljivke »Leto«.");
    EXPECT_EQ(refusal([&] { findValue(findVariable(m, "MESEC"), "2024M13"); }), "Spremenljivka »Mesec« nima vrednosti »2024M13«.");
}

TEST(PxWeb, TheQueryNamesEachVariableWithItsValuesAndTheFormat) {
    const std::vector<PxSelection> selections{{"MESEC", {"2024M01", "2024M02"}}, {"MERITEV", {"2"}}};
    EXPECT_EQ(pxQuery(selections, PxFormat::Csv),
              R"({"query":[{"code":"MESEC","selection":{"filter":"item","values":["2024M01","2024M02"]}},)"
              R"({"code":"MERITEV","selection":{"filter":"item","values":["2"]}}],"response":{"format":"csv"}})");
    EXPECT_THAT(pxQuery(selections, PxFormat::JsonStat), HasSubstr(R"("response":{"format":"json-stat"})"));
    EXPECT_THAT(pxQuery(selections, PxFormat::Json), HasSubstr(R"("response":{"format":"json"})"));
    // Quotes and Slovenian letters in a value travel as JSON has them.
    EXPECT_THAT(pxQuery({{"OPIS", {"Obrestna \"mera\" č", "*"}, "all"}}, PxFormat::Csv),
                HasSubstr(R"({"code":"OPIS","selection":{"filter":"all","values":["Obrestna \"mera\" č","*"]}})"));
}

// The same table in the three recorded answers: month × measure, February's R missing.
TEST(PxWeb, JsonStatAndBothCsvAnswersGiveTheSameObservationsFoundByName) {
    const PxTableMeta m = meta();
    const struct {
        const char* what;
        PxData data;
    } answers[] = {
        {"json-stat", parsePxJsonStat(recorded("podatki-jsonstat.json"))},
        {"csv, months in rows", parsePxCsv(recorded("podatki.csv"), m)},
        {"csv with ';', months in the headers", parsePxCsv(recorded("podatki-podpicje.csv"), m)},
    };
    const struct {
        const char* month;
        const char* measure;
        std::optional<double> value;
    } cases[] = {
        {"2024M01", "1", 0.6},  {"2024M02", "1", 0.7}, {"2024M03", "1", 0.8},
        {"2024M01", "2", 3.95}, {"2024M02", "2", {}},  {"2024M03", "Referenčna obrestna mera (%)", 4.1},
    };
    for (const auto& a : answers) {
        EXPECT_EQ(a.data.observations.size(), 6u) << a.what;
        for (const auto& c : cases) {
            const PxObservation* o = a.data.find({{"Mesec", c.month}, {"MERITEV", c.measure}});
            ASSERT_NE(o, nullptr) << a.what << " " << c.month << " " << c.measure;
            EXPECT_EQ(o->value, c.value) << a.what << " " << c.month << " " << c.measure;
            EXPECT_EQ(a.data.code(*o, "mesec"), c.month) << a.what;
        }
        const PxObservation* r = a.data.find({{"Mesec", "2024M03"}, {"Meritev", "2"}});
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(a.data.label(*r, "Meritev"), "Referenčna obrestna mera (%)") << a.what;
        EXPECT_EQ(a.data.code(*r, "Meritev"), "2") << a.what;
        EXPECT_EQ(a.data.find({{"Mesec", "2024M04"}}), nullptr) << a.what;
        EXPECT_EQ(refusal([&] { a.data.find({{"Leto", "2024"}}); }), "V odgovoru ni spremenljivke »Leto«.") << a.what;
    }
}

TEST(PxWeb, JsonStatIndexAsAListAndValuesAsPlaces) {
    // Both forms JSON-stat allows besides the recorded one: the index as a list of codes, and
    // only the values that are there, keyed by their place.
    const PxData d = parsePxJsonStat(R"({"dataset":{"dimension":{"id":["M","K"],"size":[2,1],
        "M":{"category":{"index":["2024M05","2024M06"]}},"K":{"category":{"label":{"TOM":"Temeljna obrestna mera"}}}},
        "value":{"1":0.25}}})");
    ASSERT_EQ(d.observations.size(), 2u);
    EXPECT_EQ(d.find({{"M", "2024M05"}})->value, std::nullopt);
    EXPECT_EQ(d.find({{"M", "2024M06"}, {"K", "Temeljna obrestna mera"}})->value, 0.25);
}

TEST(PxWeb, TimeCodesOfMonthsAndYears) {
    const struct {
        const char* code;
        std::optional<YearMonth> ym;
    } cases[] = {
        {"2024M03", YearMonth{2024, 3}}, {"2024M12", YearMonth{2024, 12}}, {"1999M01", YearMonth{1999, 1}}, {"2024", YearMonth{2024, 0}},
        {"2024M13", {}}, {"2024M00", {}}, {"2024M3", {}}, {"2024-03", {}}, {"2024Q1", {}}, {"24M03", {}}, {"", {}}, {"2024M03 ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parsePxMonth(c.code), c.ym) << c.code;
}

TEST(PxWeb, BrokenTruncatedAndOversizedAnswersAreRefusedWithTheirMessage) {
    const PxTableMeta m = meta();
    const std::string metaText = recorded("metapodatki.json");
    const std::string statText = recorded("podatki-jsonstat.json");
    const std::string csvText = recorded("podatki.csv");
    const std::string huge(PxMaxAnswerBytes + 1, ' ');
    // 1001 rows of 1000 columns, each column a value of its own variable.
    std::string wideMeta = R"({"variables":[{"code":"R","values":[)";
    std::string wide = "R";
    const auto item = [](std::string& to, int i, char letter) {
        if (i) to += ',';
        to += '"';
        to += letter;
        to += std::to_string(i);
        to += '"';
    };
    for (int i = 0; i < 1001; ++i) item(wideMeta, i, 'r');
    wideMeta += R"(]},{"code":"S","values":[)";
    for (int i = 0; i < 1000; ++i) {
        item(wideMeta, i, 's');
        wide += ",s";
        wide += std::to_string(i);
    }
    wideMeta += "]}]}";
    wide += "\n";
    for (int r = 0; r < 1001; ++r) {
        wide += 'r';
        wide += std::to_string(r);
        for (int i = 0; i < 1000; ++i) wide += ",1";
        wide += "\n";
    }
    const PxTableMeta wideTable = parsePxMetadata(wideMeta);
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {"metadata not JSON", [] { parsePxMetadata("<html>Napaka 503</html>"); }, "Odgovor strežnika PxWeb ni veljaven JSON: "},
        {"metadata cut short", [&] { parsePxMetadata(metaText.substr(0, metaText.size() / 2)); }, "Odgovor strežnika PxWeb ni veljaven JSON: "},
        {"metadata without variables", [] { parsePxMetadata(R"({"title":"T"})"); }, "nimajo seznama spremenljivk (variables)"},
        {"a variable without a code", [] { parsePxMetadata(R"({"variables":[{"text":"Mesec","values":[]}]})"); }, "Spremenljivka 1 v metapodatkih nima kode"},
        {"codes and texts that do not pair", [] { parsePxMetadata(R"({"variables":[{"code":"M","text":"Mesec","values":["a","b"],"valueTexts":["A"]}]})"); },
         "Spremenljivka »M« ima 2 kod vrednosti in 1 besedil"},
        {"a value that is no text", [] { parsePxMetadata(R"({"variables":[{"code":"M","values":[1]}]})"); }, "ima element, ki ni besedilo"},
        {"metadata too large", [&] { parsePxMetadata(huge); }, "Odgovor strežnika PxWeb je prevelik (dovoljeno je največ 20 MB)"},
        {"json-stat cut short", [&] { parsePxJsonStat(statText.substr(0, statText.size() - 10)); }, "Odgovor strežnika PxWeb ni veljaven JSON: "},
        {"json-stat without a dataset", [] { parsePxJsonStat(R"({"columns":[]})"); }, "nima podatkovnega niza (dataset)"},
        {"json-stat with fewer values", [] { parsePxJsonStat(R"({"dataset":{"dimension":{"id":["M"],"size":[2],"M":{"category":{"index":["a","b"]}}},"value":[1]}})"); },
         "Odgovor JSON-stat ima 1 vrednosti namesto 2."},
        {"json-stat with a text for a number", [] { parsePxJsonStat(R"({"dataset":{"dimension":{"id":["M"],"size":[1],"M":{"category":{"index":["a"]}}},"value":[".."]}})"); },
         "Vrednost 0 odgovora JSON-stat ni število."},
        {"json-stat with a place twice", [] { parsePxJsonStat(R"({"dataset":{"dimension":{"id":["M"],"size":[2],"M":{"category":{"index":{"a":0,"b":0}}}},"value":[1,2]}})"); },
         "ima neveljavno mesto vrednosti »b«"},
        {"json-stat without a dimension named in id", [] { parsePxJsonStat(R"({"dataset":{"dimension":{"id":["M"],"size":[1]},"value":[1]}})"); },
         "Odgovor JSON-stat nima razsežnosti »M«."},
        {"json-stat of a million and more cells", [] { parsePxJsonStat(R"({"dataset":{"dimension":{"id":["A","B"],"size":[1001,1000]},"value":[]}})"); },
         "ima preveč podatkov (dovoljeno je največ 1000000 celic)"},
        {"json-stat with sizes that overflow", [] { parsePxJsonStat(R"({"dataset":{"dimension":{"id":["A","B"],"size":[4294967296,4294967296]},"value":[]}})"); },
         "ima preveč podatkov"},
        {"csv empty", [&] { parsePxCsv("", m); }, "Odgovor CSV strežnika PxWeb je prazen."},
        {"csv header only", [&] { parsePxCsv(csvText.substr(0, csvText.find('\n') + 1), m); }, "nima nobene vrstice s podatki"},
        {"csv cut inside a quoted cell", [&] { parsePxCsv(csvText.substr(0, csvText.find("\"..") + 2), m); }, "Odgovor CSV, vrstica 3: narekovaj ni zaprt."},
        {"csv cut inside a row", [&] { parsePxCsv(csvText.substr(0, csvText.rfind(',')), m); }, "Odgovor CSV, vrstica 4: 2 polj namesto 3."},
        {"csv with a month the table lacks", [&] { parsePxCsv("Mesec,Obrestna mera\n2024M13,1\n", m); },
         "Odgovor CSV, vrstica 2: spremenljivka »Mesec« nima vrednosti »2024M13«."},
        {"csv with a word for a number", [&] { parsePxCsv("Mesec,Obrestna mera\n2024M01,n/a\n", m); }, "v stolpcu »Obrestna mera« ni število: »n/a«"},
        {"csv with a decimal comma between commas", [&] { parsePxCsv("Mesec,Obrestna mera\n2024M01,\"0,6\"\n", m); }, "ni število: »0,6«"},
        {"csv whose headers name a month only in some", [&] { parsePxCsv("Meritev,Obrestna mera 2024M01,Obrestna mera\n1,1,2\n", m); },
         "Stolpec »Obrestna mera« odgovora CSV ne pove vrednosti spremenljivke »Mesec«."},
        {"csv with two columns alike", [&] { parsePxCsv("Mesec,A,B\n2024M01,1,2\n", m); }, "Stolpca »A« in »B« odgovora CSV imata iste vrednosti spremenljivk."},
        {"csv an error page", [&] { parsePxCsv("<html><body>Service unavailable</body></html>\n", m); }, "nima nobene vrstice s podatki"},
        {"csv too large", [&] { parsePxCsv(huge, m); }, "Odgovor strežnika PxWeb je prevelik"},
        {"csv of a million and more cells", [&] { parsePxCsv(wide, wideTable); }, "ima preveč podatkov (dovoljeno je največ 1000000 celic)"},
    };
    for (const auto& c : cases) EXPECT_THAT(refusal(c.read), HasSubstr(c.message)) << c.what;
}

TEST(PxWeb, SettingsComeFromTheirSectionWithDefaultsForWhatIsMissing) {
    const auto ini = platform::IniFile::parse(
        "[Osvezevanje]\nDownloadBaseUrl=https://example.org/\n"
        "[SURS]\nApiBase=https://pxweb.example.si/api/v1/sl/Data\nTabela=T1.px ; TOM\nSpremenljivka.Mesec=MESEC\n"
        "spremenljivka.Meritev = MERITEV\nSpremenljivka.=X\nDrugo=1\nVrednost.Letna=2\nOblika=csv\n"
        "[BSI]\nTabela=\n");
    const PxWebSettings surs = pxWebSettingsFrom(ini, "SURS");
    EXPECT_EQ(surs.apiBase, "https://pxweb.example.si/api/v1/sl/Data/");
    EXPECT_EQ(surs.tableUrl(), "https://pxweb.example.si/api/v1/sl/Data/T1.px");
    EXPECT_EQ(surs.codes, (std::map<std::string, std::string>{{"Mesec", "MESEC"}, {"Meritev", "MERITEV"}}));
    EXPECT_EQ(surs.variable("mesec"), "MESEC");
    EXPECT_EQ(surs.variable("Leto"), "Leto");
    EXPECT_EQ(surs.value("letna", "Letna TOM"), "2");
    EXPECT_EQ(surs.value("Mesecna", "Mesečna TOM"), "Mesečna TOM");
    EXPECT_EQ(surs.format, "csv");

    const PxWebSettings bsi = pxWebSettingsFrom(ini, "BSI");
    EXPECT_EQ(bsi.apiBase, DefaultBsiApiBase);
    EXPECT_EQ(bsi.table, DefaultBsiTable);
    EXPECT_TRUE(bsi.codes.empty());
    const PxWebSettings none = loadPxWebSettings("/nonexistent-folder", "surs");
    EXPECT_EQ(none.apiBase, DefaultSursApiBase);
    EXPECT_EQ(none.tableUrl(), "https://pxweb.stat.si/SiStatData/api/v1/sl/Data/H287S.px");  // the Office's monthly TOM
    EXPECT_EQ(none.format, "json-stat");
}

}  // namespace
