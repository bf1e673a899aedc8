#include "app/ZamudnePage.h"

#include "app/PagePartsWidget.h"
#include "app/SlovenianLocale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orv::app {

using namespace parts;

ZamudnePage::ZamudnePage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabZamudne"), parent) {
    auto* inputs = groupBox("ZamGBVnos", QString(), this);
    zamZnesek_ = parts::amountEdit("ZamZnesek", QStringLiteral("0,00"), inputs);
    auto* valuta = comboBox("ZamCbValuta", {QStringLiteral("EUR"), QStringLiteral("SIT")}, inputs);
    auto* datumOd = dateEdit("ZamDatumOd", QDate(1990, 1, 1), inputs);
    zamDatumDo_ = dateEdit("ZamDatumDo", QDate(1990, 1, 1), inputs);
    btIzracZam_ = button("BtIzracZam", QStringLiteral("Izračunaj"), inputs);
    btIzracZam_->setMinimumHeight(34);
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
    partner->setMinimumWidth(220);
    auto* shrani = button("BtShraniZam", QStringLiteral("Shrani"), inputs);
    auto* natisni = button("Button4", QStringLiteral("Natisni"), inputs);
    auto* nastavi = button("Button5", QStringLiteral("Nastavi izpis"), inputs);
    auto* nov = button("BtNovZam", QStringLiteral("Nov izračun"), inputs);
    zamDebug_ = checkBox("ZamDebug", QStringLiteral("Debug"), inputs);
    zamDebug_->setVisible(false);

    auto* grid = new QGridLayout(inputs);
    grid->setHorizontalSpacing(8);
    grid->addWidget(label(QStringLiteral("Znesek"), zamZnesek_, inputs), 0, 0);
    grid->addWidget(zamZnesek_, 0, 1);
    grid->addWidget(label(QStringLiteral("Valuta"), valuta, inputs), 0, 2);
    grid->addWidget(valuta, 0, 3);
    grid->addWidget(label(QStringLiteral("Datum od"), datumOd, inputs), 1, 0);
    grid->addWidget(datumOd, 1, 1);
    grid->addWidget(label(QStringLiteral("do"), zamDatumDo_, inputs), 1, 2);
    grid->addWidget(zamDatumDo_, 1, 3);
    grid->addWidget(btIzracZam_, 0, 4, 2, 1);
    grid->addWidget(metoda, 0, 5, 2, 1);
    grid->addWidget(reval, 0, 6, 2, 1);
    grid->addWidget(plac, 2, 0, 1, 2);
    grid->addWidget(prenehaj, 2, 2, 1, 4);
    grid->addWidget(zamDebug_, 2, 6);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(label(QStringLiteral("Partner"), partner, inputs));
    partnerRow->addWidget(partner, 1);
    partnerRow->addWidget(shrani);
    partnerRow->addSpacing(12);
    partnerRow->addWidget(natisni);
    partnerRow->addWidget(nastavi);
    partnerRow->addWidget(nov);
    grid->addLayout(partnerRow, 3, 0, 1, 7);
    grid->addWidget(zomTom, 4, 0, 1, 7);
    grid->setColumnStretch(7, 1);

    zamGBObracun_ = contentFrame("ZamGBObracun", QStringLiteral(" Izračun obresti "), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(inputs);
    layout->addWidget(zamGBObracun_, 1);

    setTabOrder(zamZnesek_, valuta);
    setTabOrder(valuta, datumOd);
    setTabOrder(datumOd, zamDatumDo_);
    setTabOrder(zamDatumDo_, btIzracZam_);
}

void ZamudnePage::setStartDefaults(Date today) { zamDatumDo_->setDate(toQDate(today)); }

void ZamudnePage::afterStart() {}

}  // namespace orv::app
