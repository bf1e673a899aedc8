// RTF read into rich text: what letters use, from small fixtures; the installation's letters
// read, written and read again unchanged; bytes that are not RTF; and hostile input, which must
// be read to its end without a crash, a hang or memory beyond its size.
#include "output/rtf/RtfDocument.h"
#include "output/rtf/RtfReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

using namespace orv;
using namespace orv::output;

namespace {

void ensureGui() {
    static int argc = 1;
    static char name[] = "rtf_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

std::unique_ptr<QTextDocument> read(const std::string& rtf) {
    ensureGui();
    return readRtf(QByteArray::fromStdString(rtf));
}

// What a reader of the letter sees, one line per paragraph and run: text and its format.
std::string runs(const QTextBlock& b) {
    std::string out;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat c = f.charFormat();
        const QStringList fam = c.fontFamilies().toStringList();
        out += "[" + f.text().toStdString();
        if (!fam.isEmpty()) out += "|" + fam.front().toStdString();
        out += "|" + std::to_string(static_cast<int>(c.fontPointSize()));
        if (c.fontWeight() >= QFont::Bold) out += "|b";
        if (c.fontItalic()) out += "|i";
        if (c.fontUnderline()) out += "|u";
        if (c.fontStrikeOut()) out += "|s";
        if (c.hasProperty(QTextFormat::ForegroundBrush)) out += "|" + c.foreground().color().name().toStdString();
        out += "]";
    }
    return out;
}

std::string block(const QTextBlock& b) {
    std::string out;
    const auto a = b.blockFormat().alignment();
    out += (a & Qt::AlignHCenter) ? "C" : (a & Qt::AlignRight) ? "R" : (a & Qt::AlignJustify) ? "J" : "L";
    if (const QTextList* l = b.textList()) out += l->format().style() == QTextListFormat::ListDecimal ? " 1." : " *";
    if (b.blockFormat().leftMargin() > 0) out += " li" + std::to_string(static_cast<int>(b.blockFormat().leftMargin()));
    for (const auto& t : b.blockFormat().tabPositions())
        out += std::string(t.type == QTextOption::RightTab ? " tr" : " t") + std::to_string(static_cast<int>(t.position));
    return out + " " + runs(b);
}

std::string dump(const QTextFrame* frame) {
    std::string out;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame())) {
            out += "table " + std::to_string(t->rows()) + "x" + std::to_string(t->columns()) + "\n";
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
                        if (!ci.currentFrame()) out += "  cell " + std::to_string(r) + "," + std::to_string(c) + ": " + block(ci.currentBlock()) + "\n";
                }
        } else if (it.currentFrame()) {
            out += dump(it.currentFrame());
        } else {
            out += block(it.currentBlock()) + "\n";
        }
    }
    return out;
}

std::string dump(const QTextDocument& d) { return dump(d.rootFrame()); }

const char* const Head = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\froman\\fcharset238 Times New Roman;}}"
                         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\n";

}  // namespace

TEST(RtfReader, ReadsWhatLettersUse) {
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"fonts, sizes and the character switches",
         "\\pard\\f0\\fs20 Na\\'9ai {\\b krepko} {\\i le\\'9ee\\'e8e} {\\ul pod}\\ulnone  {\\strike pre}\\par}",  // the first blank ends \\ulnone
         "L [Naši |Arial|10][krepko|Arial|10|b][ |Arial|10][ležeče|Arial|10|i][ |Arial|10][pod|Arial|10|u][ |Arial|10][pre|Arial|10|s]\n"},
        {"colours and a second font", "\\pard\\f1\\fs28{\\cf1 rde\\'e8e}{\\cf2 modro}\\par}",
         "L [rdeče|Times New Roman|14|#ff0000][modro|Times New Roman|14|#000080]\n"},
        {"alignment holds for the whole paragraph, \\pard resets it",
         "\\pard\\qc Sredina\\par levo ne\\qr\\par\\pard spet levo\\par}",
         "C [Sredina|Arial|12]\nR [levo ne|Arial|12]\nL [spet levo|Arial|12]\n"},
        {"\\u with its fallback, \\uc changing how much of it is skipped",
         "\\pard \\u269?a\\uc2\\u8364 XYb\\uc0\\u268 c\\par}", "L [ča€bČc|Arial|12]\n"},
        {"escaped characters, tabs, line breaks and typographic words",
         "\\pard a\\{b\\}c\\\\d\\tab e\\line f\\~g\\emdash\\ldblquote h\\rdblquote\\par}",
         "L [a{b}c\\d\te\xE2\x80\xA8" "f\xC2\xA0g\xE2\x80\x94\xE2\x80\x9Ch\xE2\x80\x9D|Arial|12]\n"},
        {"unknown and skipped destinations leave the text around them",
         "\\pard pred {\\*\\neznano skrito {\\b tudi}} {\\pict\\wmetafile8 0a0b0c} {\\info{\\title Naslov}}za\\par}",
         "L [pred   za|Arial|12]\n"},
        {"binary data is skipped by its length", "\\pard a{\\*\\blipuid \\bin5 }}}{{b}c\\par}", "L [ac|Arial|12]\n"},
        {"a field shows its result", "\\pard {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt povezava}}\\par}", "L [povezava|Arial|12]\n"},
        {"bullets and numbers as the word processors write them",
         "{\\pntext\\'95\\tab}\\pard\\li720\\fi-360{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}prva\\par"
         "{\\pntext\\'95\\tab}\\pard\\li720\\fi-360{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}druga\\par"
         "{\\listtext 1.\\tab}\\pard\\ls1\\li720\\fi-360 tretja\\par\\pard konec\\par}",
         "L * [prva|Arial|12]\nL * [druga|Arial|12]\nL 1. [tretja|Arial|12]\nL [konec|Arial|12]\n"},
        {"a table of two rows", "\\pard pred\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row"
                                "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A2\\cell {\\b B2}\\cell\\row\\pard po\\par}",
         "L [pred|Arial|12]\ntable 2x2\n  cell 0,0: L [A1|Arial|12]\n  cell 0,1: L [B1|Arial|12]\n  cell 1,0: L [A2|Arial|12]\n"
         "  cell 1,1: L [B2|Arial|12|b]\nL [po|Arial|12]\n"},
        {"tab stops and indents", "\\pard\\li1440\\tx2880\\tqr\\tx8505 zamik\\tab tabulator\\par}", "L li96 t192 tr567 [zamik\ttabulator|Arial|12]\n"},
    };
    for (const auto& c : cases) {
        const auto doc = read(Head + c.body);
        EXPECT_EQ(dump(*doc), c.expected) << c.name;
    }
}

TEST(RtfReader, CodePagesOfTheDocumentAndOfItsFonts) {
    // the document's code page, and a font whose charset says otherwise
    const auto doc = read("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}{\\f2\\fcharset161 Greek;}}"
                          "\\pard\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 {\\f1 \\'e8\\'9a\\'9e} {\\f2 \\'e1\\'e2}\\par}");
    EXPECT_EQ(doc->toPlainText().toStdString(), "Привет čšž αβ");
    // a byte the code page does not have is shown as such, not dropped with its neighbours
    EXPECT_EQ(read("{\\rtf1\\ansi\\ansicpg1250 a\\'81b\\par}")->toPlainText().toStdString(), "a\xEF\xBF\xBD" "b");
}

TEST(RtfReader, BytesThatAreNotRtfAreText) {
    ensureGui();
    EXPECT_EQ(readRtf(QByteArray("Navadno besedilo\nv dveh vrsticah"))->toPlainText().toStdString(), "Navadno besedilo\nv dveh vrsticah");
    EXPECT_EQ(readRtf(QByteArray("\x8a\x9a\xe8"))->toPlainText().toStdString(), "Ššč");  // code page 1250
    EXPECT_EQ(readRtf(QByteArray("Šš"))->toPlainText().toStdString(), "Šš");              // UTF-8
    EXPECT_FALSE(looksLikeRtf(QByteArray("{\\rt")));
    EXPECT_TRUE(looksLikeRtf(QByteArray("\r\n {\\rtf1 x}")));
}

TEST(RtfReader, TheInstallationsLettersSurviveWritingAndReadingAgain) {
    ensureGui();
    int letters = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(OBRESTI_SOURCE_TREE) / "data" / "letters")) {
        if (entry.path().extension() != ".rtf") continue;
        QFile f(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto first = readRtf(f.readAll());
        EXPECT_NE(first->toPlainText().indexOf(QStringLiteral("<saldo>")), -1) << entry.path();
        const auto again = readRtf(QByteArray::fromStdString(rtfFileOfDocument(*first)));
        EXPECT_EQ(dump(*again), dump(*first)) << entry.path();
        ++letters;
    }
    EXPECT_EQ(letters, 8);
}

TEST(RtfReader, WrittenListsTablesAndColoursAreReadBack) {
    const auto doc = read(std::string(Head) + "\\pard\\qc{\\b\\fs32 Naslov}\\par"
                                              "{\\pntext\\'95\\tab}\\pard\\li720\\fi-360{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}alineja\\par"
                                              "{\\listtext 1.\\tab}\\pard\\ls1\\li720\\fi-360 ena\\par{\\listtext 2.\\tab}\\pard\\ls1\\li720\\fi-360 dve\\par"
                                              "\\trowd\\cellx3000\\cellx6000\\pard\\intbl {\\cf1 rde\\'e8a}\\cell\\cell\\row\\pard\\qr desno\\par}");
    const auto again = readRtf(QByteArray::fromStdString(rtfFileOfDocument(*doc)));
    EXPECT_EQ(dump(*again), dump(*doc));
    EXPECT_NE(dump(*doc).find("L 1. [dve"), std::string::npos) << dump(*doc);
}

TEST(RtfReader, HostileInputIsReadToItsEnd) {
    ensureGui();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* text;  // what must be read, or nullptr when only the ending counts
    };
    QByteArray deep = "{\\rtf1 a";
    deep += QByteArray(100000, '{');
    deep += "b";
    deep += QByteArray(100000, '}');
    deep += "c}";
    QByteArray wide = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i) wide += "{\\b x}";
    wide += "}";
    const std::vector<Case> cases = {
        {"unbalanced closing braces", QByteArray("{\\rtf1 a}}}}b{{{c"), "abc"},
        {"100 000 nested groups", deep, "abc"},
        {"20 000 groups side by side", wide, nullptr},
        {"a huge \\bin", QByteArray("{\\rtf1 a\\bin999999999999 bcd"), "a"},
        {"a negative \\bin", QByteArray("{\\rtf1 a\\bin-5 b}"), "ab"},
        {"truncated in a hex escape", QByteArray("{\\rtf1 a\\'9"), "a"},
        {"truncated after a backslash", QByteArray("{\\rtf1 a\\"), "a"},
        {"a very long control word and parameter", QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'x') + "99999999999999999999 b}", "ab"},
        {"a huge font size and a colour past the table", QByteArray("{\\rtf1 \\fs999999999\\cf77 a}"), "a"},
        {"a \\u skipping past the end", QByteArray("{\\rtf1 \\uc8\\u269"), nullptr},
        {"a table never closed", QByteArray("{\\rtf1 \\trowd\\cellx100\\intbl a\\cell b"), nullptr},
        {"a row without cells", QByteArray("{\\rtf1 \\row\\row a\\par}"), "a"},
        {"NUL bytes", QByteArray("{\\rtf1 a\0b}", 11), nullptr},
    };
    for (const auto& c : cases) {
        const auto doc = readRtf(c.bytes);
        if (c.text) {
            EXPECT_EQ(doc->toPlainText().remove(QLatin1Char('\n')).toStdString(), c.text) << c.name;
        }
    }
}

TEST(RtfReader, MutatedLettersAreReadWithoutACrash) {
    // a small in-process fuzzing of the reader: the shipped letter with bytes changed, cut,
    // repeated and braces thrown in, the same every run
    ensureGui();
    QFile f(QString::fromStdString((std::filesystem::path(OBRESTI_SOURCE_TREE) / "data" / "letters" / "IzpisZom.rtf").string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray letter = f.readAll();
    std::mt19937 random(20261218);
    const char alphabet[] = "{}\\'*0123456789abfuscelrowpintblx- ;\n\x80\xff";
    for (int round = 0; round < 1500; ++round) {
        QByteArray b = letter;
        const int changes = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < changes && !b.isEmpty(); ++k) {
            const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(b.size()));
            switch (random() % 4) {
                case 0: b[at] = alphabet[random() % (sizeof(alphabet) - 1)]; break;
                case 1: b.insert(at, alphabet[random() % (sizeof(alphabet) - 1)]); break;
                case 2: b.truncate(at); break;
                default: b.insert(at, b.mid(at, static_cast<qsizetype>(random() % 64))); break;
            }
        }
        const auto doc = readRtf(b);
        ASSERT_LE(doc->characterCount(), b.size() * 2 + 16) << "round " << round;
    }
}
