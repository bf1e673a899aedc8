// The letters of the page "Izpisi" in the real window offscreen, over the installation's
// letters: the letter of the last calculation, formatting a selection or the whole letter,
// saving, cancelling and moving on, import of a file byte for byte and export of the stored
// bytes.
#include "AppFixture.h"

#include "app/IzpisiPage.h"
#include "app/LettersWidget.h"
#include "calc/CalcFrontWidget.h"
#include "calc/ZamudneObrestiWidget.h"
#include "output/rtf/RtfReader.h"
#include "records/Letters.h"
#include "store/DataSet.h"

#include <QComboBox>
#include <QFile>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

using namespace orv;
using namespace orv::app;
using namespace orv::apptest;

namespace {

class Letters : public ::testing::Test {
protected:
    void SetUp() override {
        form = &s.start(inst.environment());
        s.showAndSettle();
        letters = form->izpisiPage()->lettersWidget();
        ASSERT_NE(letters, nullptr);
    }
    store::Database& work() { return *form->context().db.local; }
    std::string stored(const std::string& name) { return records::letterBytes(work(), name).value_or("?"); }
    QTextEdit* editor() { return letters->editor(); }
    // Selects the first occurrence of a text in the editor.
    void select(const QString& text) {
        QTextCursor c = editor()->document()->find(text);
        ASSERT_FALSE(c.isNull()) << text.toStdString();
        editor()->setTextCursor(c);
    }
    QTextCharFormat formatAt(const QString& text) {
        QTextCursor c = editor()->document()->find(text);
        QTextCursor at(editor()->document());
        at.setPosition(c.selectionStart() + 1);
        return at.charFormat();
    }

    Installation inst;
    Started s;
    MainWindow* form = nullptr;
    LettersWidget* letters = nullptr;
};

}  // namespace

TEST_F(Letters, TheLetterOfTheLastCalculationIsShown) {
    records::TabInputs in;
    in.dateFrom = Date::fromYmd(2010, 1, 1);
    in.dateTo = Date::fromYmd(2010, 12, 31);
    in.amount = 1000;
    in.withDebtChanges = false;
    in.currency = "EUR";
    form->calcFront()->zamudne()->restoreInputs(in);
    form->calcFront()->Calculate();
    EXPECT_EQ(letters->title().toStdString(), " Dopis - Obračun zamudnih obresti ");
    EXPECT_NE(editor()->toPlainText().indexOf(QStringLiteral("OPOMIN PRED IZVRŠBO")), -1);
    EXPECT_NE(editor()->toPlainText().indexOf(QStringLiteral("<realobresti>")), -1);
    EXPECT_EQ(letters->navigator()->button(ui::NavButton::Post)->toolTip(), QStringLiteral("Shrani dopis"));
}

TEST_F(Letters, AFontOnASelectionChangesItAloneAndWithoutOneTheWholeLetter) {
    select(QStringLiteral("Spoštovani"));
    const QString family = letters->fontName()->itemText(letters->fontName()->count() - 1);  // a font the letter does not use
    letters->fontName()->setCurrentIndex(letters->fontName()->count() - 1);
    emit letters->fontName()->activated(letters->fontName()->currentIndex());
    EXPECT_EQ(formatAt(QStringLiteral("Spoštovani")).fontFamilies().toStringList().value(0), family);
    EXPECT_NE(formatAt(QStringLiteral("Lep pozdrav")).fontFamilies().toStringList().value(0), family);
    EXPECT_EQ(letters->recentFonts().value(0), family);
    EXPECT_EQ(letters->fontName()->itemText(0), family);  // the fonts used last come first

    QTextCursor none = editor()->textCursor();
    none.clearSelection();
    editor()->setTextCursor(none);
    letters->fontSize()->setValue(14);
    EXPECT_EQ(formatAt(QStringLiteral("Lep pozdrav")).fontPointSize(), 14);
    EXPECT_EQ(formatAt(QStringLiteral("Spoštovani")).fontPointSize(), 14);
    EXPECT_EQ(letters->fontSize()->minimum(), 6);
}

TEST_F(Letters, EditsAreSavedKeptWhenMovingOnAndDroppedByCancel) {
    emit letters->navigator()->clicked(ui::NavButton::First);
    const std::string name = "IzpisZom";
    select(QStringLiteral("Lep pozdrav"));
    letters->button("BoldButton")->click();
    emit letters->navigator()->clicked(ui::NavButton::Post);
    // stored as RTF: read back, the words are bold and the rest of the letter is as it was
    auto doc = output::readRtf(QByteArray::fromStdString(stored(name)));
    QTextCursor c = doc->find(QStringLiteral("Lep pozdrav"));
    QTextCursor at(doc.get());
    at.setPosition(c.selectionStart() + 1);
    EXPECT_GE(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_NE(doc->toPlainText().indexOf(QStringLiteral("<saldo>")), -1);

    // typed and then the next letter: the edit is kept
    QTextCursor end = editor()->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral(" Dodano."));
    emit letters->navigator()->clicked(ui::NavButton::Next);
    EXPECT_NE(stored(name).find("Dodano."), std::string::npos);
    EXPECT_NE(letters->title().toStdString(), " Dopis - Obračun zamudnih obresti ");

    // typed and cancelled: dropped
    const std::string second = letters->editor()->toPlainText().toStdString();
    end = editor()->textCursor();
    end.insertText(QStringLiteral("Odveč "));
    emit letters->navigator()->clicked(ui::NavButton::Cancel);
    EXPECT_EQ(letters->editor()->toPlainText().toStdString(), second);
}

TEST_F(Letters, AnImportedFileIsStoredByteForByteAndTheStoredBytesAreExported) {
    emit letters->navigator()->clicked(ui::NavButton::First);
    const std::string name = "IzpisZom";
    const auto file = inst.root() / "dopis.txt";
    const std::string plain = "To ni RTF, le besedilo: \x8a\x9a\n";  // code page 1250
    std::ofstream(file, std::ios::binary) << plain;
    letters->chooseImportFile = [&](const QString& title) {
        EXPECT_EQ(title.toStdString(), "Uvoz dopisa : Obračun zamudnih obresti");
        return QString::fromStdString(file.string());
    };
    s.messages.answers = {ui::Answer::No};
    letters->BtUvoziDopisClick();
    EXPECT_NE(stored(name), plain);  // No leaves the letter as it was
    s.messages.answers = {ui::Answer::Yes};
    letters->BtUvoziDopisClick();
    EXPECT_EQ(stored(name), plain);
    EXPECT_EQ(editor()->toPlainText().toStdString(), "To ni RTF, le besedilo: Šš\n");
    ASSERT_GE(s.messages.messages.size(), 1u);
    EXPECT_EQ(s.messages.messages.back().text.toStdString(),
              "P O Z O R !  Obstoječi dopis bo nadomeščen z novim! Ali res želite uvoziti novi dopis ?");

    const auto out = inst.root() / "izvoz.rtf";
    std::ofstream(out) << "staro";  // replaced without a question
    letters->chooseExportFile = [&](const QString& proposed) {
        EXPECT_EQ(proposed.toStdString(), "Obračun zamudnih obresti.rtf");
        return QString::fromStdString(out.string());
    };
    letters->BtIzvoziDopisClick();
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), plain);
}
