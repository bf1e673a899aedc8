#include "calc/ZamudneObrestiWidget.h"

#include "calc/CalcFrontWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "core/Constants.h"
#include "engines/InputChecks.h"
#include "ui/EnterAsTabWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace orv::calc {

namespace {

const Date ZomTomLastStart = Date::fromYmd(2003, 6, 27);
const Date FirstDefault = Date::fromYmd(1990, 1, 1);

InterestTabParts zamParts(const Clock& clock) {
    InterestTabParts p;
    p.tab = records::CalcTab::Zam;
    p.prefix = QStringLiteral("Zam");
    p.objectName = QStringLiteral("ZamudneObrestiWidget");
    p.resultGridName = QStringLiteral("ZamudneGrid");
    p.partnerName = QStringLiteral("ZamLookupComboBox");
    p.revaluationName = QStringLiteral("RbZamudne");
    p.printName = QStringLiteral("Button4");
    p.layoutName = QStringLiteral("Button5");
    p.resultTitle = QStringLiteral(" Zamudne obresti brez revalorizacije ");
    p.currencies = {QStringLiteral("EUR"), QStringLiteral("SIT")};
    p.from = FirstDefault;
    p.to = clock.today();
    p.method = 1;
    return p;
}

}  // namespace

ZamudneObrestiWidget::ZamudneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent)
    : InterestTabWidget(front, results, zamParts(front.services().clock), parent) {
    QGroupBox* box = inputs();
    prenehajCB_ = new QCheckBox(QStringLiteral("Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)"), box);
    prenehajCB_->setObjectName(QStringLiteral("PrenehajCB"));
    auto* zomTom = new QGroupBox(QStringLiteral(" Možnosti zamude obrestne mere (ZOM-TOM) "), box);
    zomTom->setObjectName(QStringLiteral("ZOM_TOM_GB"));
    zomTomCb_ = new QCheckBox(QStringLiteral("Zamudna obrestna mera, zmanjšana za TOM (od 1.1.2002)"), zomTom);
    zomTomCb_->setObjectName(QStringLiteral("ZOM_TOM_Cb"));
    zomTomCb1_ = new QCheckBox(QStringLiteral("Celotna zamudna obrestna mera (od 28.6.2003)"), zomTom);
    zomTomCb1_->setObjectName(QStringLiteral("ZOM_TOM_Cb1"));
    zomTomCb1_->setToolTip(QStringLiteral("Prenehanje obrestovanja ZOM-TOM"));
    zomTomCb_->setEnabled(false);
    zomTomCb1_->setEnabled(false);
    auto* ztLayout = new QHBoxLayout(zomTom);
    ztLayout->setContentsMargins(8, 2, 8, 4);
    ztLayout->addWidget(zomTomCb_);
    ztLayout->addWidget(zomTomCb1_);
    ztLayout->addStretch(1);
    zamDebug_ = new QCheckBox(QStringLiteral("Debug"), box);
    zamDebug_->setObjectName(QStringLiteral("ZamDebug"));
    zamDebug_->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{prenehajCB_, zomTomCb_, zomTomCb1_}) ui::EnterAsTabFilter::installOn(w);

    // one box a line: the long caption of the stop rule must not widen the input columns
    QGridLayout* grid = inputGrid();
    grid->addWidget(cbPlac_, 2, 0, 1, 4);
    grid->addWidget(prenehajCB_, 3, 0, 1, 5);
    grid->addWidget(zamDebug_, 2, 6);
    placeButtonRow(4);
    grid->addWidget(zomTom, 5, 0, 1, 7);

    // The order of Tab (and of Enter): amount, currency, dates, "Izračunaj", options, partner, buttons, ZOM-TOM.
    setTabOrder({amount_, currency_, dateFrom_, dateTo_, btIzracun_, metoda_->checkedButton(), reval_->checkedButton(), cbPlac_, prenehajCB_,
                 partner_, btShrani_, btNatisni_, btNastavi_, btNov_, zomTomCb_, zomTomCb1_});

    connect(amount_, &ui::NumberEdit::valueEdited, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(dateFrom_, &ui::DateField::dateEdited, this, [this] {
        front_.ClearResults();
        valueAccepted();
        ZamDatumOdPropertiesEditValueChanged();
    });
    connect(currency_, &QComboBox::currentTextChanged, this, [this] { ZamCbValutaPropertiesEditValueChanged(); });
    connect(metoda_, &QButtonGroup::idClicked, this, [this] { front_.ClearResults(); });
    connect(reval_, &QButtonGroup::idClicked, this, [this] { RbZamudneClick(); });
    connect(zomTomCb_, &QCheckBox::toggled, this, [this] { ZOM_TOM_CbClick(); });
    connect(zomTomCb1_, &QCheckBox::toggled, this, [this] { ZOM_TOM_CbClick(); });
    connect(prenehajCB_, &QCheckBox::toggled, this, [this] { front_.ClearResults(); });
}

void ZamudneObrestiWidget::setStartDefaults(Date today) { dateTo_->setValue(today); }

void ZamudneObrestiWidget::RbZamudneClick() {
    front_.ClearResults();
    const bool revalued = reval_->checkedId() == 1;
    if (!revalued) {
        zomTomCb_->setChecked(false);
        zomTomCb1_->setChecked(false);
    }
    zomTomCb_->setEnabled(revalued);
    zomTomCb1_->setEnabled(revalued);
}

void ZamudneObrestiWidget::ZOM_TOM_CbClick() {
    front_.ClearResults();
    const auto from = dateFrom_->value();
    if (from && *from > ZomTomLastStart) zomTomCb_->setChecked(false);
    if (!zomTomCb_->isChecked()) zomTomCb1_->setChecked(false);
}

void ZamudneObrestiWidget::ZamDatumOdPropertiesEditValueChanged() {
    const auto from = dateFrom_->value();
    if (from && *from > ZomTomLastStart) zomTomCb_->setChecked(false);
}

void ZamudneObrestiWidget::ZamCbValutaPropertiesEditValueChanged() {
    front_.ClearResults();
    valueAccepted();
    if (cbPlac_->isChecked()) relabel();
}

void ZamudneObrestiWidget::calculateTab() {
    auto& s = front_.services();
    const auto from = dateFrom_->value(), to = dateTo_->value();
    const double amount = amount_->value();
    // Inputs the engines cannot take are refused with their message; nothing is computed.
    if (const auto refusal = engines::CheckDefaultInput(from, to, amount)) {
        s.messages.ShowInfo(QString::fromStdString(*refusal));
        return;
    }
    if (!currencyFitsPeriod()) return;  // said why; the user looks at the box before computing in EUR
    // The title of the calculation and the request from the tab's options, then the engine.
    const bool revalued = reval_->checkedId() == 1;
    const bool withChanges = cbPlac_->isChecked();
    gbObracun_->setTitle(defaultTitle(revalued, withChanges, zomTomCb_->isChecked(), zomTomCb1_->isChecked(), *to));
    DefaultCalc c;
    c.revalued = revalued;
    c.request.WithDebtChanges = withChanges;
    c.request.Method = metoda_->checkedId();
    c.request.DateFrom = *from;
    c.request.DateTo = *to;
    c.request.Amount = amount;
    c.request.Currency = currency_->currentText().toStdString();
    c.request.PrenehajCB = prenehajCB_->isChecked();
    c.request.ZOM_TOM_Cb = revalued && zomTomCb_->isChecked();
    c.request.ZOM_TOM_Cb1 = revalued && zomTomCb1_->isChecked();
    if (!front_.runCalculation(c)) return;
    HeaderInput h;
    h.kind = HeaderInput::Kind::Zam;
    showResult(h, QStringLiteral("Z"));
}

records::TabInputs ZamudneObrestiWidget::tabInputs() const {
    records::TabInputs in = sharedInputs(records::CalcTab::Zam);
    in.zomTom = zomTomCb_->isChecked();
    in.zomTomLastDay = zomTomCb1_->isChecked();
    return in;
}

void ZamudneObrestiWidget::restoreInputs(const records::TabInputs& in) {
    restoreSharedInputs(in);
    RbZamudneClick();
    selectCurrency(in.currency);
    ZamDatumOdPropertiesEditValueChanged();
    if (in.revalued) {
        zomTomCb_->setChecked(in.zomTom);
        zomTomCb1_->setChecked(in.zomTomLastDay);
    }
    showDebtChanges(in.withDebtChanges);
}

void ZamudneObrestiWidget::resetInputs(Date today) {
    amount_->setValue(0.0);
    dateFrom_->setValue(FirstDefault);
    dateTo_->setValue(today);
    front_.ClearResults();
    ZamDatumOdPropertiesEditValueChanged();
}

}  // namespace orv::calc
