// Tab "Zamudne obresti": the shared inputs of an interest tab for a default-interest request,
// with the stop rule and the ZOM-TOM options, and the result group ZamGBObracun below.
#pragma once

#include "calc/InterestTabWidget.h"

namespace orv::calc {

class ZamudneObrestiWidget final : public InterestTabWidget {
    Q_OBJECT
public:
    ZamudneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent = nullptr);

    // Defaults that depend on today: ZamDatumDo.
    void setStartDefaults(Date today) override;
    void calculateTab() override;
    records::TabInputs tabInputs() const override;
    // The changes go through the inputs' own handling (the result is emptied, the currency rule applies).
    void restoreInputs(const records::TabInputs& in) override;
    // "Nov izračun": amount 0, period from 1.1.1990 to today.
    void resetInputs(Date today) override;

    // Handlers of the design.
    void RbZamudneClick();
    void ZOM_TOM_CbClick();
    void ZamDatumOdPropertiesEditValueChanged();
    void ZamCbValutaPropertiesEditValueChanged();

    ui::NumberEdit* zamZnesek() const { return amount_; }
    QComboBox* zamCbValuta() const { return currency_; }
    ui::DateField* zamDatumOd() const { return dateFrom_; }
    ui::DateField* zamDatumDo() const { return dateTo_; }
    QPushButton* btIzracZam() const { return btIzracun_; }
    QButtonGroup* zamRBMetoda() const { return metoda_; }
    QButtonGroup* rbZamudne() const { return reval_; }
    QCheckBox* zamCBPlac() const { return cbPlac_; }
    QCheckBox* zomTomCb() const { return zomTomCb_; }
    QCheckBox* zomTomCb1() const { return zomTomCb1_; }
    QCheckBox* prenehajCB() const { return prenehajCB_; }
    PartnerLookupBox* zamLookupComboBox() const { return partner_; }
    QGroupBox* zamGBObracun() const { return gbObracun_; }
    QCheckBox* debugBox() const { return zamDebug_; }

private:
    QCheckBox* zomTomCb_;
    QCheckBox* zomTomCb1_;
    QCheckBox* prenehajCB_;
    QCheckBox* zamDebug_;
};

}  // namespace orv::calc
