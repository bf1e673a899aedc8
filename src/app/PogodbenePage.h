// Tab "Pogodbene obresti" (TabPogodbene): the inputs of a contractual-interest calculation
// in the upper group, the result area below (PogGBObracun), which the calculation front fills.
#pragma once

#include "app/BasePage.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orv::app {

class PogodbenePage final : public BasePage {
    Q_OBJECT
public:
    explicit PogodbenePage(AppContext& ctx, QWidget* parent = nullptr);

    // Input defaults that depend on today (start-up, step 7).
    void setStartDefaults(Date today);

    QPushButton* calculateButton() const { return btIzracPog_; }
    QLineEdit* amountEdit() const { return pogZnesek_; }
    QGroupBox* resultFrame() const { return pogGBObracun_; }

private:
    QLineEdit* pogZnesek_;
    QDateEdit* pogDatumOd_;
    QDateEdit* pogDatumDo_;
    QSpinBox* pogDelezR_;
    QPushButton* btIzracPog_;
    QGroupBox* pogGBObracun_;
};

}  // namespace orv::app
