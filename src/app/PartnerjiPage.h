// Page "Partnerji" of the main tab "Nastavitve": the partner register, filled by the partners part.
#pragma once

#include "app/BasePage.h"

class QGroupBox;

namespace orv::app {

class PartnerjiPage final : public BasePage {
    Q_OBJECT
public:
    explicit PartnerjiPage(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* partnersFrame() const { return partners_; }

private:
    QGroupBox* partners_;
};

}  // namespace orv::app
