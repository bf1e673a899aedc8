#include "app/CompanyDataWidget.h"

#include "records/ReportHeaderTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace orv::app {

using ui::NavButton;

CompanyDataWidget::CompanyDataWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PodjetjeData"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    auto line = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);  // the widths of the Config fields
        connect(e, &QLineEdit::textEdited, this, [this] { setModified(true); });
        return e;
    };
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };

    naziv_ = new QPlainTextEdit(this);
    naziv_->setObjectName(QStringLiteral("EdNaziv"));
    naziv_->setTabChangesFocus(true);
    naziv_->setFixedHeight(naziv_->fontMetrics().lineSpacing() * 2 + 12);
    connect(naziv_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) setModified(true);
    });
    naslov_ = line("EdNaslov", 100);
    kraj_ = line("EdKraj", 100);
    davcna_ = line("EdDavcna", 20);
    zirorac_ = line("EdZirorac", 40);

    auto* lNaziv = caption(QStringLiteral("Naziv"), naziv_);
    lNaziv->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(lNaziv, 0, 0);
    grid->addWidget(naziv_, 0, 1, 2, 1);
    grid->addWidget(caption(QStringLiteral("Naslov"), naslov_), 0, 2);
    grid->addWidget(naslov_, 0, 3);
    grid->addWidget(caption(QStringLiteral("Kraj"), kraj_), 1, 2);
    grid->addWidget(kraj_, 1, 3);
    grid->addWidget(caption(QStringLiteral("Davčna številka"), davcna_), 0, 4);
    grid->addWidget(davcna_, 0, 5);
    grid->addWidget(caption(QStringLiteral("Transakcijski račun"), zirorac_), 1, 4);
    grid->addWidget(zirorac_, 1, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(5, 2);

    nav_ = new ui::NavigatorWidget(QStringLiteral("PodjetjeNavigator"), {NavButton::Post, NavButton::Cancel}, this,
                                      {{NavButton::Post, QStringLiteral("Shrani spremembe")},
                                       {NavButton::Cancel, QStringLiteral("Prekliči spremembe")}});
    connect(nav_, &ui::NavigatorWidget::clicked, this, [this](NavButton b) {
        if (b == NavButton::Post) save();
        else load();
    });
    grid->addWidget(nav_, 1, 6, Qt::AlignRight | Qt::AlignVCenter);
    setModified(false);
    setEnabled(false);  // until the tables are open
}

void CompanyDataWidget::setModified(bool m) {
    modified_ = m;
    for (NavButton b : {NavButton::Post, NavButton::Cancel})
        if (QToolButton* t = nav_->button(b)) t->setEnabled(m);
}

void CompanyDataWidget::attach(store::Database& work) {
    work_ = &work;
    setEnabled(true);
    load();
}

void CompanyDataWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!modified_) load();
}

void CompanyDataWidget::load() {
    if (!work_) return;
    records::CompanyData c;
    try {
        c = records::readCompanyData(*work_);
    } catch (const std::exception& e) {
        if (reportError) reportError(QString::fromUtf8(e.what()));
    }
    loading_ = true;
    naziv_->setPlainText(QString::fromStdString(c.naziv));
    naslov_->setText(QString::fromStdString(c.naslov));
    kraj_->setText(QString::fromStdString(c.kraj));
    davcna_->setText(QString::fromStdString(c.davcna));
    zirorac_->setText(QString::fromStdString(c.zirorac));
    loading_ = false;
    setModified(false);
}

bool CompanyDataWidget::save() {
    if (!work_) return false;
    records::CompanyData c;
    c.naziv = naziv_->toPlainText().toStdString();
    c.naslov = naslov_->text().toStdString();
    c.kraj = kraj_->text().toStdString();
    c.davcna = davcna_->text().toStdString();
    c.zirorac = zirorac_->text().toStdString();
    try {
        records::writeCompanyData(*work_, c);
    } catch (const std::exception& e) {
        if (reportError) reportError(QString::fromUtf8(e.what()));
        return false;
    }
    setModified(false);
    emit saved();
    return true;
}

}  // namespace orv::app
