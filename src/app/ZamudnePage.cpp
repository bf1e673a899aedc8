#include "app/ZamudnePage.h"

#include "app/PagePartsWidget.h"
#include "app/SlovenianLocale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orv::app {

using namespace parts;

ZamudnePage::ZamudnePage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabZamudne"), parent) {
    auto* frame = new QWidget(this);
    auto* inputs = groupBox("ZamGBVnos", QString(), frame);
    zamZnesek_ = parts::amountEdit("ZamZnesek", QStringLiteral("0,00"), inputs);
    auto* valuta = comboBox("ZamCbValuta", {QStringLiteral("EUR"), QStringLiteral("SIT")}, inputs);
    auto* datumOd = dateEdit("ZamDatumOd", QDate(1990, 1, 1), inputs);
    zamDatumDo_ = dateEdit("ZamDatumDo", QDate(1990, 1, 1), inputs);
    btIzracZam_ = button("BtIzracZam", QStringLiteral("Izračunaj"), inputs);
    btIzracZam_->setMinimumSize(110, 48);
    auto* metoda = radioGroup("ZamRBMetoda", QStringLiteral(" Način obrestovanja "), {QStringLiteral("Konformno"), QStringLiteral("Linearno")}, 1, inputs);
    auto* reval = radioGroup("RbZamudne", QStringLiteral(" Revalorizacija "),
                             {QStringLiteral("Brez revalorizacije"), QStringLiteral("Z revalorizacijo")}, 0, inputs);
    auto* plac = checkBox("ZamCBPlac", QStringLiteral("Spremembe dolga"), inputs);
    auto* prenehaj = checkBox("PrenehajCB", QStringLiteral("Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)"), inputs);
    auto* zomTom = groupBox("ZOM_TOM_GB", QStringLiteral(" Možnosti zamude obrestne mere (ZOM-TOM) "), inputs);
    auto* zt1 = checkBox("ZOM_TOM_Cb", QStringLiteral("Zamudna obrestna mera, zmanjšana za TOM (od 1.1.2002)"), zomTom);
    auto* zt2 = checkBox("ZOM_TOM_Cb1", QStringLiteral("Celotna zamudna obrestna mera (od 28.6.2003)"), zomTom);
    zt2->setToolTip(QStringLiteral("Prenehanje obrestovanja ZOM-TOM"));
    zt1->setEnabled(false);
    zt2->setEnabled(false);
    auto* ztLayout = new QVBoxLayout(zomTom);
    ztLayout->setContentsMargins(8, 4, 8, 4);
    ztLayout->addWidget(zt1);
    ztLayout->addWidget(zt2);

    auto* partner = comboBox("ZamLookupComboBox", {}, inputs);
    partner->setMinimumWidth(200);
    auto* shrani = button("BtShraniZam", QStringLiteral("Shrani"), inputs);
    auto* natisni = button("Button4", QStringLiteral("Natisni"), inputs);
    auto* nastavi = button("Button5", QStringLiteral("Nastavi izpis"), inputs);
    auto* nov = button("BtNovZam", QStringLiteral("Nov izračun"), inputs);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(label(QStringLiteral("Znesek"), zamZnesek_, inputs), 0, 0);
    fields->addWidget(zamZnesek_, 0, 1);
    fields->addWidget(label(QStringLiteral("Valuta"), valuta, inputs), 0, 2);
    fields->addWidget(valuta, 0, 3);
    fields->addWidget(label(QStringLiteral("Datum od"), datumOd, inputs), 1, 0);
    fields->addWidget(datumOd, 1, 1);
    fields->addWidget(label(QStringLiteral("do"), zamDatumDo_, inputs), 1, 2);
    fields->addWidget(zamDatumDo_, 1, 3);
    fields->addWidget(plac, 2, 0, 1, 4);
    fields->addWidget(prenehaj, 3, 0, 1, 4);
    fields->setRowStretch(4, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(metoda);
    options->addWidget(reval);
    options->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addSpacing(10);
    top->addWidget(btIzracZam_, 0, Qt::AlignTop);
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
    inputsLayout->addLayout(partnerRow);
    inputsLayout->addWidget(zomTom);

    zamGBObracun_ = contentFrame("ZamGBObracun", QStringLiteral(" Izračun obresti "), frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(inputs);
    frameLayout->addWidget(zamGBObracun_, 1);
    setFrame(frame);

    // The debug switch stays on the page whatever content is put in its frame.
    zamDebug_ = checkBox("ZamDebug", QStringLiteral("Debug"), this);
    zamDebug_->setVisible(false);
    pageLayout()->addWidget(zamDebug_, 0, Qt::AlignRight);

    setTabOrder(zamZnesek_, valuta);
    setTabOrder(valuta, datumOd);
    setTabOrder(datumOd, zamDatumDo_);
    setTabOrder(zamDatumDo_, btIzracZam_);
}

void ZamudnePage::setStartDefaults(Date today) {
    if (zamDatumDo_) zamDatumDo_->setDate(toQDate(today));
}

void ZamudnePage::afterStart() {}

}  // namespace orv::app
