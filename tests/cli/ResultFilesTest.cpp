// calc --xlsx and --html: the files of a result, read back by independent readers (Debian's
// python3-openpyxl for the spreadsheet, xmllint for the page) and held against the command's
// own CSV output of the same calculation.
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using orv::test::runCli;
using orv::test::runProgram;
namespace fs = std::filesystem;

namespace {

// Every cell of the first sheet as a line "A1<TAB>kind<TAB>value<TAB>number format" (kind n a
// number, d a date, f a formula, s a text), the cached value of each formula as "A1<TAB>v<TAB>value",
// and the sheet's settings as "name<TAB>value".
const char* DumpXlsx = R"PY(
import sys, datetime, openpyxl
path = sys.argv[1]
ws = openpyxl.load_workbook(path).worksheets[0]
cached = openpyxl.load_workbook(path, data_only=True).worksheets[0]
ps = ws.page_setup
print("sheet\t" + ws.title)
print("freeze\t" + str(ws.freeze_panes))
print("orientation\t" + str(ps.orientation))
print("fitToPage\t" + str(ws.sheet_properties.pageSetUpPr.fitToPage))
print("fitToWidth\t" + str(1 if ps.fitToWidth is None else ps.fitToWidth))
print("fitToHeight\t" + str(ps.fitToHeight))
print("printTitleRows\t" + str(ws.print_title_rows))
for row in ws.iter_rows():
    for c in row:
        v = c.value
        if v is None:
            continue
        if isinstance(v, datetime.datetime):
            print("%s\td\t%s\t%s" % (c.coordinate, v.strftime("%d.%m.%Y"), c.number_format))
        elif isinstance(v, (int, float)):
            print("%s\tn\t%r\t%s" % (c.coordinate, v, c.number_format))
        elif isinstance(v, str) and v.startswith("="):
            print("%s\tf\t%s\t%s" % (c.coordinate, v, c.number_format))
            print("%s\tv\t%r" % (c.coordinate, cached[c.coordinate].value))
        else:
            print("%s\ts\t%s\t%s" % (c.coordinate, v, c.number_format))
)PY";

struct Cell {
    std::string kind, value, format, cached;
};

struct Sheet {
    std::map<std::string, std::string> settings;
    std::map<std::string, Cell> cells;  // by "A1"
    const Cell* at(char column, int row) const {
        const auto it = cells.find(std::string(1, column) + std::to_string(row));
        return it == cells.end() ? nullptr : &it->second;
    }
    std::string text(char column, int row) const {
        const Cell* c = at(column, row);
        return c ? c->value : std::string();
    }
    // The row of the first cell of column A holding `value`; 0 when none does.
    int rowOf(const std::string& value) const {
        for (int r = 1; r < 1000; ++r)
            if (text('A', r) == value) return r;
        return 0;
    }
    // The column whose header (in `headerRow`) is `caption`; 0 when none.
    char columnOf(const std::string& caption, int headerRow) const {
        for (char c = 'A'; c <= 'Z'; ++c)
            if (text(c, headerRow) == caption) return c;
        return 0;
    }
};

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, sep);) parts.push_back(x);
    if (!line.empty() && line.back() == sep) parts.emplace_back();
    return parts;
}

Sheet readSheet(const fs::path& file) {
    const auto r = runProgram("/usr/bin/python3", {"-c", DumpXlsx, file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    Sheet s;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const auto p = split(line, '\t');
        if (p.size() == 2) s.settings[p[0]] = p[1];
        else if (p.size() == 3 && p[1] == "v") s.cells[p[0]].cached = p[2];
        else if (p.size() == 4) {
            Cell& c = s.cells[p[0]];
            c.kind = p[1];
            c.value = p[2];
            c.format = p[3];
        }
    }
    return s;
}

// The rows of the command's CSV output as maps from the header's names to the cells (no cell
// here holds a comma).
std::vector<std::map<std::string, std::string>> csvRows(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    const auto names = split(line, ',');
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(lines, line)) {
        const auto cells = split(line, ',');
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < names.size() && i < cells.size(); ++i) {
            std::string cell = cells[i];
            // a quoted cell (the notes here hold no comma): the quotes off, a doubled quote one
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
                cell = cell.substr(1, cell.size() - 2);
                for (size_t q = cell.find("\"\""); q != std::string::npos; q = cell.find("\"\"", q + 1)) cell.erase(q, 1);
            }
            row[names[i]] = cell;
        }
        rows.push_back(row);
    }
    return rows;
}

double cents(double v) { return std::round(v * 100.0) / 100.0; }

// An installation's rates with an invented ZOM for 2006 (the shipped table starts in 2007), so
// that a tolar calculation has tolar rows before the changeover.
fs::path ratesWith2006(const orv::test::TempDir& dir) {
    const fs::path rates = dir / "rates";
    fs::copy(std::string(OBRESTI_DATA) + "/rates", rates);
    std::ifstream shipped(std::string(OBRESTI_DATA) + "/rates/ZOBREST.csv");
    std::stringstream rest;
    std::string header;
    std::getline(shipped, header);
    rest << shipped.rdbuf();
    std::ofstream(rates / "ZOBREST.csv", std::ios::trunc) << header << "\n2006-01-01;2006-06-30;10.50\n2006-07-01;2006-12-31;11.00\n" << rest.str();
    return rates;
}

struct Expected {
    const char* name;
    std::vector<std::string> args;  // the request
    std::string title, period, principal, method;
    std::vector<std::string> groups;  // the currencies of the groups in their order
    std::string sheet;
};

class ResultFiles : public ::testing::Test {
protected:
    void SetUp() override {
        rates = ratesWith2006(dir);
        std::ofstream(dir / "spremembe.csv") << "Datum;Znesek;Dolg;Valuta;Opomba\n1.9.2006;100;0;SIT;Plačilo <računa> & \"obresti\"\n"
                                                 "1.2.2007;0;2,50;EUR;\n";
        std::ofstream(dir / "spremembe-eur.csv") << "Datum;Znesek;Dolg;Valuta;Opomba\n15.3.2021;250;0;EUR;Delno plačilo\n";
    }
    std::vector<std::string> calc(const std::vector<std::string>& request, const std::vector<std::string>& extra) const {
        std::vector<std::string> a{"calc", "--rates", rates.string()};
        a.insert(a.end(), request.begin(), request.end());
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    orv::test::TempDir dir;
    fs::path rates;
};

}  // namespace

TEST_F(ResultFiles, TheSpreadsheetSaysWhatWasCalculatedAndClosesEachCurrencyWithFormulasOverItsOwnRows) {
    const std::vector<Expected> cases = {
        {"tolarji čez prehod na evro",
         {"--kind", "default", "--from", "1.6.2006", "--to", "31.3.2007", "--amount", "1.000,00", "--currency", "SIT", "--debt-changes",
          (dir / "spremembe.csv").string()},
         "Zamudne obresti brez revalorizacije - Spremembe dolga", "Obdobje: od 01.06.2006 do 31.03.2007", "Glavnica: 1.000,00 SIT",
         "Način obrestovanja: linearno", {"SIT", "EUR"}, "Zamudne obresti brez"},
        {"evri",
         {"--kind", "default", "--from", "1.1.2020", "--to", "31.12.2024", "--amount", "12.345,67", "--method", "conformal", "--debt-changes",
          (dir / "spremembe-eur.csv").string()},
         "Zamudne obresti brez revalorizacije - Spremembe dolga", "Obdobje: od 01.01.2020 do 31.12.2024", "Glavnica: 12.345,67 EUR",
         "Način obrestovanja: konformno", {"EUR"}, "Zamudne obresti brez"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        const fs::path xlsx = dir / "izracun.xlsx";
        const auto written = runCli(calc(e.args, {"--format", "csv", "--xlsx", xlsx.string()}));
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_NE(written.err.find("Preglednica izračuna je zapisana v " + xlsx.string()), std::string::npos) << written.err;
        const auto rows = csvRows(written.out);
        ASSERT_GE(rows.size(), 3u);
        const Sheet s = readSheet(xlsx);

        // the title block above the table
        EXPECT_EQ(s.text('A', 1), e.title);
        EXPECT_EQ(s.text('A', 2), e.period);
        EXPECT_EQ(s.text('A', 3), e.principal);
        EXPECT_EQ(s.text('A', 4), e.method);
        EXPECT_EQ(s.settings.at("sheet"), e.sheet);

        // the header row frozen and repeated on every page, a lying page the table's width
        const int header = s.rowOf("Od");
        ASSERT_GT(header, 4);
        EXPECT_EQ(s.settings.at("freeze"), "A" + std::to_string(header + 1));
        EXPECT_EQ(s.settings.at("printTitleRows"), "$" + std::to_string(header) + ":$" + std::to_string(header));
        EXPECT_EQ(s.settings.at("orientation"), "landscape");
        EXPECT_EQ(s.settings.at("fitToPage"), "True");
        EXPECT_EQ(s.settings.at("fitToWidth"), "1");
        EXPECT_EQ(s.settings.at("fitToHeight"), "0");

        // the columns of the default kind with debt changes, then the mark and the note
        std::vector<std::string> captions;
        for (char c = 'A'; !s.text(c, header).empty(); ++c) captions.push_back(s.text(c, header));
        EXPECT_EQ(captions, (std::vector<std::string>{"Od", "Do", "Št.dni", "Glavnica", "Spremembe", "ZOM", "Zamudne obresti", "Saldo",
                                                      "Sprememba", "Opomba"}));
        const char days = s.columnOf("Št.dni", header), changes = s.columnOf("Spremembe", header), interest = s.columnOf("Zamudne obresti", header);
        const char balance = s.columnOf("Saldo", header), mark = s.columnOf("Sprememba", header), note = s.columnOf("Opomba", header);

        // each group: its rows as the CSV gives them, in cents, then its totals
        int row = header + 1;
        size_t next = 0;
        for (const std::string& currency : e.groups) {
            const int first = row;
            std::map<char, double> sums;
            for (; next < rows.size() && rows[next].at("currency") == currency; ++next, ++row) {
                const auto& r = rows[next];
                ASSERT_NE(s.at('A', row), nullptr) << row;
                EXPECT_EQ(s.at('A', row)->kind, "d");
                EXPECT_EQ(s.at('A', row)->format, "dd.mm.yyyy");
                for (auto [column, field] : {std::pair{days, "O_DNI"}, {changes, "O_Placila"}, {interest, "O_REAL"}, {balance, "O_Saldo"}}) {
                    const Cell* c = s.at(column, row);
                    ASSERT_NE(c, nullptr) << field << " " << row;
                    EXPECT_EQ(c->kind, "n");
                    EXPECT_EQ(c->format, column == days ? "#,##0" : "#,##0.00") << field;
                    const double v = std::stod(c->value);
                    EXPECT_DOUBLE_EQ(v, cents(std::stod(r.at(field)))) << field << " " << row;  // stored as shown, not the raw figure
                    sums[column] += v;
                }
                const bool changed = std::stod(r.at("O_Placila")) != 0 || r.at("IND") == "EUR";
                EXPECT_EQ(s.text(mark, row), changed ? "*" : "") << row;
                EXPECT_EQ(s.text(note, row), r.at("Opomba")) << row;
            }
            const int last = row - 1;
            ASSERT_GT(last, first) << currency;
            EXPECT_EQ(s.text('A', row), e.groups.size() == 1 ? "Skupaj" : "Skupaj " + currency);
            for (char column : {days, changes, interest}) {
                const Cell* total = s.at(column, row);
                ASSERT_NE(total, nullptr) << column;
                const std::string c(1, column);
                EXPECT_EQ(total->kind, "f");
                EXPECT_EQ(total->value, "=SUM(" + c + std::to_string(first) + ":" + c + std::to_string(last) + ")");
                EXPECT_NEAR(std::stod(total->cached), sums[column], 0.001) << c;
                EXPECT_EQ(total->format, column == days ? "#,##0" : "#,##0.00");
            }
            EXPECT_EQ(s.at(balance, row), nullptr);  // a balance is no flow: it has no total
            ++row;
        }
        EXPECT_EQ(next, rows.size());
        // the legend of the mark under the table
        EXPECT_EQ(s.text('A', row + 1).rfind("* – ", 0), 0u) << s.text('A', row + 1);
    }
}

TEST_F(ResultFiles, ThePageHoldsTheSameTitleGroupsAndTotalsEscapedInUtf8) {
    const fs::path html = dir / "izracun.html";
    const auto written = runCli(calc({"--kind", "default", "--from", "1.6.2006", "--to", "31.3.2007", "--amount", "1.000,00", "--currency", "SIT",
                                      "--debt-changes", (dir / "spremembe.csv").string()},
                                     {"--format", "csv", "--html", html.string()}));
    ASSERT_EQ(written.status, 0) << written.err;
    const auto lint = runProgram("xmllint", {"--html", "--noout", html.string()});
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.err, "");
    auto xpath = [&](const std::string& expr) {
        const auto r = runProgram("xmllint", {"--html", "--xpath", expr, html.string()});
        EXPECT_EQ(r.status, 0) << expr << r.err;
        std::string out = r.out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    EXPECT_EQ(xpath("string(//h1)"), "Zamudne obresti brez revalorizacije - Spremembe dolga");
    EXPECT_EQ(xpath("string(//p[1])"), "Obdobje: od 01.06.2006 do 31.03.2007");
    EXPECT_EQ(xpath("string(//p[2])"), "Glavnica: 1.000,00 SIT");
    EXPECT_EQ(xpath("string(//p[3])"), "Način obrestovanja: linearno");
    EXPECT_EQ(xpath("count(//tr[@class='s'])"), "2");
    EXPECT_EQ(xpath("string(//tr[@class='s'][1]/td[1])"), "Skupaj SIT");
    EXPECT_EQ(xpath("string(//tr[@class='s'][2]/td[1])"), "Skupaj EUR");
    // the days of each group as the CSV gives them, with the group's own rows only
    const auto rows = csvRows(written.out);
    double sit = 0, eur = 0;
    int sitRows = 0;
    for (const auto& r : rows) {
        (r.at("currency") == "SIT" ? sit : eur) += std::stod(r.at("O_DNI"));
        sitRows += r.at("currency") == "SIT";
    }
    EXPECT_EQ(xpath("string(//tr[@class='s'][1]/td[3])"), std::to_string(static_cast<int>(sit)));
    EXPECT_EQ(xpath("string(//tr[@class='s'][2]/td[3])"), std::to_string(static_cast<int>(eur)));
    EXPECT_EQ(xpath("count(//tbody/tr[@class='s'][1]/preceding-sibling::tr)"), std::to_string(sitRows));
    std::ifstream in(html, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Plačilo &lt;računa&gt; &amp;"), std::string::npos);
    EXPECT_NE(bytes.find("<meta charset=\"utf-8\"/>"), std::string::npos);
}

TEST_F(ResultFiles, AFileThatCannotBeWrittenFailsTheCommandWithTheReasonAndLeavesNothing) {
    const std::vector<std::string> request{"--kind", "default", "--from", "1.1.2020", "--to", "31.12.2020", "--amount", "100"};
    for (const char* option : {"--xlsx", "--html"}) {
        SCOPED_TRACE(option);
        const fs::path target = dir / "ni-mape" / "izracun.out";
        const auto r = runCli(calc(request, {option, target.string()}));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Datoteke " + target.string() + " ni mogoče zapisati"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(target));
    }
}
