// Tab "Pogodbene obresti": the shared inputs of an interest tab for a contractual-interest
// request, with the rate, the day count, the share of R/TOM and the kinds of revaluation, and
// the result group PogGBObracun below.
#pragma once

#include "calc/InterestTabWidget.h"

namespace orv::calc {

class PogodbeneObrestiWidget final : public InterestTabWidget {
    Q_OBJECT
public:
    PogodbeneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent = nullptr);

    // Defaults that depend on today: PogDatumOd (a month back) and PogDatumDo.
    void setStartDefaults(Date today) override;
    void calculateTab() override;
    records::TabInputs tabInputs() const override;
    void restoreInputs(const records::TabInputs& in) override;
    // "Nov izračun": amount and rate 0, a month back to today, share 100, day count "Dejansko".
    void resetInputs(Date today) override;

    // Handlers of the design.
    void RbPogodbeneClick();
    void PogRBRevalClick();
    void PogCbValutaPropertiesEditValueChanged();
    void PogCbValutaPropertiesCloseUp();

    ui::NumberEdit* pogZnesek() const { return amount_; }
    QComboBox* pogCbValuta() const { return currency_; }
    ui::NumberEdit* pogObrMera() const { return pogObrMera_; }
    ui::DateField* pogDatumOd() const { return dateFrom_; }
    ui::DateField* pogDatumDo() const { return dateTo_; }
    QComboBox* cbDniVLetu() const { return cbDniVLetu_; }
    ui::NumberEdit* pogDelezR() const { return pogDelezR_; }
    QPushButton* btIzracPog() const { return btIzracun_; }
    QButtonGroup* pogRBMetoda() const { return metoda_; }
    QButtonGroup* rbPogodbene() const { return reval_; }
    QButtonGroup* pogRBReval() const { return revalKind_; }
    QGroupBox* pogRBRevalBox() const { return revalKindBox_; }
    QCheckBox* pogCBPlac() const { return cbPlac_; }
    PartnerLookupBox* pogPartnerLkupCB() const { return partner_; }
    QGroupBox* pogGBObracun() const { return gbObracun_; }

protected:
    // with revaluation the labels of the list stay as they are
    bool relabelsWhenTicked() const override;

private:
    void requestEdited();

    ui::NumberEdit* pogObrMera_;
    QComboBox* cbDniVLetu_;
    ui::NumberEdit* pogDelezR_;
    QButtonGroup* revalKind_ = nullptr;
    QGroupBox* revalKindBox_;
    bool revaluationSetsCurrency_ = false;
};

}  // namespace orv::calc
