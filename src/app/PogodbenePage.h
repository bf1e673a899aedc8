// Tab "Pogodbene obresti" (TabPogodbene): the inputs of a contractual-interest calculation
// in the upper group, the result area below (PogGBObracun), which the calculation front fills.
#pragma once

#include "app/BasePage.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>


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
    // The frame's controls are gone once the content of the page is put in.
    QPointer<QLineEdit> pogZnesek_;
    QPointer<QDateEdit> pogDatumOd_;
    QPointer<QDateEdit> pogDatumDo_;
    QPointer<QSpinBox> pogDelezR_;
    QPointer<QPushButton> btIzracPog_;
    QPointer<QGroupBox> pogGBObracun_;
};

}  // namespace orv::app
