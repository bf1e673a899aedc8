#include "calc/PogodbeneObrestiWidget.h"

#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangesWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "calc/ResultGridWidget.h"
#include "engines/InputChecks.h"
#include "ui/EnterAsTabWidget.h"
#include "ui/PagePartsWidget.h"
#include "engines/Texts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::calc {

PogodbeneObrestiWidget::PogodbeneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent)
    : QWidget(parent), front_(front) {
    setObjectName(QStringLiteral("PogodbeneObrestiWidget"));
    const Clock& clock = front.services().clock;
    auto& messages = front.services().messages;
    const Date today = clock.today();

    auto* inputs = new QGroupBox(this);
    inputs->setObjectName(QStringLiteral("PogGBVnos"));
    pogZnesek_ = new ui::NumberEdit("PogZnesek", checkAmountText, amountText, 0.0, inputs);
    pogCbValuta_ = new QComboBox(inputs);
    pogCbValuta_->setObjectName(QStringLiteral("PogCbValuta"));
    pogCbValuta_->addItems({QStringLiteral("EUR"), QStringLiteral("SIT"), QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("CHF"),
                            QStringLiteral("CZK"), QStringLiteral("DKK"), QStringLiteral("GBP"), QStringLiteral("HRK"), QStringLiteral("HUF"),
                            QStringLiteral("JPY"), QStringLiteral("NOK"), QStringLiteral("PLN"), QStringLiteral("SEK"), QStringLiteral("SKK"),
                            QStringLiteral("USD")});
    pogObrMera_ = new ui::NumberEdit("PogObrMera", checkRateText, rateText, 0.0, inputs);
    pogDatumOd_ = new ui::DateField("PogDatumOd", clock, today.addMonths(-1), inputs);
    pogDatumDo_ = new ui::DateField("PogDatumDo", clock, today, inputs);
    cbDniVLetu_ = new QComboBox(inputs);
    cbDniVLetu_->setObjectName(QStringLiteral("CbDniVLetu"));
    cbDniVLetu_->addItems({QStringLiteral("Dejansko"), QStringLiteral("360"), QStringLiteral("365"), QStringLiteral("366")});
    pogDelezR_ = new ui::NumberEdit("PogDelezR", checkShareText, shareText, 100.0, inputs);
    pogDelezR_->setEnabled(false);
    pogObrMera_->setGroupingWhileTyping(false);  // rates and the share have no thousands
    pogDelezR_->setGroupingWhileTyping(false);
    btIzracPog_ = new QPushButton(QStringLiteral("Izračunaj"), inputs);
    btIzracPog_->setObjectName(QStringLiteral("BtIzracPog"));
    btIzracPog_->setAutoDefault(true);
    btIzracPog_->setMinimumHeight(34);
    auto* metodaBox = ui::parts::radioGroup("PogRBMetoda", QStringLiteral(" Način obrestovanja "), {QStringLiteral("Konformno"), QStringLiteral("Linearno")}, 0,
                                 inputs, &metoda_);
    auto* revalBox = ui::parts::radioGroup("RbPogodbene", QStringLiteral(" Revalorizacija "),
                                {QStringLiteral("Brez revalorizacije"), QStringLiteral("Z revalorizacijo")}, 0, inputs, &reval_);
    revalKindBox_ = ui::parts::radioGroup("PogRBReval", QStringLiteral(" Način revalorizacije "),
                               {QString::fromUtf8(engines::text::RevalKind0), QString::fromUtf8(engines::text::RevalKind1),
                                QString::fromUtf8(engines::text::RevalKind2)},
                               2, inputs, &revalKind_);
    revalKindBox_->setEnabled(false);
    pogCBPlac_ = new QCheckBox(QString::fromUtf8(DebtChangesCaption), inputs);
    pogCBPlac_->setObjectName(QStringLiteral("PogCBPlac"));
    partner_ = new PartnerLookupBox(QStringLiteral("PogPartnerLkupCB"), front.services().shared, inputs);
    btShrani_ = new QPushButton(QStringLiteral("Shrani"), inputs);
    btShrani_->setObjectName(QStringLiteral("BtShraniPog"));
    btNatisni_ = new QPushButton(QStringLiteral("Natisni"), inputs);
    btNatisni_->setObjectName(QStringLiteral("Button8"));
    btNastavi_ = new QPushButton(QStringLiteral("Nastavi izpis"), inputs);
    btNastavi_->setObjectName(QStringLiteral("Button9"));
    btNov_ = new QPushButton(QStringLiteral("Nov izračun"), inputs);
    btNov_->setObjectName(QStringLiteral("BtNovPog"));
    for (QWidget* w : std::initializer_list<QWidget*>{pogCbValuta_, cbDniVLetu_, pogCBPlac_, partner_}) ui::EnterAsTabFilter::installOn(w);

    // Two columns of inputs, "Izračunaj" beside them, the two choices one above the other and
    // the kinds of revaluation under the inputs, so the tab fits the window at its default size.
    auto* grid = new QGridLayout(inputs);
    grid->addWidget(ui::parts::label(QStringLiteral("Znesek"), pogZnesek_, inputs), 0, 0);
    grid->addWidget(pogZnesek_, 0, 1);
    grid->addWidget(ui::parts::label(QStringLiteral("Valuta"), pogCbValuta_, inputs), 0, 2);
    grid->addWidget(pogCbValuta_, 0, 3);
    grid->addWidget(ui::parts::label(QStringLiteral("Datum od"), pogDatumOd_, inputs), 1, 0);
    grid->addWidget(pogDatumOd_, 1, 1);
    grid->addWidget(ui::parts::label(QStringLiteral("do"), pogDatumDo_, inputs), 1, 2);
    grid->addWidget(pogDatumDo_, 1, 3);
    grid->addWidget(ui::parts::label(QStringLiteral("Obrestna mera (%)"), pogObrMera_, inputs), 2, 0);
    grid->addWidget(pogObrMera_, 2, 1);
    grid->addWidget(ui::parts::label(QStringLiteral("Dni v letu"), cbDniVLetu_, inputs), 2, 2);
    grid->addWidget(cbDniVLetu_, 2, 3);
    grid->addWidget(ui::parts::label(QStringLiteral("Delež R/TOM v %"), pogDelezR_, inputs), 3, 0);
    grid->addWidget(pogDelezR_, 3, 1);
    grid->addWidget(pogCBPlac_, 3, 2, 1, 2);
    grid->addWidget(btIzracPog_, 0, 4, 2, 1);
    grid->addWidget(metodaBox, 0, 5, 2, 1);
    grid->addWidget(revalBox, 2, 5, 2, 1);
    grid->addWidget(revalKindBox_, 4, 0, 1, 6);
    grid->addLayout(ui::parts::buttonRow(partner_, {btShrani_}, {btNatisni_, btNastavi_, btNov_}, inputs), 5, 0, 1, 7);
    grid->setColumnStretch(6, 1);

    pogGBObracun_ = new QGroupBox(QStringLiteral(" Pogodbene obresti brez revalorizacije "), this);
    pogGBObracun_->setObjectName(QStringLiteral("PogGBObracun"));
    debt_ = new DebtChangesWidget(QStringLiteral("Pog"), front.placiloPog(), clock, messages,
                                  [this](std::optional<Date> d) { return debtChangeCurrency(pogCbValuta_->currentText().toStdString(), d); });
    grid_ = new ResultGridWidget(QStringLiteral("Pog"), QStringLiteral("PogodbeneGrid"), results, debt_, front.services().state.results, pogGBObracun_);
    auto* resultLayout = new QVBoxLayout(pogGBObracun_);
    resultLayout->setContentsMargins(2, 2, 2, 2);
    resultLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(inputs);
    layout->addWidget(pogGBObracun_, 1);

    QWidget* order[] = {pogZnesek_, pogCbValuta_, pogObrMera_, pogDatumOd_, pogDatumDo_, cbDniVLetu_, pogDelezR_, btIzracPog_,
                        metoda_->checkedButton(), reval_->checkedButton(), revalKind_->checkedButton(), pogCBPlac_, partner_, btShrani_,
                        btNatisni_, btNastavi_, btNov_};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // ---- behaviour ----
    auto show = [&messages](const QString& text) { messages.ShowInfo(text); };
    for (ui::NumberEdit* e : {pogZnesek_, pogObrMera_, pogDelezR_}) {
        connect(e, &ui::NumberEdit::refused, this, show);
        connect(e, &ui::NumberEdit::valueEdited, this, [this] { requestEdited(); });
    }
    connect(pogDatumOd_, &ui::DateField::refused, this, show);
    connect(pogDatumDo_, &ui::DateField::refused, this, show);
    connect(pogDatumOd_, &ui::DateField::dateEdited, this, [this] { requestEdited(); });
    connect(pogDatumDo_, &ui::DateField::dateEdited, this, [this] { valueAccepted(); });  // the result stays
    connect(cbDniVLetu_, &QComboBox::currentTextChanged, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(pogCbValuta_, &QComboBox::currentTextChanged, this, [this] { PogCbValutaPropertiesEditValueChanged(); });
    connect(pogCbValuta_, &QComboBox::activated, this, [this] { PogCbValutaPropertiesCloseUp(); });
    connect(metoda_, &QButtonGroup::idClicked, this, [this] {
        front_.ClearResults();
        PogRBRevalClick();
    });
    connect(reval_, &QButtonGroup::idClicked, this, [this] { RbPogodbeneClick(); });
    connect(revalKind_, &QButtonGroup::idClicked, this, [this] {
        front_.ClearResults();
        PogRBRevalClick();
    });
    connect(pogCBPlac_, &QCheckBox::toggled, this, [this] { PogCBPlacClick(); });
    connect(btIzracPog_, &QPushButton::clicked, this, [this] { front_.Calculate(); });
    connect(btShrani_, &QPushButton::clicked, this, [this] { front_.SaveCalculation(QStringLiteral("POG")); });
    connect(btNov_, &QPushButton::clicked, this, [this] { front_.BtPogNovIzracClick(); });
    connect(debt_, &DebtChangesWidget::valueAccepted, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(partner_, &PartnerLookupBox::partnerChosen, this, [this](std::optional<int> sifra) { front_.choosePartner(sifra); });
}

void PogodbeneObrestiWidget::setStartDefaults(Date today) {
    pogDatumOd_->setValue(today.addMonths(-1));
    pogDatumDo_->setValue(today);
    pogDelezR_->setValue(100.0);
}

void PogodbeneObrestiWidget::valueAccepted() { front_.services().state.pogChanged = true; }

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
        revaluationSetsCurrency_ = true;  // a revaluation choice is no unsaved change either
        pogCbValuta_->setCurrentText(QStringLiteral("SIT"));
        revaluationSetsCurrency_ = false;
        pogCbValuta_->setEnabled(false);
    } else {
        metoda_->button(0)->parentWidget()->setEnabled(true);
        pogCbValuta_->setEnabled(true);
    }
}

void PogodbeneObrestiWidget::PogRBRevalClick() {
    if (!sitMustBecomeEur(pogCbValuta_->currentText(), pogDatumOd_->value())) return;
    revaluationSetsCurrency_ = true;  // the rule's own change is no unsaved change
    pogCbValuta_->setCurrentText(QStringLiteral("EUR"));
    revaluationSetsCurrency_ = false;
}

void PogodbeneObrestiWidget::PogCbValutaPropertiesCloseUp() { PogRBRevalClick(); }

void PogodbeneObrestiWidget::PogCbValutaPropertiesEditValueChanged() {
    front_.ClearResults();
    if (!revaluationSetsCurrency_) valueAccepted();
    if (pogCBPlac_->isChecked()) relabel();
}

void PogodbeneObrestiWidget::relabel() {
    try {
        debt_->relabel(front_.placiloPog(), pogCbValuta_->currentText().toStdString());
    } catch (const std::exception& e) {
        front_.showError(e);
    }
}

void PogodbeneObrestiWidget::PogCBPlacClick() {
    front_.ClearResults();
    store::DataSet& list = front_.placiloPog();
    const bool ticked = pogCBPlac_->isChecked();
    try {
        debt_->setListActive(list, ticked);
        grid_->setDebtChangesLevelVisible(ticked, ticked);
        if (ticked) {
            if (reval_->checkedId() == 0) relabel();  // with revaluation the labels stay
            debt_->beginNewRow();
        }
    } catch (const std::exception& e) {
        front_.showError(e);
    }
}

void PogodbeneObrestiWidget::finishDebtChanges() {
    if (debt_->finishPending(front_.placiloPog())) pogCBPlac_->setChecked(false);
}

void PogodbeneObrestiWidget::calculateTab() {
    auto& s = front_.services();
    const auto from = pogDatumOd_->value(), to = pogDatumDo_->value();
    const double amount = pogZnesek_->value(), rate = pogObrMera_->value();
    const bool revalued = reval_->checkedId() == 1;
    // Inputs the engines cannot take are refused with their message; nothing is computed.
    if (const auto refusal = engines::CheckContractualInput(from, to, amount, rate, revalued)) {
        s.messages.ShowInfo(QString::fromStdString(*refusal));
        return;
    }
    // The request from the tab's options.
    const int daysInYear = engines::DaysInYearFromText(cbDniVLetu_->currentText().toStdString()).value_or(0);
    const bool withChanges = pogCBPlac_->isChecked();
    const int revalKind = revalKind_->checkedId();
    bool ran = true;
    if (!revalued) {
        // Without revaluation: the title of the calculation, then the engine.
        pogGBObracun_->setTitle(contractualTitle(false, revalKind, withChanges));
        ContractualCalc c;
        c.request.WithDebtChanges = withChanges;
        c.request.Method = metoda_->checkedId();
        c.request.DateFrom = *from;
        c.request.DateTo = *to;
        c.request.Amount = amount;
        c.request.Rate = rate;
        c.request.DaysInYear = daysInYear;
        c.request.Currency = pogCbValuta_->currentText().toStdString();
        ran = front_.runCalculation(c);
    } else {
        // With revaluation: a kind the R table cannot serve for this period is refused first.
        const auto rMessage = revalKindBox_->isEnabled() ? engines::RevaluationRMessage(revalKind, *to) : std::nullopt;
        if (rMessage) {
            s.messages.ShowInfo(QString::fromStdString(*rMessage));  // no engine runs; the rows stay
        } else {
            pogGBObracun_->setTitle(contractualTitle(true, revalKind, withChanges));
            ContractualRevaluedCalc c;
            c.request.RevalKind = revalKind;
            c.request.Method = metoda_->checkedId();
            c.request.DateFrom = *from;
            c.request.DateTo = *to;
            c.request.Amount = amount;
            c.request.Rate = rate;
            c.request.WithDebtChanges = withChanges;
            c.request.DaysInYear = daysInYear;
            c.request.ShareR = engines::ShareRFromInput(pogDelezR_->value());
            c.request.Currency = pogCbValuta_->currentText().toStdString();
            ran = front_.runCalculation(c);
        }
    }
    if (!ran) return;
    // The result is shown and the working header written with the request.
    s.state.resultsCleared = false;
    grid_->showResultLevel();
    HeaderInput h;
    h.kind = HeaderInput::Kind::Pog;
    h.today = s.clock.today();
    h.dateFrom = from;
    h.dateTo = to;
    h.method = metoda_->checkedId();
    h.amount = amount;
    h.withDebtChanges = withChanges;
    h.title = pogGBObracun_->title();
    h.revalued = revalued;
    h.rate = rate;
    h.revalKind = revalKind;
    h.daysInYear = daysInYear;
    h.shareR = pogDelezR_->value();
    h.currency = pogCbValuta_->currentText();
    try {
        WriteCalculationHeader(s.work, h);
    } catch (const std::exception& e) {
        front_.showError(e);
    }
    if (front_.drawCharts) front_.drawCharts(QStringLiteral("P"), metoda_->checkedId(), amount, reval_->checkedId());
}

records::TabInputs PogodbeneObrestiWidget::tabInputs() const {
    records::TabInputs in;
    in.tab = records::CalcTab::Pog;
    in.dateFrom = pogDatumOd_->value();
    in.dateTo = pogDatumDo_->value();
    in.method = metoda_->checkedId();
    in.amount = pogZnesek_->value();
    in.withDebtChanges = pogCBPlac_->isChecked();
    in.title = pogGBObracun_->title().toStdString();
    in.currency = pogCbValuta_->currentText().toStdString();
    in.revalued = reval_->checkedId() == 1;
    in.rate = pogObrMera_->value();
    in.revalKind = revalKind_->checkedId();
    in.daysInYear = cbDniVLetu_->currentText().toStdString();
    in.shareR = pogDelezR_->value();
    return in;
}

void PogodbeneObrestiWidget::restoreInputs(const records::TabInputs& in) {
    pogDatumOd_->setValue(in.dateFrom);
    pogDatumDo_->setValue(in.dateTo);
    pogZnesek_->setValue(in.amount);
    pogObrMera_->setValue(in.rate);
    pogDelezR_->setValue(in.shareR);
    front_.ClearResults();
    if (QAbstractButton* b = metoda_->button(in.method)) b->setChecked(true);
    if (QAbstractButton* b = revalKind_->button(in.revalKind)) b->setChecked(true);
    reval_->button(in.revalued ? 1 : 0)->setChecked(true);
    RbPogodbeneClick();
    // A day count the list does not offer reads as the actual days, as an empty one does.
    cbDniVLetu_->setCurrentIndex(std::max(0, cbDniVLetu_->findText(QString::fromStdString(in.daysInYear))));
    const QString currency = QString::fromStdString(in.currency);
    revaluationSetsCurrency_ = in.revalued;  // with revaluation the box follows the start date
    pogCbValuta_->setCurrentIndex(std::max(0, pogCbValuta_->findText(currency.isEmpty() ? QStringLiteral("SIT") : currency)));
    revaluationSetsCurrency_ = false;
    PogRBRevalClick();
    showDebtChanges(in.withDebtChanges);
}

void PogodbeneObrestiWidget::resetInputs(Date today) {
    pogZnesek_->setValue(0.0);
    pogObrMera_->setValue(0.0);
    pogDatumOd_->setValue(today.addMonths(-1));
    pogDatumDo_->setValue(today);
    pogDelezR_->setValue(100.0);
    cbDniVLetu_->setCurrentIndex(0);  // "Dejansko"; runs its own change handling
    requestEdited();
}

void PogodbeneObrestiWidget::showDebtChanges(bool on) {
    if (pogCBPlac_->isChecked() == on) {
        if (on) PogCBPlacClick();
        return;
    }
    pogCBPlac_->setChecked(on);  // runs PogCBPlacClick
}

}  // namespace orv::calc
