#include "ui/MessageBoxDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace orv::ui {

namespace {

QMessageBox::StandardButton standardButton(Answer a) {
    switch (a) {
        case Answer::Ok: return QMessageBox::Ok;
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::Cancel: return QMessageBox::Cancel;
        case Answer::Abort: return QMessageBox::Abort;
        case Answer::Retry: return QMessageBox::Retry;
        case Answer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Question: return QMessageBox::Question;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
    }
    return QMessageBox::Information;
}

}  // namespace

std::unique_ptr<QMessageBox> DialogMessageService::build(const Message& message, QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowTitle(QString::fromUtf8(MessageCaption));
    box->setIcon(iconOf(message.kind));
    // The system's texts break lines with a single carriage return, which a label would draw as a blank.
    QString text = message.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    const std::vector<Answer> answers = answersOf(message.buttons);
    for (Answer a : answers) {
        QPushButton* b = box->addButton(standardButton(a));
        b->setText(buttonCaption(a));
    }
    box->setDefaultButton(standardButton(answers.front()));
    // Closing the box without a choice counts as its last, most cautious button.
    box->setEscapeButton(box->button(standardButton(answers.back())));
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    return box;
}

Answer DialogMessageService::answerOf(const QMessageBox& box, const QAbstractButton* clicked, Buttons buttons) {
    const std::vector<Answer> answers = answersOf(buttons);
    for (Answer a : answers)
        if (clicked && box.button(standardButton(a)) == clicked) return a;
    return answers.back();
}

Answer DialogMessageService::show(const Message& message) {
    QWidget* owner = QApplication::activeWindow();
    auto box = build(message, owner);
    // The box takes the keyboard as soon as it shows, also where no window manager activates
    // it: Enter then answers the box instead of reaching the field behind it.
    QTimer::singleShot(0, box.get(), [b = box.get()] {
        b->activateWindow();
        b->raise();
        if (QPushButton* d = b->defaultButton()) d->setFocus(Qt::ActiveWindowFocusReason);
    });
    box->exec();
    return answerOf(*box, box->clickedButton(), message.buttons);
}

}  // namespace orv::ui
