#include "ReportTestSupport.h"
#include "calc/WorkingHeader.h"
#include "core/Amount.h"
#include "output/report/InterestReportParams.h"
#include "output/report/ReportEngine.h"
#include "output/report/ReportFiles.h"
#include "output/report/ReportRunner.h"
#include "output/report/RowSources.h"

#include <QBuffer>
#include <QApplication>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace orv;
using namespace orv::output;

namespace {

// A default-interest claim in euro with a payment every month from 2008 to 2012: enough rows
// for several pages.
class ReportOutput : public ::testing::Test {
protected:
    void SetUp() override {
        for (int y = 2008; y <= 2012; ++y)
            for (int m = 1; m <= 12; ++m)
                inst.work->insert("PlaciloZam", {{"Datum", test::ymd(y, m, 15)}, {"Znesek", 55.0 + m}, {"Dolg", 0.0}, {"Valuta", "EUR"},
                                                 {"Opomba", m == 6 ? store::Value(std::string("Plačilo po opominu – č š ž")) : store::Value()}});
        calc::DefaultCalc c;
        c.request.DateFrom = test::ymd(2008, 1, 1);
        c.request.DateTo = test::ymd(2012, 12, 31);
        c.request.Amount = 10000.0;
        c.request.Method = engines::Linear;
        c.request.WithDebtChanges = true;
        outcome = calc::calculateAndStore(*inst.shared, *inst.work, c);
        ASSERT_FALSE(outcome.result.message);
        ASSERT_EQ(outcome.result.ReportName, "IzpisZomPlac");

        records::TabInputs in;
        in.dateFrom = c.request.DateFrom;
        in.dateTo = c.request.DateTo;
        in.amount = c.request.Amount;
        in.method = 1;
        in.withDebtChanges = true;
        in.currency = "EUR";
        records::HeaderTexts h;
        h.pisiFirmo = true;
        h.firma = "Podjetje Čebelica d.o.o.\rCesta 1\r1000 Ljubljana";
        h.pisiPartner = true;
        h.sifStranke = 12;
        h.naziv = "Dolžnik d.o.o.";
        h.ulica = "Ulica 5";
        h.kraj = "2000 Maribor";
        h.pisiSpOpombo = true;
        h.spOpomba = "Prosimo za plačilo v 8 dneh.";
        texts = interestReportParams(h, printInputsFrom(in, "EUR", "SIT"), outcome.result.summary, "1.826");

        engine.setProjectFile(test::shippedProject());
        engine.open();
        engine.selectReport(outcome.result.ReportName);
        for (const auto& p : interestReportParamNames()) engine.setParam(p, texts.params.get(p));
        rows = obracunRowSource(calc::readObracunRows(*inst.work));
        engine.setRowSource("RvObracun", rows);
    }

    std::string field(size_t row, const char* name) const {
        for (size_t i = 0; i < rows.fields.size(); ++i)
            if (rows.fields[i] == name) return formatCell(rows.rows[row][i], name[2] == 'O' || name[2] == 'D' ? CellFormat::Date : CellFormat::Amount);
        return {};
    }

    test::Installed inst;
    calc::CalcOutcome outcome;
    InterestReportTexts texts;
    FixedClock clock{DateTime{test::ymd(2026, 12, 16), 9 * 3600}};
    ReportEngine engine{clock};
    RowSource rows;
};

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(ReportOutput, ThePdfHoldsEveryRowTheTotalsAndTheTextsOnNumberedPagesWithTheHeaderRepeated) {
    const std::string pdf = (inst.dir / "izpis.pdf").string();
    engine.options().fileType = ReportFileType::Pdf;
    engine.options().fileName = QString::fromStdString((inst.dir / "izpis").string());  // the extension is added
    engine.writeFile();
    EXPECT_EQ(engine.outputFileName.toStdString(), pdf);

    const std::string text = test::commandOutput("pdftotext -layout " + test::quoted(pdf) + " -");
    const int pages = std::stoi(test::commandOutput("pdfinfo " + test::quoted(pdf) + " | sed -n 's/^Pages: *//p'"));
    ASSERT_GE(pages, 3) << text;
    for (int p = 1; p <= pages; ++p)
        EXPECT_EQ(count(text, "Stran " + std::to_string(p) + " od " + std::to_string(pages)), 1u) << p;
    // the table header on every page
    // (the captions stand on the rule above the rows, so a text extractor may give them on several lines)
    for (const char* caption : {"Št.dni", "Spremembe", "Saldo", "Opomba"}) EXPECT_EQ(count(text, caption), static_cast<size_t>(pages)) << caption;

    // every row in order: its dates, principal and balance on one line, as the grid shows them
    size_t at = 0;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        const std::regex line(field(r, "O_OD") + "\\s+" + field(r, "O_DO") + "\\s+\\d+\\s+" + std::regex_replace(field(r, "O_GLAVNICA"), std::regex("\\."), "\\.") +
                              ".*" + std::regex_replace(field(r, "O_Saldo"), std::regex("\\."), "\\."));
        std::smatch m;
        const std::string rest = text.substr(at);
        ASSERT_TRUE(std::regex_search(rest, m, line)) << "row " << r << ": " << field(r, "O_OD") << " " << field(r, "O_Saldo");
        at += static_cast<size_t>(m.position(0) + m.length(0));
    }
    // the totals: their digits under the rows' digits, the currency once beside the label
    const auto& s = outcome.result.summary;
    EXPECT_NE(text.find("Skupaj EUR", at), std::string::npos);
    for (const double total : {s.TotalBalance, s.TotalInterest, s.TotalDebtChanges})
        EXPECT_NE(text.find(formatAmount(total, 2), at), std::string::npos) << total;
    EXPECT_EQ(text.find(*s.GlobObresti, at), std::string::npos) << "the currency stands beside the label, not after the figure";
    EXPECT_NE(text.find("1.826", at), std::string::npos);
    EXPECT_NE(text.find("Stanje na dan 31.12.2012", at), std::string::npos);

    for (const char* t : {"Podjetje Čebelica d.o.o.", "12 - Dolžnik d.o.o.", "2000 Maribor", "SPECIFIKACIJA OBRAČUNA OBRESTI", "Datum: 16.12.2026",
                          "Linearni izračun obresti za obdobje od 01.01.2008 do 31.12.2012", "Glavnica: 10.000,00 EUR",
                          "Zamudne obresti: ", "Že plačane zamudne obresti: ", "Prosimo za plačilo v 8 dneh.", "Plačilo", "opominu",
                          "Odprta glavnica ", "Skupaj za plačilo "})
        EXPECT_NE(text.find(t), std::string::npos) << t;

    // every font is embedded, so the page looks the same on any computer
    const std::string fonts = test::commandOutput("pdffonts " + test::quoted(pdf));
    std::istringstream in(fonts);
    std::string l;
    int listed = 0;
    for (int n = 0; std::getline(in, l); ++n) {
        if (n < 2 || l.empty()) continue;
        ++listed;
        EXPECT_NE(l.find(" yes "), std::string::npos) << l;
        EXPECT_NE(l.find("DejaVu"), std::string::npos) << l;
    }
    EXPECT_GE(listed, 1) << fonts;
}

TEST_F(ReportOutput, TheRtfReadBackByAnIndependentReaderHoldsTheRowsAndTheSlovenianLetters) {
    engine.options().fileType = ReportFileType::Rtf;
    engine.options().fileName = QString::fromStdString((inst.dir / "izpis.rtf").string());
    engine.writeFile();
    // unrtf's plain-text output knows only ASCII, so its HTML output is read, entities decoded
    const std::string text = test::commandOutput(
        "unrtf --html " + test::quoted(engine.outputFileName.toStdString()) +
        " 2>/dev/null | python3 -c 'import html,re,sys; print(html.unescape(re.sub(r\"<[^>]*>\", \" \", sys.stdin.read())))'");
    for (size_t r = 0; r < rows.rows.size(); ++r) EXPECT_NE(text.find(field(r, "O_Saldo")), std::string::npos) << r;
    for (const char* t : {"SPECIFIKACIJA OBRAČUNA OBRESTI", "Dolžnik d.o.o.", "Podjetje Čebelica", "Plačilo po opominu – č š ž", "Že plačane zamudne obresti"})
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text.substr(0, 2000);
    EXPECT_NE(text.find(*outcome.result.summary.GlobGlavnica), std::string::npos);
}

TEST_F(ReportOutput, TheTotalsTheOwedBlockAndTheClosingNoteStayTogetherWithRowsAboveThem) {
    // Whatever the number of rows, the page with the totals also holds table rows, the whole owed
    // block and the closing note.
    const FilledReport full = engine.fill();
    ASSERT_GE(full.cells.size(), 100u);
    const std::regex date("\\d\\d\\.\\d\\d\\.\\d{4}");
    for (size_t n = 20; n <= full.cells.size(); ++n) {
        FilledReport r = full;
        r.cells.resize(std::min(n, full.cells.size()));
        r.marked.resize(r.cells.size());
        r.groups.front().end = r.cells.size();
        const LaidOutReport laid = layOutReport(r);
        int dateCells = 0;
        bool totals = false;
        std::set<QString> withTotals;
        for (const auto& page : laid.pages) {
            int dates = 0;
            std::set<QString> texts;
            for (const auto& it : page.items) {
                texts.insert(it.kind == PageItem::Kind::Document ? it.document->toPlainText() : it.text);
                if (std::regex_match(it.text.toStdString(), date)) ++dates;
            }
            if (texts.count(QStringLiteral("Skupaj EUR"))) {
                totals = true;
                dateCells = dates;
                withTotals = texts;
            }
        }
        ASSERT_TRUE(totals) << n;
        EXPECT_GE(dateCells, 4) << n << " rows: fewer than two rows above the totals";
        for (const char* t : {"Stanje na dan 31.12.2012", "Odprta glavnica", "Skupaj za plačilo", "Prosimo za plačilo v 8 dneh."})
            EXPECT_TRUE(withTotals.count(QString::fromUtf8(t))) << n << " rows: \"" << t << "\" is not on the page of the totals";
    }
}

TEST_F(ReportOutput, AFileThatCannotBeWrittenLeavesNothingUnderItsNameAndSaysWhy) {
    engine.options().fileName = QString::fromStdString((inst.dir / "ni-mape" / "izpis.pdf").string());
    try {
        engine.writeFile();
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("ni mogoče zapisati"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(engine.outputFileName.isEmpty());
}

TEST_F(ReportOutput, PrintingDrawsTheSamePagesOnAPrinter) {
    // a printer that writes PDF, as the print dialog's "print to file" does
    const LaidOutReport laid = layOutReport(engine.fill());
    const std::string path = (inst.dir / "tiskalnik.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    preparePrinter(printer, laid);
    std::vector<int> reported;
    printPages(laid, printer, [&](int p) { reported.push_back(p); });
    EXPECT_EQ(reported.size(), laid.pages.size());
    const std::string text = test::commandOutput("pdftotext -layout " + test::quoted(path) + " -");
    const std::string pages = std::to_string(laid.pages.size());
    EXPECT_NE(text.find("Stran " + pages + " od " + pages), std::string::npos);
    for (size_t r = 0; r < rows.rows.size(); r += 7) EXPECT_NE(text.find(field(r, "O_Saldo")), std::string::npos) << r;
}

TEST_F(ReportOutput, ARichTextNoteKeepsItsFormsInThePdfAndTheRtfAndCrossesPagesWithoutALineTwice) {
    // the note above the table as a rich text: a bold and an italic word, a bullet list, a
    // table and enough numbered paragraphs to run over a page
    auto doc = std::make_shared<QTextDocument>();
    QTextCursor cursor(doc.get());
    QTextCharFormat bold, italic, plain;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("Opomin: "), plain);
    cursor.insertText(QStringLiteral("krepko"), bold);
    cursor.insertText(QStringLiteral(" in "), plain);
    cursor.insertText(QStringLiteral("ležeče"), italic);
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("prva alineja"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("druga alineja"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.setBlockFormat(QTextBlockFormat());
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("celica levo"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("celica desno"));
    cursor.movePosition(QTextCursor::End);
    for (int i = 1; i <= 90; ++i) cursor.insertText(QStringLiteral("\nOdstavek številka %1 konec").arg(i), plain);
    // (the project's text above the table is only "{ZgOpomba}", so it prints the parameter's document)
    engine.setDocument("ZgOpomba", doc);

    const std::string pdf = (inst.dir / "bogato.pdf").string();
    engine.options().fileType = ReportFileType::Pdf;
    engine.options().fileName = QString::fromStdString(pdf);
    engine.writeFile();
    const std::string text = test::commandOutput("pdftotext " + test::quoted(pdf) + " -");
    for (int i = 1; i <= 90; ++i)
        EXPECT_EQ(count(text, "Odstavek številka " + std::to_string(i) + " konec"), 1u) << i << ": a line cut between pages is drawn on one of them only";
    for (const char* t : {"krepko", "ležeče", "prva alineja", "druga alineja", "celica levo", "celica desno"})
        EXPECT_EQ(count(text, t), 1u) << t;
    const std::string fonts = test::commandOutput("pdffonts " + test::quoted(pdf));
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Oblique"), std::string::npos) << fonts;

    engine.options().fileType = ReportFileType::Rtf;
    engine.options().fileName = QString::fromStdString((inst.dir / "bogato.rtf").string());
    engine.writeFile();
    const std::string html = test::commandOutput("unrtf --html " + test::quoted(engine.outputFileName.toStdString()) + " 2>/dev/null");
    EXPECT_TRUE(std::regex_search(html, std::regex("<b>\\s*krepko"))) << html.substr(0, 3000);
    EXPECT_TRUE(std::regex_search(html, std::regex("<i>\\s*(le&#382;e&#269;e|ležeče)"))) << html.substr(0, 3000);
    EXPECT_NE(html.find("celica desno"), std::string::npos);
    EXPECT_TRUE(std::regex_search(html, std::regex("&bull;[^<]*<font[^>]*><span[^>]*>(<i>)?prva alineja"))) << "the bullets\n" << html.substr(0, 3000);
    EXPECT_TRUE(std::regex_search(html, std::regex("<td>.*celica levo.*</td>\\s*<td>.*celica desno"))) << "the table";
    EXPECT_TRUE(std::regex_search(html, std::regex("Odstavek (&scaron;|&#353;|š)tevilka 90 konec")));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
