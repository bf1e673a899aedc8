#include "app/AmortizacijaPage.h"

#include "calc/CalcFront.h"
#include "calc/PartnerLookupWidget.h"
#include "core/Amount.h"
#include "loans/LoanList.h"
#include "loans/PlanStore.h"
#include "records/RecordConflicts.h"
#include "ui/DateFieldWidget.h"
#include "ui/EnterAsTabWidget.h"
#include "ui/NumberEditWidget.h"
#include "ui/PagePartsWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace orv::app {

using namespace ui::parts;

namespace {

// The items of RBPerioda in order, as instalments per year.
constexpr std::array<int, 4> PeriodaItems{loans::PeriodaMesecno, loans::PeriodaTriMesecno, loans::PeriodaPolletno, loans::PeriodaLetno};

QString rate4(double v) { return QString::fromStdString(formatAmount(v, 4)); }

}  // namespace

AmortizacijaPage::AmortizacijaPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabAmortizacija"), parent) {
    auto* content = new QWidget(this);
    inputs_ = groupBox("AmnacGBVnos", QString(), content);
    znesek_ = new ui::NumberEdit("ZnesekKreditaEdit", calc::checkAmountText, calc::amountText, 0.0, inputs_);
    valuta_ = comboBox("CbValuta",
                       {QStringLiteral("EUR"), QStringLiteral("SIT"), QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("HRK"),
                        QStringLiteral("CZK"), QStringLiteral("DKK"), QStringLiteral("HUF"), QStringLiteral("JPY"), QStringLiteral("NOK"),
                        QStringLiteral("SKK"), QStringLiteral("SEK"), QStringLiteral("CHF"), QStringLiteral("GBP"), QStringLiteral("USD"),
                        QStringLiteral("PLN")},
                       inputs_);
    // the largest amount the window takes is shown whole
    znesek_->setMinimumWidth(znesek_->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999.999.999,99")) + 16);
    obrMera_ = new ui::NumberEdit("ObrMeraKredita", calc::checkRateText, rate4, 0.0, inputs_);
    obrMera_->setGroupingWhileTyping(false);
    doba_ = new QSpinBox(inputs_);
    doba_->setObjectName(QStringLiteral("DobaSpinEdit"));
    doba_->setRange(1, loans::MaxLoanMonths);
    doba_->setAlignment(Qt::AlignRight);
    // the value counts when it is stepped or confirmed, not at each digit typed ("12" is not "1" first)
    doba_->setKeyboardTracking(false);
    zacDatum_ = new ui::DateField("ZacDatumEdit", ctx_.clock, ctx_.clock.today(), inputs_);
    konDat_ = new QLineEdit(inputs_);
    konDat_->setObjectName(QStringLiteral("KonDat"));
    konDat_->setReadOnly(true);
    konDat_->setFocusPolicy(Qt::NoFocus);
    auto* periodaBox = radioGroup("RBPerioda", QStringLiteral(" Način odplačevanja "),
                                  {QStringLiteral("Mesečno"), QStringLiteral("3 mesečno"), QStringLiteral("Polletno"), QStringLiteral("Letno")}, 0,
                                  inputs_, &perioda_, 2);
    auto* vrstaBox = radioGroup("RBVrstaIzrac", QStringLiteral(" Vrsta izračuna "),
                                {QStringLiteral("Enake anuitete"), QStringLiteral("Enake razdolžnine")}, 0, inputs_, &vrsta_);
    izracunaj_ = button("BtIzracAmnac", QStringLiteral("Izračunaj"), inputs_);
    izracunaj_->setMinimumSize(110, 48);
    izracunaj_->setAutoDefault(true);
    shrani_ = button("BtShraniAmnac", QStringLiteral("Shrani"), inputs_);
    opusti_ = button("BtOpustiAmnac", QStringLiteral("Opusti"), inputs_);
    shrani_->setEnabled(false);
    opusti_->setEnabled(false);
    natisni_ = button("BtIzpisAmnac", QStringLiteral("Natisni"), inputs_);
    nov_ = button("BtAmnacNovIzrac", QStringLiteral("Nov izračun"), inputs_);
    ui::EnterAsTabFilter::installOn(valuta_);  // the number fields and the spin box have it from the window

    auto* grid = new QGridLayout(inputs_);
    grid->addWidget(label(QStringLiteral("Znesek"), znesek_, inputs_), 0, 0);
    grid->addWidget(znesek_, 0, 1);
    grid->addWidget(label(QStringLiteral("Valuta"), valuta_, inputs_), 0, 2);
    grid->addWidget(valuta_, 0, 3);
    grid->addWidget(label(QStringLiteral("Obrestna mera (%)"), obrMera_, inputs_), 1, 0);
    grid->addWidget(obrMera_, 1, 1);
    grid->addWidget(label(QStringLiteral("Število mesecev"), doba_, inputs_), 1, 2);
    grid->addWidget(doba_, 1, 3);
    grid->addWidget(label(QStringLiteral("Datum od"), zacDatum_, inputs_), 2, 0);
    grid->addWidget(zacDatum_, 2, 1);
    grid->addWidget(label(QStringLiteral("do"), konDat_, inputs_), 2, 2);
    grid->addWidget(konDat_, 2, 3);
    grid->addWidget(izracunaj_, 0, 4, 2, 1, Qt::AlignTop);
    auto* options = new QVBoxLayout;
    options->setSpacing(inputs_->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    options->addWidget(periodaBox);
    options->addWidget(vrstaBox);
    grid->addLayout(options, 0, 5, 3, 1);
    grid->setColumnStretch(6, 1);
    // the partner box needs the shared database: it joins this row once the tables are open
    auto* partnerRow = new QHBoxLayout;
    partnerRow->setObjectName(QStringLiteral("AmnacPartnerRow"));
    grid->addLayout(partnerRow, 3, 0, 1, 6);

    auto* plans = groupBox("AmnacGB", QStringLiteral(" Amortizacijski načrti "), content);
    auto* plansLayout = new QVBoxLayout(plans);
    plansLayout->setContentsMargins(2, 2, 2, 2);
    plansLayout->setObjectName(QStringLiteral("AmnacGBLayout"));

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inputs_);
    layout->addWidget(plans, 1);
    setContent(content);
    setEnabled(false);  // until the tables are open

    connect(znesek_, &ui::NumberEdit::refused, this, [this](const QString& t) { ctx_.messages.ShowInfo(t); });
    connect(obrMera_, &ui::NumberEdit::refused, this, [this](const QString& t) { ctx_.messages.ShowInfo(t); });
    connect(zacDatum_, &ui::DateField::refused, this, [this](const QString& t) { ctx_.messages.ShowInfo(t); });
    connect(znesek_, &ui::NumberEdit::valueEdited, this, [this](double v) { act([&] { return editor_->setZnesek(v); }); });
    connect(obrMera_, &ui::NumberEdit::valueEdited, this, [this](double v) { act([&] { return editor_->setRObrMera(v); }); });
    connect(doba_, &QSpinBox::valueChanged, this, [this](int v) { act([&] { return editor_->setDoba(v); }); });
    connect(zacDatum_, &ui::DateField::dateEdited, this, [this](Date d) { act([&] { return editor_->setZacDatum(d); }); });
    connect(valuta_, &QComboBox::activated, this, [this](int) { act([&] { return editor_->setValuta(valuta_->currentText().toStdString()); }); });
    connect(perioda_, &QButtonGroup::idClicked, this,
            [this](int id) { act([&] { return editor_->setPerioda(PeriodaItems[static_cast<size_t>(id)]); }); });
    connect(vrsta_, &QButtonGroup::idClicked, this, [this](int id) { act([&] { return editor_->setVrstaIzracuna(id == 0); }); });
    connect(izracunaj_, &QPushButton::clicked, this, &AmortizacijaPage::BtIzracAmnacClick);
    connect(shrani_, &QPushButton::clicked, this, &AmortizacijaPage::BtIzracAmnacClick);  // both compute and store
    connect(opusti_, &QPushButton::clicked, this, &AmortizacijaPage::BtOpustiAmnacClick);
    connect(nov_, &QPushButton::clicked, this, &AmortizacijaPage::BtAmnacNovIzracClick);
    connect(natisni_, &QPushButton::clicked, this, &AmortizacijaPage::BtIzpisAmnacClick);
}

AmortizacijaPage::~AmortizacijaPage() {
    // The data set may outlive the page: it must not call back into it. After shutdown closed
    // the shared database it is gone already, and nothing is left to unhook.
    if (editor_ && ctx_.db.find("Krediti") == &editor_->dataSet()) {
        auto& ds = editor_->dataSet();
        ds.afterRefresh = nullptr;
        ds.afterScroll = nullptr;
        ds.onNewRecord = nullptr;
        ds.beforePost = nullptr;
        ds.onPostError = nullptr;
        ds.beforeDelete = nullptr;
        ds.onEditError = nullptr;
        ds.onDeleteError = nullptr;
    }
}

void AmortizacijaPage::afterStart() {
    store::DataSet* ds = ctx_.db.find("Krediti");
    if (!ds || !ctx_.db.shared) return;
    editor_ = std::make_unique<loans::LoanEditor>(*ds, ctx_.clock);
    editor_->showInfo = [this](const std::string& t) { ctx_.messages.ShowInfo(QString::fromStdString(t)); };
    editor_->attach();
    records::attachPartnerEditError(*ds, ctx_.messages);  // TPartnerEditError for edits and deletes
    ds->refresh();  // computed fields of the rows read before the editor was attached
    ds->afterRefresh = [this](store::DataSet&) {  // TKreditiAfterRefresh: the plans are read again with the loans
        reloadGrid();
        showCurrent();
    };
    print_ = std::make_unique<PrintPlanCommand>(ctx_, *editor_, window());

    store::Database& shared = *ctx_.db.shared;
    partner_ = new calc::PartnerLookupBox(QStringLiteral("cxDBExtLookupComboBox1"), shared, inputs_);
    partner_->setMinimumWidth(200);
    ui::EnterAsTabFilter::installOn(partner_);
    connect(partner_, &calc::PartnerLookupBox::partnerChosen, this,
            [this](std::optional<int> sifra) { act([&] { return editor_->setPartner(sifra); }); });
    if (auto* row = inputs_->findChild<QHBoxLayout*>(QStringLiteral("AmnacPartnerRow"))) {
        row->setSpacing(inputs_->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
        row->addWidget(label(QStringLiteral("Partner"), partner_, inputs_));
        row->addWidget(partner_, 1);
        row->addWidget(shrani_);
        row->addWidget(opusti_);
        row->addSpacing(12);
        row->addWidget(natisni_);
        row->addWidget(nov_);
    }

    grid_ = new LoanGridWidget([&shared](int stevilka) { return loans::readPlan(shared, stevilka); });
    if (auto* box = content()->findChild<QVBoxLayout*>(QStringLiteral("AmnacGBLayout"))) box->addWidget(grid_);
    connect(grid_, &LoanGridWidget::loanChosen, this, &AmortizacijaPage::onLoanChosen);
    connect(grid_, &LoanGridWidget::deleteRequested, this, &AmortizacijaPage::deleteFocusedLoan);
    connect(grid_, &LoanGridWidget::refreshRequested, this, &AmortizacijaPage::refreshLoans);
    setEnabled(true);
    reloadGrid();
    showCurrent();
}

template <typename F>
void AmortizacijaPage::act(F f) {
    if (!editor_ || showing_) return;
    try {
        f();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    showCurrent();
}

void AmortizacijaPage::offerNewLoanWhenNone() {
    // without any loan the inputs show a new one with its defaults, ready to be typed into
    auto& ds = editor_->dataSet();
    if (ds.active() && ds.isEmpty() && !editor_->editing()) editor_->append();
}

std::optional<int> AmortizacijaPage::currentNumber() const {
    if (!editor_) return std::nullopt;
    const auto& ds = editor_->dataSet();
    if (ds.state() == store::DataSetState::Insert || ds.recNo() < 0) return std::nullopt;
    return static_cast<int>(ds.field("Stevilka").asInt());
}

void AmortizacijaPage::showCurrent() {
    if (!editor_ || showing_) return;
    showing_ = true;
    const store::DataSet& ds = editor_->dataSet();
    const bool record = ds.active() && (ds.state() == store::DataSetState::Insert || ds.recNo() >= 0);
    const loans::Loan l = record ? loans::loanOf(ds) : loans::Loan{};
    {
        const QSignalBlocker b1(znesek_), b2(obrMera_), b3(doba_), b4(zacDatum_), b5(valuta_);
        znesek_->setValue(l.Znesek);
        obrMera_->setValue(l.RObrMera);
        doba_->setValue(std::max(1, l.Doba));
        zacDatum_->setValue(record ? std::optional<Date>(l.ZacDatum) : std::optional<Date>(ctx_.clock.today()));
        konDat_->setText(l.KonDatum ? QString::fromStdString(l.KonDatum->toString()) : QString());
        const int v = valuta_->findText(QString::fromStdString(l.Valuta));
        valuta_->setCurrentIndex(v >= 0 ? v : 0);
        // an unchosen or foreign mode shows no item chosen
        perioda_->setExclusive(false);
        for (auto* b : perioda_->buttons()) b->setChecked(false);
        for (size_t i = 0; i < PeriodaItems.size(); ++i)
            if (l.Perioda == PeriodaItems[i]) perioda_->button(static_cast<int>(i))->setChecked(true);
        perioda_->setExclusive(true);
        vrsta_->setExclusive(false);
        for (auto* b : vrsta_->buttons()) b->setChecked(false);
        if (l.VrstaIzracuna) vrsta_->button(*l.VrstaIzracuna ? 0 : 1)->setChecked(true);
        vrsta_->setExclusive(true);
        if (partner_) {
            const QSignalBlocker b6(partner_);
            partner_->showPartner(l.SifPart);
        }
    }
    shrani_->setEnabled(editor_->editing());
    opusti_->setEnabled(editor_->editing());
    if (grid_) grid_->showLoan(currentNumber());
    showing_ = false;
}

void AmortizacijaPage::reloadGrid() {
    if (!grid_ || !ctx_.db.shared) return;
    try {
        grid_->setEntries(loans::readLoanList(*ctx_.db.shared), currentNumber());
        // partners entered meanwhile, here or on another workstation, are named in the box
        if (partner_) partner_->reload(loans::loanOf(editor_->dataSet()).SifPart);
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
}

void AmortizacijaPage::onLoanChosen(int stevilka) {
    if (!editor_ || showing_) return;
    try {
        // leaving a changed loan posts it; an outdated plan refuses and the grid goes back to it
        if (!editor_->leave()) {
            showCurrent();
            return;
        }
        editor_->dataSet().locate("Stevilka", store::Value(stevilka));
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    showCurrent();
}

void AmortizacijaPage::takeTypedValues() {
    // a value still being typed counts, as if the field had been left
    znesek_->accept();
    obrMera_->accept();
    zacDatum_->accept();
    doba_->interpretText();
}

bool AmortizacijaPage::BtIzracAmnacClick() {
    if (!editor_) return false;
    takeTypedValues();
    bool ok = false;
    try {
        ok = editor_->compute();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    reloadGrid();
    showCurrent();
    if (ok && currentNumber()) grid_->expandLoan(*currentNumber());
    return ok;
}

void AmortizacijaPage::BtOpustiAmnacClick() {
    act([&] {
        editor_->cancel();
        return true;
    });
}

void AmortizacijaPage::BtAmnacNovIzracClick() {
    if (!editor_) return;
    try {
        if (editor_->modified()) {
            if (ctx_.messages.askYesNo(QString::fromUtf8(std::string(loans::QuestionShraniNacrt).c_str()))) {
                if (!BtIzracAmnacClick()) {
                    znesek_->setFocus();
                    return;
                }
            } else {
                editor_->cancel();
            }
        }
        grid_->collapseAll();
        editor_->append();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    reloadGrid();
    showCurrent();
    znesek_->setFocus();
    znesek_->selectAll();
}

void AmortizacijaPage::deleteFocusedLoan() {
    if (!editor_) return;
    if (grid_->focusedIsGroup()) {
        ctx_.messages.ShowInfo(QString::fromUtf8(std::string(loans::MsgBrisanjeNiDovoljeno).c_str()));
        return;
    }
    const auto focused = grid_->focusedLoan();
    if (!focused) return;
    if (!ctx_.messages.askYesNo(QString::fromUtf8(std::string(loans::QuestionIzbrisiNacrt).c_str()))) return;
    try {
        auto& ds = editor_->dataSet();
        if (editor_->editing()) editor_->cancel();  // the loan goes, its pending edit with it
        if (ds.locate("Stevilka", store::Value(*focused))) editor_->removeCurrent();
        offerNewLoanWhenNone();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    reloadGrid();
    showCurrent();
}

void AmortizacijaPage::refreshLoans() {
    if (!editor_) return;
    try {
        if (!editor_->leave()) return;
        editor_->dataSet().refresh();
        offerNewLoanWhenNone();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    reloadGrid();
    showCurrent();
}

void AmortizacijaPage::tabShown() {
    if (!editor_) return;
    try {
        auto& ds = editor_->dataSet();
        if (!editor_->editing()) ds.refresh();
        if (!visited_) {
            visited_ = true;
            // the first loan as the grid lists it
            const auto rows = grid_->model()->loanRows();
            if (!editor_->editing() && !rows.empty()) ds.locate("Stevilka", store::Value(*grid_->model()->numberAt(rows.front())));
        }
        offerNewLoanWhenNone();
    } catch (const std::exception& e) {
        ctx_.messages.showError(QString::fromUtf8(e.what()));
    }
    showCurrent();
}

bool AmortizacijaPage::BtIzpisAmnacClick() {
    if (!print_) return false;
    takeTypedValues();
    const bool printed = print_->BtIzpisAmnacClick();
    reloadGrid();
    showCurrent();
    return printed;
}

}  // namespace orv::app
