// Tab "Amortizacijski načrti": the inputs of the current loan above, the loans with their
// plans below (" Amortizacijski načrti "), which the loan editor fills.
#pragma once

#include "app/BasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>


namespace orv::app {

class AmortizacijaPage final : public BasePage {
    Q_OBJECT
public:
    explicit AmortizacijaPage(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* plansFrame() const { return plans_; }

private:
    // Gone once the content of the page is put in.
    QPointer<QGroupBox> plans_;
};

}  // namespace orv::app
