// Tab "Zamudne obresti": the inputs of a default-interest request in the upper group, the
// "Izračunaj" button, and the result group ZamGBObracun with its grid below.
#pragma once

#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"
#include "records/SavedCalculations.h"

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace orv::calc {

class CalcFront;
class DebtChangesWidget;
class PartnerLookupBox;
class ObracunModel;
class ResultGridWidget;

class ZamudneObrestiWidget final : public QWidget {
    Q_OBJECT
public:
    ZamudneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent = nullptr);

    // Defaults that depend on today: ZamDatumDo.
    void setStartDefaults(Date today);

    // Before Calculate, for PlaciloZam: a pending edit posted (an untouched new row dropped),
    // the list on its first row, and an empty list clears "Spremembe dolga".
    void finishDebtChanges();
    // Calculate for this tab: the inputs checked, the engine run, the result shown and the header written.
    void calculateTab();

    // Handlers of the design.
    void RbZamudneClick();
    void ZOM_TOM_CbClick();
    void ZamDatumOdPropertiesEditValueChanged();
    void ZamCbValutaPropertiesEditValueChanged();
    void ZamCBPlacClick();


    // What the inputs show, as a save stores it.
    records::TabInputs tabInputs() const;
    // A loaded calculation back into the inputs; the changes go through the inputs' own
    // handling (the result is emptied, the currency rule applies).
    void restoreInputs(const records::TabInputs& in);
    // "Nov izračun": amount 0, period from 1.1.1990 to today.
    void resetInputs(Date today);
    // The box "Spremembe dolga" set, the list shown again also when the box already was.
    void showDebtChanges(bool on);

    ui::NumberEdit* zamZnesek() const { return zamZnesek_; }
    QComboBox* zamCbValuta() const { return zamCbValuta_; }
    ui::DateField* zamDatumOd() const { return zamDatumOd_; }
    ui::DateField* zamDatumDo() const { return zamDatumDo_; }
    QPushButton* btIzracZam() const { return btIzracZam_; }
    QButtonGroup* zamRBMetoda() const { return metoda_; }
    QButtonGroup* rbZamudne() const { return reval_; }
    QCheckBox* zamCBPlac() const { return zamCBPlac_; }
    QCheckBox* zomTomCb() const { return zomTomCb_; }
    QCheckBox* zomTomCb1() const { return zomTomCb1_; }
    QCheckBox* prenehajCB() const { return prenehajCB_; }
    PartnerLookupBox* zamLookupComboBox() const { return partner_; }
    QGroupBox* zamGBObracun() const { return zamGBObracun_; }
    ResultGridWidget* grid() const { return grid_; }
    DebtChangesWidget* debtChanges() const { return debt_; }
    // "Shrani", the printing buttons and "Nov izračun".
    QPushButton* btShrani() const { return btShrani_; }
    QPushButton* btNatisni() const { return btNatisni_; }
    QPushButton* btNastaviIzpis() const { return btNastavi_; }
    QPushButton* btNovIzracun() const { return btNov_; }
    QCheckBox* debugBox() const { return zamDebug_; }

private:
    void valueAccepted();
    void relabel();

    CalcFront& front_;
    ui::NumberEdit* zamZnesek_;
    QComboBox* zamCbValuta_;
    ui::DateField* zamDatumOd_;
    ui::DateField* zamDatumDo_;
    QPushButton* btIzracZam_;
    QButtonGroup* metoda_ = nullptr;
    QButtonGroup* reval_ = nullptr;
    QCheckBox* zamCBPlac_;
    QCheckBox* zomTomCb_;
    QCheckBox* zomTomCb1_;
    QCheckBox* prenehajCB_;
    PartnerLookupBox* partner_;
    QPushButton* btShrani_;
    QPushButton* btNatisni_;
    QPushButton* btNastavi_;
    QPushButton* btNov_;
    QCheckBox* zamDebug_;
    QGroupBox* zamGBObracun_;
    DebtChangesWidget* debt_;
    ResultGridWidget* grid_;
};

}  // namespace orv::calc
