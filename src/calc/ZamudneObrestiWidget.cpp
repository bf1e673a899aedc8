#include "calc/ZamudneObrestiWidget.h"

#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangesWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "calc/ResultGridWidget.h"
#include "core/Constants.h"
#include "engines/InputChecks.h"
#include "ui/EnterAsTabWidget.h"
#include "ui/PagePartsWidget.h"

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

namespace {

const Date ZomTomLastStart = Date::fromYmd(2003, 6, 27);
const Date FirstDefault = Date::fromYmd(1990, 1, 1);


}  // namespace

ZamudneObrestiWidget::ZamudneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent)
    : QWidget(parent), front_(front) {
    setObjectName(QStringLiteral("ZamudneObrestiWidget"));
    const Clock& clock = front.services().clock;
    auto& messages = front.services().messages;

    auto* inputs = new QGroupBox(this);
    inputs->setObjectName(QStringLiteral("ZamGBVnos"));
    zamZnesek_ = new ui::NumberEdit("ZamZnesek", checkAmountText, amountText, 0.0, inputs);
    zamCbValuta_ = new QComboBox(inputs);
    zamCbValuta_->setObjectName(QStringLiteral("ZamCbValuta"));
    zamCbValuta_->addItems({QStringLiteral("EUR"), QStringLiteral("SIT")});
    zamDatumOd_ = new ui::DateField("ZamDatumOd", clock, FirstDefault, inputs);
    zamDatumDo_ = new ui::DateField("ZamDatumDo", clock, clock.today(), inputs);
    btIzracZam_ = new QPushButton(QStringLiteral("Izračunaj"), inputs);
    btIzracZam_->setObjectName(QStringLiteral("BtIzracZam"));
    btIzracZam_->setAutoDefault(true);  // Enter on the button calculates
    btIzracZam_->setMinimumHeight(34);
    auto* metodaBox = ui::parts::radioGroup("ZamRBMetoda", QStringLiteral(" Način obrestovanja "), {QStringLiteral("Konformno"), QStringLiteral("Linearno")}, 1,
                                 inputs, &metoda_);
    auto* revalBox = ui::parts::radioGroup("RbZamudne", QStringLiteral(" Revalorizacija "),
                                {QStringLiteral("Brez revalorizacije"), QStringLiteral("Z revalorizacijo")}, 0, inputs, &reval_);
    zamCBPlac_ = new QCheckBox(QString::fromUtf8(DebtChangesCaption), inputs);
    zamCBPlac_->setObjectName(QStringLiteral("ZamCBPlac"));
    prenehajCB_ = new QCheckBox(QStringLiteral("Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)"), inputs);
    prenehajCB_->setObjectName(QStringLiteral("PrenehajCB"));
    auto* zomTom = new QGroupBox(QStringLiteral(" Možnosti zamude obrestne mere (ZOM-TOM) "), inputs);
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

    partner_ = new PartnerLookupBox(QStringLiteral("ZamLookupComboBox"), front.services().shared, inputs);
    btShrani_ = new QPushButton(QStringLiteral("Shrani"), inputs);
    btShrani_->setObjectName(QStringLiteral("BtShraniZam"));
    btNatisni_ = new QPushButton(QStringLiteral("Natisni"), inputs);
    btNatisni_->setObjectName(QStringLiteral("Button4"));
    btNastavi_ = new QPushButton(QStringLiteral("Nastavi izpis"), inputs);
    btNastavi_->setObjectName(QStringLiteral("Button5"));
    btNov_ = new QPushButton(QStringLiteral("Nov izračun"), inputs);
    btNov_->setObjectName(QStringLiteral("BtNovZam"));
    zamDebug_ = new QCheckBox(QStringLiteral("Debug"), inputs);
    zamDebug_->setObjectName(QStringLiteral("ZamDebug"));
    zamDebug_->setVisible(false);

    for (QWidget* w : std::initializer_list<QWidget*>{zamCbValuta_, zamCBPlac_, prenehajCB_, zomTomCb_, zomTomCb1_, partner_}) ui::EnterAsTabFilter::installOn(w);

    // Two columns of inputs, "Izračunaj" beside them and the two choices one above the other,
    // so the tab fits the window at its default size.
    auto* grid = new QGridLayout(inputs);
    grid->addWidget(ui::parts::label(QStringLiteral("Znesek"), zamZnesek_, inputs), 0, 0);
    grid->addWidget(zamZnesek_, 0, 1);
    grid->addWidget(ui::parts::label(QStringLiteral("Valuta"), zamCbValuta_, inputs), 0, 2);
    grid->addWidget(zamCbValuta_, 0, 3);
    grid->addWidget(ui::parts::label(QStringLiteral("Datum od"), zamDatumOd_, inputs), 1, 0);
    grid->addWidget(zamDatumOd_, 1, 1);
    grid->addWidget(ui::parts::label(QStringLiteral("do"), zamDatumDo_, inputs), 1, 2);
    grid->addWidget(zamDatumDo_, 1, 3);
    grid->addWidget(btIzracZam_, 0, 4, 2, 1);
    grid->addWidget(metodaBox, 0, 5, 2, 1);
    grid->addWidget(revalBox, 2, 5, 2, 1);
    // one box a line: the long caption of the stop rule must not widen the input columns
    grid->addWidget(zamCBPlac_, 2, 0, 1, 4);
    grid->addWidget(prenehajCB_, 3, 0, 1, 5);
    grid->addWidget(zamDebug_, 2, 6);
    grid->addLayout(ui::parts::buttonRow(partner_, {btShrani_}, {btNatisni_, btNastavi_, btNov_}, inputs), 4, 0, 1, 7);
    grid->addWidget(zomTom, 5, 0, 1, 7);
    grid->setColumnStretch(6, 1);

    zamGBObracun_ = new QGroupBox(QStringLiteral(" Zamudne obresti brez revalorizacije "), this);
    zamGBObracun_->setObjectName(QStringLiteral("ZamGBObracun"));
    debt_ = new DebtChangesWidget(QStringLiteral("Zam"), front.placiloZam(), clock, messages,
                                  [this](std::optional<Date> d) { return debtChangeCurrency(zamCbValuta_->currentText().toStdString(), d); });
    grid_ = new ResultGridWidget(QStringLiteral("Zam"), QStringLiteral("ZamudneGrid"), results, debt_, front.services().state.results, zamGBObracun_);
    auto* resultLayout = new QVBoxLayout(zamGBObracun_);
    resultLayout->setContentsMargins(2, 2, 2, 2);
    resultLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(inputs);
    layout->addWidget(zamGBObracun_, 1);

    // The order of Tab (and of Enter): amount, currency, dates, "Izračunaj", options, partner, buttons, ZOM-TOM.
    QWidget* order[] = {zamZnesek_, zamCbValuta_, zamDatumOd_, zamDatumDo_, btIzracZam_, metoda_->checkedButton(), reval_->checkedButton(),
                        zamCBPlac_, prenehajCB_, partner_, btShrani_, btNatisni_, btNastavi_, btNov_, zomTomCb_, zomTomCb1_};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // ---- behaviour ----
    auto show = [&messages](const QString& text) { messages.ShowInfo(text); };
    connect(zamZnesek_, &ui::NumberEdit::refused, this, show);
    connect(zamDatumOd_, &ui::DateField::refused, this, show);
    connect(zamDatumDo_, &ui::DateField::refused, this, show);
    connect(zamZnesek_, &ui::NumberEdit::valueEdited, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(zamDatumOd_, &ui::DateField::dateEdited, this, [this] {
        front_.ClearResults();
        valueAccepted();
        ZamDatumOdPropertiesEditValueChanged();
    });
    connect(zamDatumDo_, &ui::DateField::dateEdited, this, [this] { valueAccepted(); });  // the result stays
    connect(zamCbValuta_, &QComboBox::currentTextChanged, this, [this] { ZamCbValutaPropertiesEditValueChanged(); });
    connect(metoda_, &QButtonGroup::idClicked, this, [this] { front_.ClearResults(); });
    connect(reval_, &QButtonGroup::idClicked, this, [this] { RbZamudneClick(); });
    connect(zomTomCb_, &QCheckBox::toggled, this, [this] { ZOM_TOM_CbClick(); });
    connect(zomTomCb1_, &QCheckBox::toggled, this, [this] { ZOM_TOM_CbClick(); });
    connect(prenehajCB_, &QCheckBox::toggled, this, [this] { front_.ClearResults(); });
    connect(zamCBPlac_, &QCheckBox::toggled, this, [this] { ZamCBPlacClick(); });
    connect(btIzracZam_, &QPushButton::clicked, this, [this] { front_.Calculate(); });
    connect(btShrani_, &QPushButton::clicked, this, [this] { front_.SaveCalculation(QStringLiteral("ZAM")); });
    connect(btNov_, &QPushButton::clicked, this, [this] { front_.BtZamNovIzracClick(); });
    connect(debt_, &DebtChangesWidget::valueAccepted, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(partner_, &PartnerLookupBox::partnerChosen, this, [this](std::optional<int> sifra) { front_.choosePartner(sifra); });
}

void ZamudneObrestiWidget::setStartDefaults(Date today) { zamDatumDo_->setValue(today); }

void ZamudneObrestiWidget::valueAccepted() { front_.services().state.zamChanged = true; }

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
    const auto from = zamDatumOd_->value();
    if (from && *from > ZomTomLastStart) zomTomCb_->setChecked(false);
    if (!zomTomCb_->isChecked()) zomTomCb1_->setChecked(false);
}

void ZamudneObrestiWidget::ZamDatumOdPropertiesEditValueChanged() {
    const auto from = zamDatumOd_->value();
    if (sitMustBecomeEur(zamCbValuta_->currentText(), from)) zamCbValuta_->setCurrentText(QStringLiteral("EUR"));
    if (from && *from > ZomTomLastStart) zomTomCb_->setChecked(false);
}

void ZamudneObrestiWidget::ZamCbValutaPropertiesEditValueChanged() {
    front_.ClearResults();
    valueAccepted();
    if (sitMustBecomeEur(zamCbValuta_->currentText(), zamDatumOd_->value())) {
        zamCbValuta_->setCurrentText(QStringLiteral("EUR"));  // runs this handler again for "EUR"
        return;
    }
    if (zamCBPlac_->isChecked()) relabel();
}

void ZamudneObrestiWidget::relabel() {
    try {
        debt_->relabel(front_.placiloZam(), zamCbValuta_->currentText().toStdString());
    } catch (const std::exception& e) {
        front_.showError(e);
    }
}

void ZamudneObrestiWidget::ZamCBPlacClick() {
    front_.ClearResults();
    store::DataSet& list = front_.placiloZam();
    const bool ticked = zamCBPlac_->isChecked();
    try {
        debt_->setListActive(list, ticked);
        grid_->setDebtChangesLevelVisible(ticked, ticked);
        if (ticked) {
            relabel();
            debt_->beginNewRow();
        }
    } catch (const std::exception& e) {
        front_.showError(e);
    }
}

void ZamudneObrestiWidget::finishDebtChanges() {
    if (debt_->finishPending(front_.placiloZam())) zamCBPlac_->setChecked(false);
}

void ZamudneObrestiWidget::calculateTab() {
    auto& s = front_.services();
    const auto from = zamDatumOd_->value(), to = zamDatumDo_->value();
    const double amount = zamZnesek_->value();
    // Inputs the engines cannot take are refused with their message; nothing is computed.
    if (const auto refusal = engines::CheckDefaultInput(from, to, amount)) {
        s.messages.ShowInfo(QString::fromStdString(*refusal));
        return;
    }
    // The title of the calculation and the request from the tab's options, then the engine.
    const bool revalued = reval_->checkedId() == 1;
    const bool withChanges = zamCBPlac_->isChecked();
    zamGBObracun_->setTitle(defaultTitle(revalued, withChanges, zomTomCb_->isChecked(), zomTomCb1_->isChecked(), *to));
    DefaultCalc c;
    c.revalued = revalued;
    c.request.WithDebtChanges = withChanges;
    c.request.Method = metoda_->checkedId();
    c.request.DateFrom = *from;
    c.request.DateTo = *to;
    c.request.Amount = amount;
    c.request.Currency = zamCbValuta_->currentText().toStdString();
    c.request.PrenehajCB = prenehajCB_->isChecked();
    c.request.ZOM_TOM_Cb = revalued && zomTomCb_->isChecked();
    c.request.ZOM_TOM_Cb1 = revalued && zomTomCb1_->isChecked();
    if (!front_.runCalculation(c)) return;
    // The result is shown and the working header written with the request.
    s.state.resultsCleared = false;
    grid_->showResultLevel();
    HeaderInput h;
    h.kind = HeaderInput::Kind::Zam;
    h.today = s.clock.today();
    h.dateFrom = from;
    h.dateTo = to;
    h.method = metoda_->checkedId();
    h.amount = amount;
    h.withDebtChanges = withChanges;
    h.title = zamGBObracun_->title();
    try {
        WriteCalculationHeader(s.work, h);
    } catch (const std::exception& e) {
        front_.showError(e);
    }
    if (front_.drawCharts) front_.drawCharts(QStringLiteral("Z"), metoda_->checkedId(), amount, reval_->checkedId());
}

records::TabInputs ZamudneObrestiWidget::tabInputs() const {
    records::TabInputs in;
    in.tab = records::CalcTab::Zam;
    in.dateFrom = zamDatumOd_->value();
    in.dateTo = zamDatumDo_->value();
    in.method = metoda_->checkedId();
    in.amount = zamZnesek_->value();
    in.withDebtChanges = zamCBPlac_->isChecked();
    in.title = zamGBObracun_->title().toStdString();
    in.currency = zamCbValuta_->currentText().toStdString();
    in.revalued = reval_->checkedId() == 1;
    in.zomTom = zomTomCb_->isChecked();
    in.zomTomLastDay = zomTomCb1_->isChecked();
    return in;
}

void ZamudneObrestiWidget::restoreInputs(const records::TabInputs& in) {
    zamDatumOd_->setValue(in.dateFrom);
    zamDatumDo_->setValue(in.dateTo);
    zamZnesek_->setValue(in.amount);
    front_.ClearResults();
    if (QAbstractButton* b = metoda_->button(in.method)) b->setChecked(true);
    reval_->button(in.revalued ? 1 : 0)->setChecked(true);
    RbZamudneClick();
    const QString currency = QString::fromStdString(in.currency);
    zamCbValuta_->setCurrentIndex(std::max(0, zamCbValuta_->findText(currency.isEmpty() ? QStringLiteral("SIT") : currency)));
    ZamDatumOdPropertiesEditValueChanged();
    if (in.revalued) {
        zomTomCb_->setChecked(in.zomTom);
        zomTomCb1_->setChecked(in.zomTomLastDay);
    }
    showDebtChanges(in.withDebtChanges);
}

void ZamudneObrestiWidget::resetInputs(Date today) {
    zamZnesek_->setValue(0.0);
    zamDatumOd_->setValue(FirstDefault);
    zamDatumDo_->setValue(today);
    front_.ClearResults();
    ZamDatumOdPropertiesEditValueChanged();
}

void ZamudneObrestiWidget::showDebtChanges(bool on) {
    if (zamCBPlac_->isChecked() == on) {
        if (on) ZamCBPlacClick();
        return;
    }
    zamCBPlac_->setChecked(on);  // runs ZamCBPlacClick
}

}  // namespace orv::calc
