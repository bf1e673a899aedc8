#include "online/UpdateDialog.h"

#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orv::online {

TFPosodobi::TFPosodobi(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TFPosodobi"));
    setWindowTitle(QStringLiteral("Orvena-Rudivud posodobitev"));
    setFixedSize(358, 197);
    label1_ = new QLabel(QStringLiteral("Za posodobitev programa Orvena-Rudivud izberite gumb \n\n") + QString(30, QLatin1Char(' ')) +
                             QStringLiteral("\"Posodobi\"\n\nPo uspešni posodobitvi zaženite program Orvena-Rudivud"),
                         this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    QFont bold = label2_->font();
    bold.setBold(true);
    label2_->setFont(bold);
    label2_->setWordWrap(true);
    posodobi_ = new QPushButton(QStringLiteral("Posodobi"), this);
    posodobi_->setObjectName(QStringLiteral("BtPosodobi"));
    opusti_ = new QPushButton(QStringLiteral("Opusti"), this);
    opusti_->setObjectName(QStringLiteral("BtOpusti"));
    posodobi_->setEnabled(false);
    opusti_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(posodobi_);
    buttons->addWidget(opusti_);
    auto* l = new QVBoxLayout(this);
    l->addWidget(label1_);
    l->addWidget(label2_);
    l->addStretch();
    l->addLayout(buttons);
    connect(posodobi_, &QPushButton::clicked, this, &TFPosodobi::BtPosodobiClick);
    connect(opusti_, &QPushButton::clicked, this, &TFPosodobi::BtOpustiClick);
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TFPosodobi::showProgress(const std::string& caption, const std::string& status) {
    setWindowTitle(ui::utf8Text(caption));
    label2_->setText(ui::utf8Text(status));
    posodobi_->setEnabled(false);
    opusti_->setEnabled(false);
    show();
    QCoreApplication::processEvents();
}

void TFPosodobi::setStatus(const std::string& status) {
    label2_->setText(ui::utf8Text(status));
    QCoreApplication::processEvents();
}

void TFPosodobi::hideProgress() { hide(); }

bool TFPosodobi::offer(const std::string& caption, const std::string& status, const std::function<bool()>& posodobi) {
    setWindowTitle(ui::utf8Text(caption));
    label2_->setText(ui::utf8Text(status));
    opusti_->setText(QStringLiteral("Opusti"));
    posodobi_->setEnabled(true);
    opusti_->setEnabled(true);
    onPosodobi_ = posodobi;
    const bool accepted = exec() == QDialog::Accepted;
    onPosodobi_ = nullptr;
    posodobi_->setEnabled(false);
    opusti_->setEnabled(false);
    return accepted;
}

void TFPosodobi::BtPosodobiClick() {
    posodobi_->setEnabled(false);
    opusti_->setEnabled(false);
    const bool done = onPosodobi_ && onPosodobi_();
    if (done) accept();
    else reject();
}

void TFPosodobi::BtOpustiClick() { reject(); }

}  // namespace orv::online
