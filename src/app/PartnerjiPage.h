// Page "Partnerji" of the main tab "Nastavitve": the partner register, filled by the partners part.
#pragma once

#include "app/BasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>


namespace orv::app {

class PartnerjiPage final : public BasePage {
    Q_OBJECT
public:
    explicit PartnerjiPage(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* partnersFrame() const { return partners_; }

private:
    // Gone once the content of the page is put in.
    QPointer<QGroupBox> partners_;
};

}  // namespace orv::app
