// The message service: caption, icon, Slovenian buttons, the answer of the clicked button,
// and Slovenian captions on any standard box of the toolkit once start-up has run.
#include "AppFixture.h"

#include "ui/ButtonCaptions.h"
#include "ui/MessageBoxDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::app;
using namespace orv::ui;
using namespace orv::apptest;

namespace {

QStringList buttonTexts(const QMessageBox& box) {
    QStringList r;
    for (QAbstractButton* b : box.buttons()) r << b->text().remove(QLatin1Char('&'));
    r.sort();
    return r;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

struct BoxCase {
    Message message;
    QMessageBox::Icon icon;
    QStringList buttons;
};

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, CarryTheCaptionIconAndSlovenianButtons) {
    ensureApp();
    const BoxCase& c = GetParam();
    auto box = DialogMessageService::build(c.message, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvena-Rudivud"));
    QString shown = c.message.text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));  // a carriage return breaks the line
    EXPECT_EQ(box->text(), shown);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(buttonTexts(*box), sorted(c.buttons));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxes,
    ::testing::Values(BoxCase{{MessageKind::Information, "Obrestne mere osvežite ročno!", Buttons::Ok}, QMessageBox::Information, {"V redu"}},
                      BoxCase{{MessageKind::Question, "Ali res želite izbrisati obrestno mero?", Buttons::YesNo}, QMessageBox::Question, {"Da", "Ne"}},
                      BoxCase{{MessageKind::Question, "Shranim?", Buttons::YesNoCancel}, QMessageBox::Question, {"Da", "Ne", "Prekliči"}},
                      BoxCase{{MessageKind::Warning, "Pozor", Buttons::OkCancel}, QMessageBox::Warning, {"V redu", "Prekliči"}},
                      BoxCase{{MessageKind::Information, "Prva vrstica.\rDruga vrstica.", Buttons::Ok}, QMessageBox::Information, {"V redu"}},
                      BoxCase{{MessageKind::Error, "Napaka", Buttons::RetryCancel}, QMessageBox::Critical, {"Ponovi", "Prekliči"}},
                      BoxCase{{MessageKind::Error, "Napaka", Buttons::AbortRetryIgnore}, QMessageBox::Critical, {"Prekini", "Ponovi", "Preskoči"}}));

struct ClickCase {
    const char* click;  // the caption of the button the user presses; nullptr: closes the box with Escape
    bool yes;
};

class YesNoQuestion : public ::testing::TestWithParam<ClickCase> {};

TEST_P(YesNoQuestion, IsTrueOnlyOnDa) {
    ensureApp();
    DialogMessageService service;
    QString title;
    const char* click = GetParam().click;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        if (!click) {
            box->reject();
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8(click)) b->click();
    });
    EXPECT_EQ(service.askYesNo(QStringLiteral("Ali res želite izbrisati partnerja?")), GetParam().yes);
    EXPECT_EQ(title, QStringLiteral("Orvena-Rudivud"));
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNoQuestion, ::testing::Values(ClickCase{"Da", true}, ClickCase{"Ne", false}, ClickCase{nullptr, false}));

TEST(MessageBoxFocus, TheBoxTakesTheKeyboardSoEnterClosesItAndNotTheFieldBehind) {
    ensureApp();
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    int returnsInField = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { ++returnsInField; });
    bool boxHadTheKeyboard = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxHadTheKeyboard = QApplication::focusWidget() == box->defaultButton();
        // Enter where the keyboard is: the box's button, never the field
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : field;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        if (box->isVisible()) box->reject();  // so that a failing run does not hang
    });
    DialogMessageService service;
    service.show({MessageKind::Information, QStringLiteral("Obrestna mera je prevelika!"), Buttons::Ok});
    EXPECT_TRUE(boxHadTheKeyboard);
    EXPECT_EQ(returnsInField, 0);
}

TEST(MessageBoxHook, StandardBoxesOfTheToolkitShowSlovenianCaptions) {
    ensureApp();
    InstallMessageBoxHook();
    InstallMessageBoxHook();  // a second call changes nothing
    QMessageBox box(QMessageBox::Question, QStringLiteral("x"), QStringLiteral("y"),
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Abort | QMessageBox::Retry |
                        QMessageBox::Ignore);
    EXPECT_EQ(buttonTexts(box), sorted({"V redu", "Da", "Ne", "Prekliči", "Prekini", "Ponovi", "Preskoči"}));
    // Qt's own dialogs in Slovenian too: the file dialog's captions and its overwrite question
    for (const char* source : {"Look in:", "File &name:", "%1 already exists.\nDo you want to replace it?"}) {
        const QString shown = QCoreApplication::translate("QFileDialog", source);
        EXPECT_NE(shown, QString::fromUtf8(source)) << source;
        EXPECT_FALSE(shown.isEmpty()) << source;
    }
}
