#include "app/PartnerjiPage.h"

#include "app/PagePartsWidget.h"

#include <QVBoxLayout>

namespace orv::app {

PartnerjiPage::PartnerjiPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPartnerji"), parent) {
    partners_ = parts::contentFrame("PartnerjiGB", QStringLiteral(" Partnerji "), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(partners_, 1);
}

}  // namespace orv::app
