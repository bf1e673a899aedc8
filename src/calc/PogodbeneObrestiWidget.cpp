#include "calc/PogodbeneObrestiWidget.h"

#include "calc/CalcFrontWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "engines/InputChecks.h"
#include "engines/Texts.h"
#include "ui/EnterAsTabWidget.h"
#include "ui/PagePartsWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace orv::calc {

namespace {

InterestTabParts pogParts(const Clock& clock) {
    const Date today = clock.today();
    InterestTabParts p;
    p.tab = records::CalcTab::Pog;
    p.prefix = QStringLiteral("Pog");
    p.objectName = QStringLiteral("PogodbeneObrestiWidget");
    p.resultGridName = QStringLiteral("PogodbeneGrid");
    p.partnerName = QStringLiteral("PogPartnerLkupCB");
    p.revaluationName = QStringLiteral("RbPogodbene");
    p.printName = QStringLiteral("Button8");
    p.layoutName = QStringLiteral("Button9");
    p.resultTitle = QStringLiteral(" Pogodbene obresti brez revalorizacije ");
    p.currencies = {QStringLiteral("EUR"), QStringLiteral("SIT"), QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("CHF"),
                    QStringLiteral("CZK"), QStringLiteral("DKK"), QStringLiteral("GBP"), QStringLiteral("HRK"), QStringLiteral("HUF"),
                    QStringLiteral("JPY"), QStringLiteral("NOK"), QStringLiteral("PLN"), QStringLiteral("SEK"), QStringLiteral("SKK"),
                    QStringLiteral("USD")};
    p.from = today.addMonths(-1);
    p.to = today;
    p.method = 0;
    return p;
}

}  // namespace

PogodbeneObrestiWidget::PogodbeneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent)
    : InterestTabWidget(front, results, pogParts(front.services().clock), parent) {
    QGroupBox* box = inputs();
    pogObrMera_ = new ui::NumberEdit("PogObrMera", checkRateText, rateText, 0.0, box);
    cbDniVLetu_ = new QComboBox(box);
    cbDniVLetu_->setObjectName(QStringLiteral("CbDniVLetu"));
    cbDniVLetu_->addItems({QStringLiteral("Dejansko"), QStringLiteral("360"), QStringLiteral("365"), QStringLiteral("366")});
    pogDelezR_ = new ui::NumberEdit("PogDelezR", checkShareText, shareText, 100.0, box);
    pogDelezR_->setEnabled(false);
    pogObrMera_->setGroupingWhileTyping(false);  // rates and the share have no thousands
    pogDelezR_->setGroupingWhileTyping(false);
    revalKindBox_ = ui::parts::radioGroup("PogRBReval", QStringLiteral(" Način revalorizacije "),
                                          {QString::fromUtf8(engines::text::RevalKind0), QString::fromUtf8(engines::text::RevalKind1),
                                           QString::fromUtf8(engines::text::RevalKind2)},
                                          2, box, &revalKind_);
    revalKindBox_->setEnabled(false);
    ui::EnterAsTabFilter::installOn(cbDniVLetu_);

    // The rate, the day count and the share under the period, the kinds of revaluation under
    // the inputs, so the tab fits the window at its default size.
    QGridLayout* grid = inputGrid();
    grid->addWidget(ui::parts::label(QStringLiteral("Obrestna mera (%)"), pogObrMera_, box), 2, 0);
    grid->addWidget(pogObrMera_, 2, 1);
    grid->addWidget(ui::parts::label(QStringLiteral("Dni v letu"), cbDniVLetu_, box), 2, 2);
    grid->addWidget(cbDniVLetu_, 2, 3);
    grid->addWidget(ui::parts::label(QStringLiteral("Delež R/TOM v %"), pogDelezR_, box), 3, 0);
    grid->addWidget(pogDelezR_, 3, 1);
    grid->addWidget(cbPlac_, 3, 2, 1, 2);
    grid->addWidget(revalKindBox_, 4, 0, 1, 6);
    placeButtonRow(5);

    setTabOrder({amount_, currency_, pogObrMera_, dateFrom_, dateTo_, cbDniVLetu_, pogDelezR_, btIzracun_, metoda_->checkedButton(),
                 reval_->checkedButton(), revalKind_->checkedButton(), cbPlac_, partner_, btShrani_, btNatisni_, btNastavi_, btNov_});

    for (ui::NumberEdit* e : {amount_, pogObrMera_, pogDelezR_}) {
        if (e != amount_) connect(e, &ui::NumberEdit::refused, this, &PogodbeneObrestiWidget::showRefusal);
        connect(e, &ui::NumberEdit::valueEdited, this, [this] { requestEdited(); });
    }
    connect(dateFrom_, &ui::DateField::dateEdited, this, [this] { requestEdited(); });
    connect(cbDniVLetu_, &QComboBox::currentTextChanged, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(currency_, &QComboBox::currentTextChanged, this, [this] { PogCbValutaPropertiesEditValueChanged(); });
    connect(currency_, &QComboBox::activated, this, [this] { PogCbValutaPropertiesCloseUp(); });
    connect(metoda_, &QButtonGroup::idClicked, this, [this] {
        front_.ClearResults();
        PogRBRevalClick();
    });
    connect(reval_, &QButtonGroup::idClicked, this, [this] { RbPogodbeneClick(); });
    connect(revalKind_, &QButtonGroup::idClicked, this, [this] {
        front_.ClearResults();
        PogRBRevalClick();
    });
}

void PogodbeneObrestiWidget::setStartDefaults(Date today) {
    dateFrom_->setValue(today.addMonths(-1));
    dateTo_->setValue(today);
    pogDelezR_->setValue(100.0);
}

bool PogodbeneObrestiWidget::relabelsWhenTicked() const { return reval_->checkedId() == 0; }

void PogodbeneObrestiWidget::requestEdited() {
    front_.ClearResults();
    valueAccepted();
    PogRBRevalClick();
}

void PogodbeneObrestiWidget::RbPogodbeneClick() {
    front_.ClearResults();
    const bool revalued = reval_->checkedId() == 1;
    revalKindBox_->setEnabled(revalued);
    pogDelezR_->setEnabled(revalued);
    if (revalued) {
        currency_->setEnabled(false);
        PogRBRevalClick();
    } else {
        metoda_->button(0)->parentWidget()->setEnabled(true);
        currency_->setEnabled(true);
    }
}

// With revaluation the currency follows the period (SIT for a start before 2007, EUR after) in a
// greyed box; a currency the user chose is checked once the period is complete (currencyFitsPeriod).
void PogodbeneObrestiWidget::PogRBRevalClick() {
    if (currency_->isEnabled()) return;
    const QString wanted = sitMustBecomeEur(QStringLiteral("SIT"), dateFrom_->value()) ? QStringLiteral("EUR") : QStringLiteral("SIT");
    if (currency_->currentText() == wanted) return;
    revaluationSetsCurrency_ = true;  // the rule's own change is no unsaved change
    currency_->setCurrentText(wanted);
    revaluationSetsCurrency_ = false;
}

void PogodbeneObrestiWidget::PogCbValutaPropertiesCloseUp() { PogRBRevalClick(); }

void PogodbeneObrestiWidget::PogCbValutaPropertiesEditValueChanged() {
    front_.ClearResults();
    if (!revaluationSetsCurrency_) valueAccepted();
    if (cbPlac_->isChecked()) relabel();
}

void PogodbeneObrestiWidget::calculateTab() {
    auto& s = front_.services();
    const auto from = dateFrom_->value(), to = dateTo_->value();
    const double amount = amount_->value(), rate = pogObrMera_->value();
    const bool revalued = reval_->checkedId() == 1;
    // Inputs the engines cannot take are refused with their message; nothing is computed.
    if (const auto refusal = engines::CheckContractualInput(from, to, amount, rate, revalued)) {
        s.messages.ShowInfo(QString::fromStdString(*refusal));
        return;
    }
    if (!currencyFitsPeriod()) return;  // said why; the user looks at the box before computing in EUR
    // The request from the tab's options; a day count that cannot be read is refused.
    const auto dayCount = engines::DayCount::fromText(cbDniVLetu_->currentText().toStdString());
    if (!dayCount) {
        s.messages.ShowInfo(QStringLiteral("Število dni v letu ni pravilno: ") + cbDniVLetu_->currentText());
        return;
    }
    const int daysInYear = dayCount->days();
    const bool withChanges = cbPlac_->isChecked();
    const int revalKind = revalKind_->checkedId();
    // what both contractual requests carry
    auto fill = [&](auto& request) {
        request.WithDebtChanges = withChanges;
        request.Method = metoda_->checkedId();
        request.DateFrom = *from;
        request.DateTo = *to;
        request.Amount = amount;
        request.Rate = rate;
        request.DaysInYear = *dayCount;
        request.Currency = currency_->currentText().toStdString();
    };
    bool ran = true;
    if (!revalued) {
        // Without revaluation: the title of the calculation, then the engine.
        gbObracun_->setTitle(contractualTitle(false, revalKind, withChanges));
        ContractualCalc c;
        fill(c.request);
        ran = front_.runCalculation(c);
    } else {
        // With revaluation: a kind the R table cannot serve for this period is refused first.
        const auto rMessage = revalKindBox_->isEnabled() ? engines::RevaluationRMessage(revalKind, *to) : std::nullopt;
        if (rMessage) {
            s.messages.ShowInfo(QString::fromStdString(*rMessage));  // no engine runs; the rows stay
            ran = false;
        } else {
            gbObracun_->setTitle(contractualTitle(true, revalKind, withChanges));
            ContractualRevaluedCalc c;
            fill(c.request);
            c.request.RevalKind = revalKind;
            c.request.ShareR = engines::ShareRFromInput(pogDelezR_->value());
            ran = front_.runCalculation(c);
        }
    }
    if (!ran) return;
    HeaderInput h;
    h.kind = HeaderInput::Kind::Pog;
    h.revalued = revalued;
    h.rate = rate;
    h.revalKind = revalKind;
    h.daysInYear = daysInYear;
    h.shareR = pogDelezR_->value();
    h.currency = currency_->currentText();
    showResult(h, QStringLiteral("P"));
}

records::TabInputs PogodbeneObrestiWidget::tabInputs() const {
    records::TabInputs in = sharedInputs(records::CalcTab::Pog);
    in.rate = pogObrMera_->value();
    in.revalKind = revalKind_->checkedId();
    in.daysInYear = cbDniVLetu_->currentText().toStdString();
    in.shareR = pogDelezR_->value();
    return in;
}

void PogodbeneObrestiWidget::restoreInputs(const records::TabInputs& in) {
    pogObrMera_->setValue(in.rate);
    pogDelezR_->setValue(in.shareR);
    if (QAbstractButton* b = revalKind_->button(in.revalKind)) b->setChecked(true);
    restoreSharedInputs(in);
    RbPogodbeneClick();
    // A day count the list does not offer reads as the actual days, as an empty one does.
    cbDniVLetu_->setCurrentIndex(std::max(0, cbDniVLetu_->findText(QString::fromStdString(in.daysInYear))));
    revaluationSetsCurrency_ = in.revalued;  // with revaluation the box follows the start date
    selectCurrency(in.currency);
    revaluationSetsCurrency_ = false;
    PogRBRevalClick();
    showDebtChanges(in.withDebtChanges);
}

void PogodbeneObrestiWidget::resetInputs(Date today) {
    amount_->setValue(0.0);
    pogObrMera_->setValue(0.0);
    dateFrom_->setValue(today.addMonths(-1));
    dateTo_->setValue(today);
    pogDelezR_->setValue(100.0);
    cbDniVLetu_->setCurrentIndex(0);  // "Dejansko"; runs its own change handling
    requestEdited();
}

}  // namespace orv::calc
