#include "app/MainWindowWidget.h"

#include "calc/CalcFrontWidget.h"
#include "rates/RateTablesWidget.h"
#include "calc/PogodbeneObrestiWidget.h"
#include "calc/ZamudneObrestiWidget.h"

#include "app/AmortizacijaPage.h"
#include "ui/ButtonCaptions.h"
#include "app/CommandLine.h"
#include "app/DebugDialog.h"
#include "ui/EnterAsTabWidget.h"
#include "app/FileLists.h"
#include "app/HeaderWidget.h"
#include "app/IzpisiPage.h"
#include "app/ObrestneMerePage.h"
#include "app/OnlineActions.h"
#include "app/PartnerjiPage.h"
#include "app/RollUp.h"
#include "app/ShranjenoPage.h"
#include "app/SideTabWidget.h"
#include "ui/SlovenianLocale.h"
#include "output/charts/ResultChartsWidget.h"
#include "output/export/ExportMenusWidget.h"
#include "rates/EuroTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace orv::app {

MainWindow::MainWindow(const Clock& clock, const SettingsStore& settings, ui::MessageService& messages, AppEnvironment env, QWidget* parent)
    : QWidget(parent), ctx_(clock, settings, messages, std::move(env)) {
    setObjectName(QStringLiteral("Form1"));
    ui::applySlovenianLocale();
    setLocale(ui::slovenianLocale());
    setWindowTitle(versionText());
    endApplication = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); }); };

    header_ = new HeaderWidget(this);
    connect(header_, &HeaderWidget::rightClicked, this, &MainWindow::toggleRollUp);
    // The header links: the news window and the manual (OnlineActions plugs them in).
    connect(header_->newsLink(), &LinkLabel::clicked, this, [this] {
        if (ctx_.showNews) ctx_.showNews();
    });
    connect(header_->helpLink(), &LinkLabel::clicked, this, [this] {
        if (ctx_.showHelp) ctx_.showHelp();
    });

    pageCont_ = new SideTabWidget(this);
    pageCont_->setObjectName(QStringLiteral("PageCont"));

    auto* izracuni = new QWidget(pageCont_);
    izracuni->setObjectName(QStringLiteral("TabIzracuni"));
    pageIzracuni_ = new QTabWidget(izracuni);
    pageIzracuni_->setObjectName(QStringLiteral("PageIzracuni"));
    // The interest tabs are the calculation front's own widgets; they read the tables, so they
    // come into these pages once start-up has opened them.
    auto calcPage = [this](const char* name) {
        auto* page = new QWidget(pageIzracuni_);
        page->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        return page;
    };
    zamudne_ = calcPage("TabZamudne");
    pogodbene_ = calcPage("TabPogodbene");
    amortizacija_ = new AmortizacijaPage(ctx_, pageIzracuni_);
    pageIzracuni_->addTab(zamudne_, QStringLiteral("Zamudne obresti"));
    pageIzracuni_->addTab(pogodbene_, QStringLiteral("Pogodbene obresti"));
    pageIzracuni_->addTab(amortizacija_, QStringLiteral("Amortizacijski načrti"));
    auto* izLayout = new QVBoxLayout(izracuni);
    izLayout->setContentsMargins(2, 2, 2, 2);
    izLayout->addWidget(pageIzracuni_);

    shranjeno_ = new ShranjenoPage(ctx_, pageCont_);

    auto* nastavitve = new QWidget(pageCont_);
    nastavitve->setObjectName(QStringLiteral("TabNastavitve"));
    pageNastavitve_ = new QTabWidget(nastavitve);
    pageNastavitve_->setObjectName(QStringLiteral("PageNastavitve"));
    obrestneMere_ = new ObrestneMerePage(ctx_, pageNastavitve_);
    partnerji_ = new PartnerjiPage(ctx_, pageNastavitve_);
    izpisi_ = new IzpisiPage(ctx_, pageNastavitve_);
    pageNastavitve_->addTab(obrestneMere_, QStringLiteral("O našem podjetju  I  Obrestne mere"));
    pageNastavitve_->addTab(partnerji_, QStringLiteral("Partnerji"));
    pageNastavitve_->addTab(izpisi_, QStringLiteral("Izpisi"));
    auto* naLayout = new QVBoxLayout(nastavitve);
    naLayout->setContentsMargins(4, 4, 4, 4);
    naLayout->addWidget(pageNastavitve_);

    pageCont_->addTab(izracuni, QStringLiteral("Izračuni"));
    pageCont_->addTab(shranjeno_, QStringLiteral("Shranjeno"));
    pageCont_->addTab(nastavitve, QStringLiteral("Nastavitve"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(pageCont_, 1);

    // A click on a tab shows its page without taking the focus from the page's inputs.
    for (QTabWidget* tabs : {static_cast<QTabWidget*>(pageCont_), pageIzracuni_, pageNastavitve_}) tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    connect(pageCont_, &QTabWidget::currentChanged, this, &MainWindow::PageContChange);
    connect(pageNastavitve_, &QTabWidget::currentChanged, this, &MainWindow::PageNastavitveChange);
    connect(pageIzracuni_, &QTabWidget::currentChanged, this, &MainWindow::PageIzracuniChange);

    timer1_.setObjectName(QStringLiteral("Timer1"));
    connect(&timer1_, &QTimer::timeout, this, &MainWindow::hideGridHint);

    qApp->installEventFilter(new ui::EnterAsTabFilter(this, this));
    online_ = new OnlineActions(*this);

    resize(929, 740);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

MainWindow::~MainWindow() {
    FormDestroy();
    // The pages and the calculation front hold references into the context and the results,
    // which are members and would go before QWidget deletes its children: they go first.
    printInterest_.reset();
    const QObjectList kids = children();
    QList<QPointer<QObject>> guarded;
    for (QObject* k : kids) guarded.append(k);
    for (const QPointer<QObject>& k : guarded) delete k.data();
}

DebugWindow* MainWindow::debugForm() const { return debugForm_.data(); }

QList<BasePage*> MainWindow::pages() const { return {amortizacija_, shranjeno_, obrestneMere_, partnerji_, izpisi_}; }

void MainWindow::applyCaption() {
    const QString debug = ctx_.state.debugMode ? QString::fromUtf8(texts::DebugSuffix) : QString();
    header_->versionLabel()->setText(versionText() + debug);
    setWindowTitle(versionText() + debug + captionSuffix_);
}

void MainWindow::InitApplication() {
    AppState& st = ctx_.state;
    // The default-interest tab is the active one; grids group under the usual caption.
    st.activeCalcTab = 0;
    st.gridGroupingText = QString::fromUtf8(texts::GridGrouping);
    // Message boxes are centred on the window.
    ui::InstallMessageBoxHook();
    // The height to restore after a roll-up; the grid hint disappears after 2,5 s.
    st.savedClientHeight = height() - header_->minimumHeight();
    timer1_.setInterval(2500);
    // (The "Izračunaj" buttons are the calculation front's, attached when it is plugged in.)
    // The file lists of the rate refresh and of the shared tables, and the download address.
    st.rateFiles = RateFiles();
    st.sharedTableFiles = SharedTableFiles();
    st.downloadBaseUrl = downloadBaseUrl(ctx_.settings);
    // "debug" on the command line: the debug window and the caption's mark.
    st.debugMode = isDebugArgument(ctx_.env.arguments);
    if (st.debugMode) {
        createDebugWindow();
        applyCaption();
    }
    // (The inputs' defaults that depend on today are set when the front is plugged in.)
    // The in-memory tables, the euro changeover table first.
    ctx_.db.memory = store::Database::openMemory();
    rates::BuildEuroTable(*ctx_.db.memory);
    // The folders, both databases verified and opened, the result table emptied, the rates' end.
    try {
        ctx_.db.closeShared();
        ctx_.db.closeWorking();
        st.programDir = ctx_.env.programDir;
        st.places = ctx_.env.places();
        resolveWorkDir(st, ctx_.env);
        bool settingRead = resolveSharedDir(st, ctx_.env, ctx_.settings);
        if (resolveSharedServer(st, ctx_.env)) settingRead = true;
        ctx_.report.sharedSettingRead = settingRead;
        captionSuffix_ = sharedDirCaption(st);
        applyCaption();
        if (const auto done = provisionFirstStart(st, settingRead)) ctx_.messages.ShowInfo(*done);
        moveOlderSharedFiles(st, settingRead, ctx_.report);
        verifyWorkingTables(ctx_.db, st, ctx_.report);
        createSemaforTable(ctx_.db, st);
        takeFirstInstanceDuties(ctx_.db, ctx_.report);
        openTables(ctx_.db);
        emptyResultTable(ctx_.db, st);
        st.ratesValidUntil = readRatesValidUntil(ctx_.db);
        obrestneMere_->setLastRefreshed(lastRefreshedText(ctx_.db));
        for (BasePage* p : pages()) p->afterStart();
        plugInCalculationFront();
        st.zamChanged = false;
        st.pogChanged = false;
        ctx_.db.table("Partnerji").first();
        if (const auto notice = repairNoticeText(ctx_.report)) ctx_.messages.ShowInfo(*notice);
    } catch (...) {
        recreateSharedIndexesAfter(std::current_exception(), st);
        QString text = startupErrorText(std::current_exception());
        // What start-up repaired, or could not, often explains the failure that follows.
        if (const auto notice = repairNoticeText(ctx_.report)) text = *notice + QStringLiteral("\r\r") + text;
        ctx_.messages.ShowInfo(text);
        st.startFailed = true;
    }
}

// The interest tabs' inputs, Calculate, result grids and debt changes replace the frames of
// the two pages; they read Izracun, Partnerji and OBRACUN, so they come once the tables are open.
void MainWindow::plugInCalculationFront() {
    AppState& st = ctx_.state;
    calcFront_ = new calc::CalcFront(
        calc::CalcServices{*ctx_.db.local, *ctx_.db.shared, ctx_.messages, ctx_.clock,
                           calc::CalcState{st.activeCalcTab, st.resultsCleared, st.zamChanged, st.pogChanged, calcResults_},
                           ctx_.db.find("PlaciloZam"), ctx_.db.find("PlaciloPog"), ctx_.db.find("Dopisi")},
        this);
    // The window keeps its size; a tab wider than the room it gets scrolls instead of widening it.
    auto scrolled = [](QWidget* content) {
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(content);
        return area;
    };
    // A partner added, renamed or deleted on its page shows at once in both partner boxes.
    connect(partnerji_, &PartnerjiPage::partnersChanged, calcFront_, &calc::CalcFront::reloadPartners);
    connect(izpisi_, &IzpisiPage::addresseeChosen, calcFront_, &calc::CalcFront::reloadPartners);
    zamudne_->layout()->addWidget(scrolled(calcFront_->zamudne()));
    pogodbene_->layout()->addWidget(scrolled(calcFront_->pogodbene()));
    calcFront_->zamudne()->setStartDefaults(ctx_.clock.today());
    calcFront_->pogodbene()->setStartDefaults(ctx_.clock.today());
    ctx_.calculate = [front = calcFront_] { front->Calculate(); };
    // A saved calculation double-clicked on "Shranjeno" is recomputed and shown on its tab.
    shranjeno_->loadCalculation = [front = calcFront_](std::int64_t number) { front->LoadCalculation(number); };
    calcFront_->showCalcTab = [this](int tab) {
        pageCont_->setCurrentIndex(0);
        pageIzracuni_->setCurrentIndex(tab);
    };
    // The charts on the level "     Graf   " of both result grids; the export menus of the
    // result grids and of the saved list.
    output::attachResultCharts(*calcFront_);
    auto* exports = new output::ExportMenus(*calcFront_, ctx_.messages, this);
    exports->attachSavedList(shranjeno_->izracuniView());

    // "Natisni" on either interest tab prints the specification of the last calculation;
    // "Nastavi izpis" opens the page where its texts are set (Nastavitve, third page).
    printInterest_ = std::make_unique<PrintInterestCommand>(ctx_, *calcFront_, this);
    printInterest_->showCalculations = [this] { pageCont_->setCurrentIndex(0); };
    ctx_.printInterest = [this] { printInterest_->BtIzpisiClick(); };
    for (QPushButton* b : {calcFront_->zamudne()->btNatisni(), calcFront_->pogodbene()->btNatisni()})
        connect(b, &QPushButton::clicked, this, [this] { ctx_.printInterest(); });
    for (QPushButton* b : {calcFront_->zamudne()->btNastaviIzpis(), calcFront_->pogodbene()->btNastaviIzpis()})
        connect(b, &QPushButton::clicked, this, &MainWindow::BtNastaviIzpiseClick);

    // While a rate refresh has the rate tables closed, nothing can be calculated.
    if (rates::RateTablesWidget* rateTables = obrestneMere_->rateTables()) {
        auto enableCalculate = [this](bool on) {
            calcFront_->zamudne()->btIzracZam()->setEnabled(on);
            calcFront_->pogodbene()->btIzracPog()->setEnabled(on);
        };
        connect(rateTables, &rates::RateTablesWidget::refreshStarted, this, [enableCalculate] { enableCalculate(false); });
        connect(rateTables, &rates::RateTablesWidget::refreshFinished, this, [enableCalculate] { enableCalculate(true); });
    }

    // The debug box of the default-interest tab, shown in debug mode only.
    QCheckBox* box = calcFront_->zamudne()->debugBox();
    box->setVisible(st.debugMode);
    connect(box, &QCheckBox::clicked, this, &MainWindow::toggleDebugWindow);
    // The debug window shows the timeline the default-interest engine walked last.
    ctx_.debugFeed = [this]() -> DebugTable {
        DebugTable t;
        t.columns = {QStringLiteral("ODDAT"), QStringLiteral("DODAT"), QStringLiteral("VR"), QStringLiteral("MR"), QStringLiteral("Ind"),
                     QStringLiteral("Znesek"), QStringLiteral("Valuta"), QStringLiteral("RekId"), QStringLiteral("Opomba")};
        t.queryText = QStringLiteral("QZobRob: časovnica zadnjega izračuna zamudnih obresti");
        for (const auto& r : calcFront_->lastOutcome().result.timeline)
            t.rows.push_back({QString::fromStdString(r.ODDAT.toString()), QString::fromStdString(r.DODAT.toString()), r.VR, r.MR,
                              QString::fromStdString(r.Ind), r.Znesek, QString::fromStdString(r.Valuta), static_cast<qlonglong>(r.RekId),
                              QString::fromStdString(r.Opomba.value_or(std::string()))});
        return t;
    };
}

void MainWindow::BtNastaviIzpiseClick() {
    pageCont_->setCurrentIndex(2);
    pageNastavitve_->setCurrentWidget(izpisi_);
}

QCheckBox* MainWindow::debugBox() const { return calcFront_ ? calcFront_->zamudne()->debugBox() : nullptr; }

void MainWindow::createDebugWindow() {
    debugForm_ = new DebugWindow(this);
    debugForm_->setFeed([this]() -> DebugTable {
        if (ctx_.debugFeed) return ctx_.debugFeed();
        if (ctx_.db.shared) return rateRowsDebugTable(*ctx_.db.shared);
        return {};
    });
}

void MainWindow::setVisible(bool visible) {
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        if (ctx_.state.startFailed) {
            // The window never appears: the program ends with the message already shown.
            if (endApplication) endApplication();
            return;
        }
        QWidget::setVisible(true);
        FormShow();
        return;
    }
    QWidget::setVisible(visible);
}

void MainWindow::FormShow() {
    // The check runs once the window is on the screen, so a message box stands over it.
    QTimer::singleShot(0, this, [this] {
        // The keyboard works from the first second: typed digits go into the amount.
        focusCalcInput();
        runFirstShowChecks();
        emit formShown();
    });
}

void MainWindow::runFirstShowChecks() {
    if (!ratesStale(ctx_.clock.today(), ctx_.state.ratesValidUntil)) return;
    bool autoRefresh = false;
    if (store::DataSet* config = ctx_.db.find("Config"); config && !config->isEmpty()) {
        config->first();
        autoRefresh = config->field("AutoRefresh").asBool();
    }
    if (autoRefresh && ctx_.rateRefresh) {
        ctx_.rateRefresh();
        return;
    }
    ctx_.messages.ShowInfo(QString::fromUtf8(texts::RatesStale));
}

void MainWindow::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    timer1_.stop();
    // The file lists and the debug window go first.
    ctx_.state.rateFiles.clear();
    ctx_.state.sharedTableFiles.clear();
    delete debugForm_.data();
    // The first instance's semaphore is given back, then both databases are closed.
    if (const auto error = releaseSemaphore(ctx_.db)) ctx_.messages.ShowInfo(*error);
    ctx_.db.closeShared();
    ctx_.db.closeWorking();
}

void MainWindow::focusCalcInput() {
    if (!calcFront_ || pageCont_->currentIndex() != 0) return;
    if (pageIzracuni_->currentIndex() == 0) calcFront_->zamudne()->zamZnesek()->setFocus();
    else if (pageIzracuni_->currentIndex() == 1) calcFront_->pogodbene()->pogZnesek()->setFocus();
}

void MainWindow::PageContChange(int index) {
    if (ctx_.state.startFailed) return;
    if (index == 0) focusCalcInput();
    try {
        if (index == 0 && pageIzracuni_->currentIndex() == 2) {
            amortizacija_->tabShown();
        } else if (index == 1) {
            // Calculations saved on other workstations appear.
            shranjeno_->reload();
        }
    } catch (const store::StoreError& e) {
        ctx_.messages.ShowInfo(QString::fromUtf8(texts::DatabaseError) + QString::fromStdString(e.what()));
    }
}

void MainWindow::PageNastavitveChange(int) {}

void MainWindow::PageIzracuniChange(int index) {
    ctx_.state.activeCalcTab = index;
    if (calcFront_) calcFront_->PageIzracuniChange(index);
    if (index == 2 && !ctx_.state.startFailed) amortizacija_->tabShown();
}

void MainWindow::toggleDebugWindow() {
    if (ctx_.state.activeCalcTab != 0 || !debugForm_ || !debugBox()) return;
    if (debugBox()->isChecked()) {
        debugForm_->show();
        debugForm_->Button1Click();
    } else {
        debugForm_->hide();
    }
}

void MainWindow::showGridHint(const QPoint& globalPos, const QString& text, QWidget* over) {
    QToolTip::showText(globalPos, text, over);
    hintShown_ = true;
    timer1_.start();
}

void MainWindow::hideGridHint() {
    timer1_.stop();
    QToolTip::hideText();
    QCoreApplication::processEvents();
    hintShown_ = false;
}

void MainWindow::toggleRollUp() {
    // The header bar stands in for the title bar, so it stays visible: what rolls up is the
    // client area below it.
    const int headerHeight = header_->minimumHeight();
    const RollUpPlan plan = planRollUp(height() - headerHeight, rolledUp_, ctx_.state.savedClientHeight);
    if (plan.rollingUp) {
        ctx_.state.savedClientHeight = plan.savedHeight;
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        setMinimumHeight(0);
        pageCont_->setMinimumHeight(0);
    } else {
        pageCont_->setVisible(true);
    }
    for (int h : plan.heights) {
        resize(width(), headerHeight + h);
        QCoreApplication::processEvents();
    }
    rolledUp_ = plan.rollingUp;
    if (rolledUp_) pageCont_->setVisible(false);
    else layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
}

}  // namespace orv::app
