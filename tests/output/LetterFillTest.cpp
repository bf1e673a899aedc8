// The letter of a calculation filled in: each placeholder in its turn, in any letter case, as
// often as it stands, also split by formatting, its value in the placeholder's own format; the
// values taken from the header, the print's parameters and the summary.
#include "output/report/LetterFill.h"
#include "output/rtf/RtfReader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::output;

namespace {

std::unique_ptr<QTextDocument> letter(const std::string& body) {
    static int argc = 1;
    static char name[] = "letter_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    return readRtf(QByteArray::fromStdString("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard " + body + "\\par}"));
}

// A default-interest calculation in tolars before the changeover, with its company block off.
LetterData tolarData() {
    records::LetterHeader h;
    h.datum = Date::fromYmd(2026, 12, 18);
    h.datumOd = Date::fromYmd(2006, 1, 1);
    h.datumDo = Date::fromYmd(2006, 12, 31);
    h.nazivIzracuna = "Zamudne obresti brez revalorizacije";
    h.dniVLetu = 0;
    h.obrMera = 0.0;
    h.delezR = 0.0;
    h.metoda = 1;
    ReportParams params;
    params.set("Firma", "");
    params.set("Naslovnik", "7 - Kovač Janez s.p.\rCesta 1\r1000 Ljubljana");
    engines::CalculationSummary summary;
    summary.GlobObresti = "123,45 SIT";
    summary.GlobGlavnica = "1.123,45 SIT";
    summary.GlobPlacila = "0,00 SIT";
    return letterData(h, params, "1.000,00 SIT (4,17 EUR)", summary, "364");
}

}  // namespace

TEST(LetterFill, EveryPlaceholderInAnyCaseAsOftenAsItStands) {
    auto doc = letter("<DATUM> <Datumod>-<datumdo> <firma>|<nazivizracuna> <stdni> <dnivletu> <obrmera> <delezr> <glavnica> "
                      "<realobresti> <revalobresti> <placila> <saldo> <saldo> <metoda> <neznano>");
    const int replaced = fillLetter(*doc, letterPlaceholders(tolarData()));
    EXPECT_EQ(replaced, 16);
    EXPECT_EQ(doc->toPlainText().toStdString(),
              "18.12.2026 01.01.2006-31.12.2006 |Zamudne obresti brez revalorizacije 364 0 0 0 1.000,00 SIT (4,17 EUR) 123,45 SIT  0,00 SIT "
              "1.123,45 SIT 1.123,45 SIT Linearno <neznano>");
}

TEST(LetterFill, TheValueTakesTheFormatOfThePlaceholderAlsoWhenItIsSplit) {
    auto doc = letter("Dolg {\\b <saldo>} in <sal{\\i do}> ter {\\ul <SALDO>}.");
    fillLetter(*doc, letterPlaceholders(tolarData()));
    EXPECT_EQ(doc->toPlainText().toStdString(), "Dolg 1.123,45 SIT in 1.123,45 SIT ter 1.123,45 SIT.");
    // which characters are bold, italic, underlined
    std::string marks;
    for (auto it = doc->begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const char m = f.charFormat().fontWeight() >= QFont::Bold ? 'b' : f.charFormat().fontItalic() ? 'i' : f.charFormat().fontUnderline() ? 'u' : '.';
        marks += std::string(static_cast<size_t>(f.length()), m);
    }
    EXPECT_EQ(marks, std::string(5, '.') + std::string(12, 'b') + std::string(4, '.') + std::string(12, '.') + std::string(5, '.') +
                         std::string(12, 'u') + ".");
}

TEST(LetterFill, TheAddresseeKeepsItsLinesInItsParagraph) {
    auto doc = letter("{\\b <naslovnik>}");
    fillLetter(*doc, letterPlaceholders(tolarData()));
    EXPECT_EQ(doc->blockCount(), 1);
    EXPECT_EQ(doc->begin().text(), QStringLiteral("7 - Kovač Janez s.p.\u2028Cesta 1\u20281000 Ljubljana"));
}

TEST(LetterFill, ContractualValuesAndNumbersWithADecimalComma) {
    records::LetterHeader h;
    h.dniVLetu = 360;
    h.obrMera = 7.5;
    h.delezR = 100;  // without revaluation the whole share stands in the header
    h.metoda = 0;
    const auto p = letterPlaceholders(letterData(h, {}, "25.000,00 USD", {}, "730"));
    auto value = [&](const char* name) {
        for (const auto& [k, v] : p)
            if (k == QLatin1String(name)) return v.toStdString();
        return std::string("?");
    };
    EXPECT_EQ(value("<dnivletu>"), "360");
    EXPECT_EQ(value("<obrmera>"), "7,5");
    EXPECT_EQ(value("<delezR>"), "100");
    EXPECT_EQ(value("<metoda>"), "Konformno");
    EXPECT_EQ(value("<glavnica>"), "25.000,00 USD");
    EXPECT_EQ(value("<datum>"), "");  // a field without value gives an empty text
    EXPECT_EQ(letterNumber(0.1 + 0.2).toStdString(), "0,3");
    EXPECT_EQ(letterNumber(12.3456789).toStdString(), "12,3456789");
}
