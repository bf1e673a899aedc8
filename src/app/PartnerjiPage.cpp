#include "app/PartnerjiPage.h"

#include "app/PagePartsWidget.h"

#include <QVBoxLayout>

namespace orv::app {

PartnerjiPage::PartnerjiPage(AppContext& ctx, QWidget* parent) : BasePage(ctx, QStringLiteral("TabPartnerji"), parent) {
    partners_ = parts::contentFrame("PartnerjiGB", QStringLiteral(" Partnerji "), this);
    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(partners_, 1);
    setFrame(frame);
}

}  // namespace orv::app
