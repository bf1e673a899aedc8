#include "app/AmortizacijaPage.h"

#include "loans/Loan.h"
#include "ui/PagePartsWidget.h"
#include "ui/DateFieldWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace orv::app {

using namespace ui::parts;

AmortizacijaPage::AmortizacijaPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabAmortizacija"), parent) {
    auto* inputs = groupBox("AmnacGBVnos", QString(), this);
    auto* znesek = ui::parts::amountEdit("ZnesekKreditaEdit", QStringLiteral("0,00"), inputs);
    auto* valuta = comboBox("CbValuta",
                            {QStringLiteral("EUR"), QStringLiteral("SIT"), QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("HRK"),
                             QStringLiteral("CZK"), QStringLiteral("DKK"), QStringLiteral("HUF"), QStringLiteral("JPY"), QStringLiteral("NOK"),
                             QStringLiteral("SKK"), QStringLiteral("SEK"), QStringLiteral("CHF"), QStringLiteral("GBP"), QStringLiteral("USD"),
                             QStringLiteral("PLN")},
                            inputs);
    auto* obrMera = ui::parts::amountEdit("ObrMeraKredita", QStringLiteral("0,0000"), inputs);
    auto* doba = new QSpinBox(inputs);
    doba->setObjectName(QStringLiteral("DobaSpinEdit"));
    doba->setRange(1, loans::MaxLoanMonths);
    doba->setAlignment(Qt::AlignRight);
    // the same date field as the interest tabs: typed, from its calendar or today
    auto* zacDatum = new ui::DateField("ZacDatumEdit", ctx_.clock, ctx_.clock.today(), inputs);
    connect(zacDatum, &ui::DateField::refused, this, [this](const QString& text) { ctx_.messages.ShowInfo(text); });
    auto* konDat = new QLineEdit(inputs);
    konDat->setObjectName(QStringLiteral("KonDat"));
    konDat->setReadOnly(true);
    auto* perioda = radioGroup("RBPerioda", QStringLiteral(" Način odplačevanja "),
                               {QStringLiteral("Mesečno"), QStringLiteral("3 mesečno"), QStringLiteral("Polletno"), QStringLiteral("Letno")}, 0, inputs, nullptr, 2);
    auto* vrsta = radioGroup("RBVrstaIzrac", QStringLiteral(" Vrsta izračuna "), {QStringLiteral("Enake anuitete"), QStringLiteral("Enake razdolžnine")}, 0,
                             inputs);
    auto* partner = comboBox("cxDBExtLookupComboBox1", {}, inputs);
    partner->setMinimumWidth(200);
    auto* izracunaj = button("BtIzracAmnac", QStringLiteral("Izračunaj"), inputs);
    izracunaj->setMinimumSize(110, 48);
    auto* shrani = button("BtShraniAmnac", QStringLiteral("Shrani"), inputs);
    auto* opusti = button("BtOpustiAmnac", QStringLiteral("Opusti"), inputs);
    shrani->setEnabled(false);
    opusti->setEnabled(false);
    auto* natisni = button("BtIzpisAmnac", QStringLiteral("Natisni"), inputs);
    auto* nov = button("BtAmnacNovIzrac", QStringLiteral("Nov izračun"), inputs);

    auto* grid = new QGridLayout(inputs);
    grid->addWidget(label(QStringLiteral("Znesek"), znesek, inputs), 0, 0);
    grid->addWidget(znesek, 0, 1);
    grid->addWidget(label(QStringLiteral("Valuta"), valuta, inputs), 0, 2);
    grid->addWidget(valuta, 0, 3);
    grid->addWidget(label(QStringLiteral("Obrestna mera (%)"), obrMera, inputs), 1, 0);
    grid->addWidget(obrMera, 1, 1);
    grid->addWidget(label(QStringLiteral("Število mesecev"), doba, inputs), 1, 2);
    grid->addWidget(doba, 1, 3);
    grid->addWidget(ui::parts::label(QStringLiteral("Datum od"), zacDatum, inputs), 2, 0);
    grid->addWidget(zacDatum, 2, 1);
    grid->addWidget(label(QStringLiteral("do"), konDat, inputs), 2, 2);
    grid->addWidget(konDat, 2, 3);
    grid->addWidget(izracunaj, 0, 4, 2, 1, Qt::AlignTop);
    auto* options = new QVBoxLayout;
    options->setSpacing(inputs->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    options->addWidget(perioda);
    options->addWidget(vrsta);
    grid->addLayout(options, 0, 5, 3, 1);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->setSpacing(inputs->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    partnerRow->addWidget(label(QStringLiteral("Partner"), partner, inputs));
    partnerRow->addWidget(partner, 1);
    partnerRow->addWidget(shrani);
    partnerRow->addWidget(opusti);
    partnerRow->addSpacing(12);
    partnerRow->addWidget(natisni);
    partnerRow->addWidget(nov);
    grid->addLayout(partnerRow, 3, 0, 1, 6);
    grid->setColumnStretch(6, 1);

    plans_ = contentFrame("AmnacGB", QStringLiteral(" Amortizacijski načrti "), this);

    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inputs);
    layout->addWidget(plans_, 1);
    setFrame(frame);
}

}  // namespace orv::app
