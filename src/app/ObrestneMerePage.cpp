#include "app/ObrestneMerePage.h"

#include "app/PagePartsWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv::app {

using namespace parts;

ObrestneMerePage::ObrestneMerePage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPodjetje"), parent) {
    company_ = groupBox("PodjetjeGB", QStringLiteral(" Podatki o našem podjetju "), this);
    company_->setMinimumHeight(110);

    auto* rates = groupBox("ObrMereGB", QStringLiteral(" Obrestne mere "), this);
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

void ObrestneMerePage::setLastRefreshed(const QString& text) {
    if (lbOsvezeno_) lbOsvezeno_->setText(text);
    else if (auto* label = findChild<QLabel*>(QStringLiteral("LbOsvezeno"))) label->setText(text);  // the content's own label
}

void ObrestneMerePage::afterStart() {
    if (!button1_) return;
    const bool refresh = static_cast<bool>(ctx_.rateRefresh);
    button1_->setVisible(refresh);
    button1_->setEnabled(refresh);
}

}  // namespace orv::app
