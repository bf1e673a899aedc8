#include "app/PogodbenePage.h"

#include "app/PagePartsWidget.h"
#include "app/SlovenianLocale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orv::app {

using namespace parts;

PogodbenePage::PogodbenePage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPogodbene"), parent) {
    auto* frame = new QWidget(this);
    auto* inputs = groupBox("PogGBVnos", QString(), frame);
    pogZnesek_ = parts::amountEdit("PogZnesek", QStringLiteral("0,00"), inputs);
    auto* valuta = comboBox("PogCbValuta",
                            {QStringLiteral("EUR"), QStringLiteral("SIT"), QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("CHF"),
                             QStringLiteral("CZK"), QStringLiteral("DKK"), QStringLiteral("GBP"), QStringLiteral("HRK"), QStringLiteral("HUF"),
                             QStringLiteral("JPY"), QStringLiteral("NOK"), QStringLiteral("PLN"), QStringLiteral("SEK"), QStringLiteral("SKK"),
                             QStringLiteral("USD")},
                            inputs);
    auto* obrMera = parts::amountEdit("PogObrMera", QStringLiteral("0"), inputs);
    pogDatumOd_ = dateEdit("PogDatumOd", QDate(1990, 1, 1), inputs);
    pogDatumDo_ = dateEdit("PogDatumDo", QDate(1990, 1, 1), inputs);
    auto* dni = comboBox("CbDniVLetu", {QStringLiteral("Dejansko"), QStringLiteral("360"), QStringLiteral("365"), QStringLiteral("366")}, inputs);
    pogDelezR_ = new QSpinBox(inputs);
    pogDelezR_->setObjectName(QStringLiteral("PogDelezR"));
    pogDelezR_->setRange(0, 1000);
    pogDelezR_->setValue(100);
    pogDelezR_->setEnabled(false);
    pogDelezR_->setAlignment(Qt::AlignRight);
    btIzracPog_ = button("BtIzracPog", QStringLiteral("Izračunaj"), inputs);
    btIzracPog_->setMinimumSize(110, 48);
    auto* metoda = radioGroup("PogRBMetoda", QStringLiteral(" Način obrestovanja "), {QStringLiteral("Konformno"), QStringLiteral("Linearno")}, 0, inputs);
    auto* reval = radioGroup("RbPogodbene", QStringLiteral(" Revalorizacija "),
                             {QStringLiteral("Brez revalorizacije"), QStringLiteral("Z revalorizacijo")}, 0, inputs);
    auto* nacin = radioGroup("PogRBReval", QStringLiteral(" Način revalorizacije "),
                             {QStringLiteral("R prejšnjega meseca (do 28.02.2001)"), QStringLiteral("R tekočega meseca (do 28.02.2001)"),
                              QStringLiteral("R prejšnjega meseca do 4.8.1995, nato TOM")},
                             2, inputs, 2);
    nacin->setEnabled(false);
    auto* plac = checkBox("PogCBPlac", QStringLiteral("Spremembe dolga"), inputs);
    auto* partner = comboBox("PogPartnerLkupCB", {}, inputs);
    partner->setMinimumWidth(200);
    auto* shrani = button("BtShraniPog", QStringLiteral("Shrani"), inputs);
    auto* natisni = button("Button8", QStringLiteral("Natisni"), inputs);
    auto* nastavi = button("Button9", QStringLiteral("Nastavi izpis"), inputs);
    auto* nov = button("BtNovPog", QStringLiteral("Nov izračun"), inputs);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(label(QStringLiteral("Znesek"), pogZnesek_, inputs), 0, 0);
    fields->addWidget(pogZnesek_, 0, 1);
    fields->addWidget(label(QStringLiteral("Valuta"), valuta, inputs), 0, 2);
    fields->addWidget(valuta, 0, 3);
    fields->addWidget(label(QStringLiteral("Obrestna mera (%)"), obrMera, inputs), 1, 0);
    fields->addWidget(obrMera, 1, 1);
    fields->addWidget(label(QStringLiteral("Datum od"), pogDatumOd_, inputs), 2, 0);
    fields->addWidget(pogDatumOd_, 2, 1);
    fields->addWidget(label(QStringLiteral("do"), pogDatumDo_, inputs), 2, 2);
    fields->addWidget(pogDatumDo_, 2, 3);
    fields->addWidget(label(QStringLiteral("Dni v letu"), dni, inputs), 3, 0);
    fields->addWidget(dni, 3, 1);
    fields->addWidget(label(QStringLiteral("Delež R/TOM v %"), pogDelezR_, inputs), 3, 2);
    fields->addWidget(pogDelezR_, 3, 3);
    fields->addWidget(plac, 4, 0, 1, 4);
    fields->setRowStretch(5, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(metoda);
    options->addWidget(reval);
    options->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addSpacing(10);
    top->addWidget(btIzracPog_, 0, Qt::AlignTop);
    top->addSpacing(10);
    top->addLayout(options);
    top->addStretch(1);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(label(QStringLiteral("Partner"), partner, inputs));
    partnerRow->addWidget(partner, 1);
    partnerRow->addWidget(shrani);
    partnerRow->addSpacing(12);
    partnerRow->addWidget(natisni);
    partnerRow->addWidget(nastavi);
    partnerRow->addWidget(nov);
    auto* inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->addLayout(top);
    inputsLayout->addWidget(nacin);
    inputsLayout->addLayout(partnerRow);

    pogGBObracun_ = contentFrame("PogGBObracun", QStringLiteral(" Izračun obresti "), frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(inputs);
    frameLayout->addWidget(pogGBObracun_, 1);
    setFrame(frame);

    setTabOrder(pogZnesek_, valuta);
    setTabOrder(valuta, obrMera);
    setTabOrder(obrMera, pogDatumOd_);
    setTabOrder(pogDatumOd_, pogDatumDo_);
    setTabOrder(pogDatumDo_, dni);
    setTabOrder(dni, pogDelezR_);
    setTabOrder(pogDelezR_, btIzracPog_);
}

void PogodbenePage::setStartDefaults(Date today) {
    if (!pogDatumOd_) return;  // the content of the page sets its own
    pogDatumOd_->setDate(toQDate(today.addMonths(-1)));
    pogDatumDo_->setDate(toQDate(today));
    pogDelezR_->setValue(100);
}

}  // namespace orv::app
