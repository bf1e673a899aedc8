#include "calc/InterestTabWidget.h"

#include "calc/CalcFrontWidget.h"
#include "calc/DebtChangesWidget.h"
#include "calc/PartnerLookupWidget.h"
#include "calc/ResultGridWidget.h"
#include "ui/EnterAsTabWidget.h"
#include "ui/PagePartsWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::calc {

namespace {

QByteArray nameOf(const QString& prefix, const char* part) { return (prefix + QLatin1String(part)).toLatin1(); }

QPushButton* pushButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

InterestTabWidget::InterestTabWidget(CalcFront& front, ObracunModel* results, const InterestTabParts& p, QWidget* parent)
    : QWidget(parent), front_(front), tab_(p.tab) {
    setObjectName(p.objectName);
    const Clock& clock = front.services().clock;
    const QString& x = p.prefix;

    inputs_ = new QGroupBox(this);
    inputs_->setObjectName(x + QStringLiteral("GBVnos"));
    amount_ = new ui::NumberEdit(nameOf(x, "Znesek").constData(), checkAmountText, amountText, 0.0, inputs_);
    currency_ = new QComboBox(inputs_);
    currency_->setObjectName(x + QStringLiteral("CbValuta"));
    currency_->addItems(p.currencies);
    dateFrom_ = new ui::DateField(nameOf(x, "DatumOd").constData(), clock, p.from, inputs_);
    dateTo_ = new ui::DateField(nameOf(x, "DatumDo").constData(), clock, p.to, inputs_);
    btIzracun_ = pushButton(QStringLiteral("BtIzrac") + x, QStringLiteral("Izračunaj"), inputs_);
    btIzracun_->setAutoDefault(true);  // Enter on the button calculates
    btIzracun_->setMinimumHeight(34);
    auto* metodaBox = ui::parts::radioGroup(nameOf(x, "RBMetoda").constData(), QStringLiteral(" Način obrestovanja "),
                                            {QStringLiteral("Konformno"), QStringLiteral("Linearno")}, p.method, inputs_, &metoda_);
    auto* revalBox = ui::parts::radioGroup(p.revaluationName.toLatin1().constData(), QStringLiteral(" Revalorizacija "),
                                           {QStringLiteral("Brez revalorizacije"), QStringLiteral("Z revalorizacijo")}, 0, inputs_, &reval_);
    cbPlac_ = new QCheckBox(QString::fromUtf8(DebtChangesCaption), inputs_);
    cbPlac_->setObjectName(x + QStringLiteral("CBPlac"));
    partner_ = new PartnerLookupBox(p.partnerName, front.services().shared, inputs_);
    btShrani_ = pushButton(QStringLiteral("BtShrani") + x, QStringLiteral("Shrani"), inputs_);
    btNatisni_ = pushButton(p.printName, QStringLiteral("Natisni"), inputs_);
    btNastavi_ = pushButton(p.layoutName, QStringLiteral("Nastavi izpis"), inputs_);
    btNov_ = pushButton(QStringLiteral("BtNov") + x, QStringLiteral("Nov izračun"), inputs_);
    for (QWidget* w : std::initializer_list<QWidget*>{currency_, cbPlac_, partner_}) ui::EnterAsTabFilter::installOn(w);

    // Two columns of inputs, "Izračunaj" beside them and the two choices one above the other,
    // so the tab fits the window at its default size.
    inputGrid_ = new QGridLayout(inputs_);
    inputGrid_->addWidget(ui::parts::label(QStringLiteral("Znesek"), amount_, inputs_), 0, 0);
    inputGrid_->addWidget(amount_, 0, 1);
    inputGrid_->addWidget(ui::parts::label(QStringLiteral("Valuta"), currency_, inputs_), 0, 2);
    inputGrid_->addWidget(currency_, 0, 3);
    inputGrid_->addWidget(ui::parts::label(QStringLiteral("Datum od"), dateFrom_, inputs_), 1, 0);
    inputGrid_->addWidget(dateFrom_, 1, 1);
    inputGrid_->addWidget(ui::parts::label(QStringLiteral("do"), dateTo_, inputs_), 1, 2);
    inputGrid_->addWidget(dateTo_, 1, 3);
    inputGrid_->addWidget(btIzracun_, 0, 4, 2, 1);
    inputGrid_->addWidget(metodaBox, 0, 5, 2, 1);
    inputGrid_->addWidget(revalBox, 2, 5, 2, 1);
    inputGrid_->setColumnStretch(6, 1);

    gbObracun_ = new QGroupBox(p.resultTitle, this);
    gbObracun_->setObjectName(x + QStringLiteral("GBObracun"));
    debt_ = new DebtChangesWidget(x, debtChangeList(), clock, front.services().messages,
                                  [this](std::optional<Date> d) { return debtChangeCurrency(currency_->currentText().toStdString(), d); });
    grid_ = new ResultGridWidget(x, p.resultGridName, results, debt_, front.services().state.results, gbObracun_);
    auto* resultLayout = new QVBoxLayout(gbObracun_);
    resultLayout->setContentsMargins(2, 2, 2, 2);
    resultLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(inputs_);
    layout->addWidget(gbObracun_, 1);

    // ---- what both kinds do alike ----
    connect(amount_, &ui::NumberEdit::refused, this, &InterestTabWidget::showRefusal);
    connect(dateFrom_, &ui::DateField::refused, this, &InterestTabWidget::showRefusal);
    connect(dateTo_, &ui::DateField::refused, this, &InterestTabWidget::showRefusal);
    connect(dateTo_, &ui::DateField::dateEdited, this, [this] {
        valueAccepted();  // the result stays
        currencyFitsPeriod();
    });
    connect(cbPlac_, &QCheckBox::toggled, this, [this] { debtChangesToggled(); });
    connect(btIzracun_, &QPushButton::clicked, this, [this] { front_.Calculate(); });
    const bool zam = tab_ == records::CalcTab::Zam;
    connect(btShrani_, &QPushButton::clicked, this, [this, zam] { front_.SaveCalculation(zam ? QStringLiteral("ZAM") : QStringLiteral("POG")); });
    connect(btNov_, &QPushButton::clicked, this, [this, zam] {
        if (zam) front_.BtZamNovIzracClick();
        else front_.BtPogNovIzracClick();
    });
    connect(debt_, &DebtChangesWidget::valueAccepted, this, [this] {
        front_.ClearResults();
        valueAccepted();
    });
    connect(partner_, &PartnerLookupBox::partnerChosen, this, [this](std::optional<int> sifra) { front_.choosePartner(sifra); });
}

store::DataSet& InterestTabWidget::debtChangeList() const {
    return tab_ == records::CalcTab::Zam ? front_.placiloZam() : front_.placiloPog();
}

void InterestTabWidget::valueAccepted() {
    auto& state = front_.services().state;
    (tab_ == records::CalcTab::Zam ? state.zamChanged : state.pogChanged) = true;
}

void InterestTabWidget::placeButtonRow(int row) {
    inputGrid_->addLayout(ui::parts::buttonRow(partner_, {btShrani_}, {btNatisni_, btNastavi_, btNov_}, inputs_), row, 0, 1, 7);
}

void InterestTabWidget::setTabOrder(std::initializer_list<QWidget*> order) {
    const QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (previous) QWidget::setTabOrder(const_cast<QWidget*>(previous), w);
        previous = w;
    }
}

void InterestTabWidget::showRefusal(const QString& text) { front_.services().messages.ShowInfo(text); }

void InterestTabWidget::relabel() {
    try {
        debt_->relabel(debtChangeList(), currency_->currentText().toStdString());
    } catch (const std::exception& e) {
        front_.showError(e);
    }
}

void InterestTabWidget::debtChangesToggled() {
    front_.ClearResults();
    const bool ticked = cbPlac_->isChecked();
    try {
        debt_->setListActive(debtChangeList(), ticked);
        grid_->setDebtChangesLevelVisible(ticked, ticked);
        if (ticked) {
            if (relabelsWhenTicked()) relabel();
            debt_->beginNewRow();
        }
    } catch (const std::exception& e) {
        front_.showError(e);
    }
}

void InterestTabWidget::finishDebtChanges() {
    if (debt_->finishPending(debtChangeList())) cbPlac_->setChecked(false);
}

void InterestTabWidget::showDebtChanges(bool on) {
    if (cbPlac_->isChecked() == on) {
        if (on) debtChangesToggled();
        return;
    }
    cbPlac_->setChecked(on);  // runs debtChangesToggled
}

void InterestTabWidget::showResult(HeaderInput& h, const QString& chartKind) {
    auto& s = front_.services();
    s.state.resultsCleared = false;
    grid_->showResultLevel();
    h.today = s.clock.today();
    h.dateFrom = dateFrom_->value();
    h.dateTo = dateTo_->value();
    h.method = metoda_->checkedId();
    h.amount = amount_->value();
    h.withDebtChanges = cbPlac_->isChecked();
    h.title = gbObracun_->title();
    try {
        WriteCalculationHeader(s.work, h);
    } catch (const std::exception& e) {
        front_.showError(e);
    }
    if (front_.drawCharts) front_.drawCharts(chartKind, metoda_->checkedId(), amount_->value(), reval_->checkedId());
}

records::TabInputs InterestTabWidget::sharedInputs(records::CalcTab tab) const {
    records::TabInputs in;
    in.tab = tab;
    in.dateFrom = dateFrom_->value();
    in.dateTo = dateTo_->value();
    in.method = metoda_->checkedId();
    in.amount = amount_->value();
    in.withDebtChanges = cbPlac_->isChecked();
    in.title = gbObracun_->title().toStdString();
    in.currency = currency_->currentText().toStdString();
    in.revalued = reval_->checkedId() == 1;
    return in;
}

void InterestTabWidget::restoreSharedInputs(const records::TabInputs& in) {
    dateFrom_->setValue(in.dateFrom);
    dateTo_->setValue(in.dateTo);
    amount_->setValue(in.amount);
    front_.ClearResults();
    if (QAbstractButton* b = metoda_->button(in.method)) b->setChecked(true);
    reval_->button(in.revalued ? 1 : 0)->setChecked(true);
}

bool InterestTabWidget::currencyFitsPeriod() {
    if (!sitMustBecomeEur(currency_->currentText(), dateFrom_->value())) return true;
    currency_->setCurrentText(QStringLiteral("EUR"));
    if (!currency_->isEnabled()) return true;  // a greyed currency follows the period; nobody chose it
    front_.services().messages.ShowInfo(QString::fromUtf8(SitOnlyBefore2007Text));
    return false;
}

void InterestTabWidget::selectCurrency(const std::string& currency) {
    const QString c = QString::fromStdString(currency);
    currency_->setCurrentIndex(std::max(0, currency_->findText(c.isEmpty() ? QStringLiteral("SIT") : c)));
}

}  // namespace orv::calc
