#include "app/PogodbenePage.h"

#include "app/PagePartsWidget.h"
#include "app/SlovenianLocale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orv::app {

using namespace parts;

PogodbenePage::PogodbenePage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPogodbene"), parent) {
    auto* inputs = groupBox("PogGBVnos", QString(), this);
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
    btIzracPog_->setMinimumHeight(34);
    auto* metoda = radioGroup("PogRBMetoda", QStringLiteral(" Način obrestovanja "), {QStringLiteral("Konformno"), QStringLiteral("Linearno")}, 0, inputs);
    auto* reval = radioGroup("RbPogodbene", QStringLiteral(" Revalorizacija "),
                             {QStringLiteral("Brez revalorizacije"), QStringLiteral("Z revalorizacijo")}, 0, inputs);
    auto* nacin = radioGroup("PogRBReval", QStringLiteral(" Način revalorizacije "),
                             {QStringLiteral("R prejšnjega meseca (do 28.02.2001)"), QStringLiteral("R tekočega meseca (do 28.02.2001)"),
                              QStringLiteral("R prejšnjega meseca do 4.8.1995, nato TOM")},
                             2, inputs);
    nacin->setEnabled(false);
    auto* plac = checkBox("PogCBPlac", QStringLiteral("Spremembe dolga"), inputs);
    auto* partner = comboBox("PogPartnerLkupCB", {}, inputs);
    partner->setMinimumWidth(220);
    auto* shrani = button("BtShraniPog", QStringLiteral("Shrani"), inputs);
    auto* natisni = button("Button8", QStringLiteral("Natisni"), inputs);
    auto* nastavi = button("Button9", QStringLiteral("Nastavi izpis"), inputs);
    auto* nov = button("BtNovPog", QStringLiteral("Nov izračun"), inputs);

    auto* grid = new QGridLayout(inputs);
    grid->setHorizontalSpacing(8);
    grid->addWidget(label(QStringLiteral("Znesek"), pogZnesek_, inputs), 0, 0);
    grid->addWidget(pogZnesek_, 0, 1);
    grid->addWidget(label(QStringLiteral("Valuta"), valuta, inputs), 0, 2);
    grid->addWidget(valuta, 0, 3);
    grid->addWidget(label(QStringLiteral("Obrestna mera (%)"), obrMera, inputs), 1, 0);
    grid->addWidget(obrMera, 1, 1);
    grid->addWidget(label(QStringLiteral("Datum od"), pogDatumOd_, inputs), 2, 0);
    grid->addWidget(pogDatumOd_, 2, 1);
    grid->addWidget(label(QStringLiteral("do"), pogDatumDo_, inputs), 2, 2);
    grid->addWidget(pogDatumDo_, 2, 3);
    grid->addWidget(label(QStringLiteral("Dni v letu"), dni, inputs), 3, 0);
    grid->addWidget(dni, 3, 1);
    grid->addWidget(label(QStringLiteral("Delež R/TOM v %"), pogDelezR_, inputs), 3, 2);
    grid->addWidget(pogDelezR_, 3, 3);
    grid->addWidget(btIzracPog_, 0, 4, 2, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(metoda);
    options->addWidget(reval);
    grid->addLayout(options, 0, 5, 4, 1);
    grid->addWidget(nacin, 0, 6, 4, 1);
    grid->addWidget(plac, 4, 0, 1, 2);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(label(QStringLiteral("Partner"), partner, inputs));
    partnerRow->addWidget(partner, 1);
    partnerRow->addWidget(shrani);
    partnerRow->addSpacing(12);
    partnerRow->addWidget(natisni);
    partnerRow->addWidget(nastavi);
    partnerRow->addWidget(nov);
    grid->addLayout(partnerRow, 5, 0, 1, 7);
    grid->setColumnStretch(7, 1);

    pogGBObracun_ = contentFrame("PogGBObracun", QStringLiteral(" Izračun obresti "), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(inputs);
    layout->addWidget(pogGBObracun_, 1);

    setTabOrder(pogZnesek_, valuta);
    setTabOrder(valuta, obrMera);
    setTabOrder(obrMera, pogDatumOd_);
    setTabOrder(pogDatumOd_, pogDatumDo_);
    setTabOrder(pogDatumDo_, dni);
    setTabOrder(dni, pogDelezR_);
    setTabOrder(pogDelezR_, btIzracPog_);
}

void PogodbenePage::setStartDefaults(Date today) {
    pogDatumOd_->setDate(toQDate(today.addMonths(-1)));
    pogDatumDo_->setDate(toQDate(today));
    pogDelezR_->setValue(100);
}

}  // namespace orv::app
