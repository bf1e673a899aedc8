#include "app/ObrestneMerePage.h"

#include "app/CompanyDataWidget.h"
#include "ui/PagePartsWidget.h"
#include "rates/RateRefresh.h"
#include "rates/RateTablesWidget.h"
#include "rates/RefreshSettingsWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::app {

using namespace ui::parts;

ObrestneMerePage::ObrestneMerePage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPodjetje"), parent) {
    company_ = groupBox("PodjetjeGB", QStringLiteral(" Podatki o našem podjetju "), this);
    companyData_ = new CompanyDataWidget(company_);
    companyData_->reportError = [this](const QString& text) { ctx_.messages.showError(text); };
    auto* companyLayout = new QVBoxLayout(company_);
    companyLayout->setContentsMargins(4, 4, 4, 4);
    companyLayout->addWidget(companyData_);

    auto* rates = groupBox("ObrMereGB", QStringLiteral(" Obrestne mere "), this);
    ratesGroup_ = rates;
    lbOsvezeno_ = new QLabel(rates);
    lbOsvezeno_->setObjectName(QStringLiteral("LbOsvezeno"));
    button1_ = button("Button1", QStringLiteral("Osveži obrestne mere prek interneta (HTTPS)"), rates);
    button1_->setEnabled(false);  // until the online refresh is plugged in
    button1_->setVisible(false);  // until the online refresh is plugged in
    connect(button1_, &QPushButton::clicked, this, [this] {
        if (ctx_.rateRefresh) ctx_.rateRefresh();
    });
    pageObrMere_ = new QTabWidget(rates);
    pageObrMere_->setObjectName(QStringLiteral("PageObrMere"));
    const char* names[] = {"TabZOM", "TabTOM", "TabR"};
    const QString titles[] = {QStringLiteral("Zamudna obrestna mera (ZOM)"), QStringLiteral("Temeljna obrestna mera (TOM)"),
                              QStringLiteral("Revalorizacijska obrestna mera (R)")};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(pageObrMere_);
        page->setObjectName(QLatin1String(names[i]));
        new QVBoxLayout(page);
        pageObrMere_->addTab(page, titles[i]);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(lbOsvezeno_, 1);
    top->addWidget(button1_);
    auto* ratesLayout = new QVBoxLayout(rates);
    ratesLayout->addLayout(top);
    ratesLayout->addWidget(pageObrMere_, 1);

    updates_ = groupBox("PosodabljanjeGB", QStringLiteral(" Nastavitve za samodejno posodabljanje "), this);
    updates_->setMinimumHeight(70);

    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(company_);
    layout->addWidget(rates, 1);
    layout->addWidget(updates_);
    setFrame(frame);
}

QLabel* ObrestneMerePage::lastRefreshedLabel() const { return rateTables_ ? rateTables_->lastRefreshedLabel() : lbOsvezeno_.data(); }
QPushButton* ObrestneMerePage::refreshButton() const { return rateTables_ ? rateTables_->refreshButton() : button1_.data(); }
QTabWidget* ObrestneMerePage::rateTabs() const { return rateTables_ ? rateTables_->pages() : pageObrMere_.data(); }

void ObrestneMerePage::setLastRefreshed(const QString& text) {
    if (lbOsvezeno_) lbOsvezeno_->setText(text);
    else if (auto* label = findChild<QLabel*>(QStringLiteral("LbOsvezeno"))) label->setText(text);  // the content's own label
}

void ObrestneMerePage::afterStart() {
    if (ctx_.db.local) companyData_->attach(*ctx_.db.local);
    if (!rateTables_ && ctx_.db.shared && ctx_.db.local) plugInRateTables();
    if (!button1_) return;
    const bool refresh = static_cast<bool>(ctx_.rateRefresh);
    button1_->setVisible(refresh);
    button1_->setEnabled(refresh);
}

// The rate grids, the refresh and its settings replace the frame's placeholders once the
// tables are open.
void ObrestneMerePage::plugInRateTables() {
    rates::RateTablesOptions options;
    const std::filesystem::path settingsDir = ctx_.env.places().settingsDir;
    options.download = rates::loadDownloadSettings(settingsDir);
    options.surs = rates::loadPxWebSettings(settingsDir, rates::SursSection);
    options.bsi = rates::loadPxWebSettings(settingsDir, rates::BsiSection);
    if (options.download.baseUrl.empty() && !ctx_.state.downloadBaseUrl.isEmpty())
        options.download.baseUrl = ctx_.state.downloadBaseUrl.toStdString();
    if (!ctx_.state.sharedServer.empty()) options.serverFilesDir = ctx_.state.sharedDir;
    rateTables_ = new rates::RateTablesWidget(*ctx_.db.shared, *ctx_.db.local, ctx_.messages, ctx_.clock, options, ratesGroup_);
    delete lbOsvezeno_;
    delete button1_;
    delete pageObrMere_;
    delete ratesGroup_->layout();
    auto* ratesLayout = new QVBoxLayout(ratesGroup_);
    ratesLayout->setContentsMargins(4, 4, 4, 4);
    ratesLayout->addWidget(rateTables_);

    auto* settings = rateTables_->createSettingsWidget(updates_);
    delete updates_->layout();
    auto* updatesLayout = new QVBoxLayout(updates_);
    updatesLayout->setContentsMargins(4, 4, 4, 4);
    updatesLayout->addWidget(settings);

    ctx_.rateRefresh = [w = rateTables_] { w->AWebUpdateExecute(); };
    // the shell's own data sets on the rate tables read them again once they are back
    connect(rateTables_, &rates::RateTablesWidget::refreshFinished, this, [this](bool) {
        for (const char* table : {"ROBREST", "ZOBREST", "TOM"})
            if (auto* ds = ctx_.db.find(table)) ds->refresh();
    });
    connect(rateTables_, &rates::RateTablesWidget::zomFromEcbFinished, this, [this](bool added) {
        if (auto* ds = added ? ctx_.db.find("ZOBREST") : nullptr) ds->refresh();
    });
}

}  // namespace orv::app
