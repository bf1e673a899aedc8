// Tab "Pogodbene obresti": the inputs of a contractual-interest request in the upper group, the
// "Izračunaj" button, and the result group PogGBObracun with its grid below.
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

class PogodbeneObrestiWidget final : public QWidget {
    Q_OBJECT
public:
    PogodbeneObrestiWidget(CalcFront& front, ObracunModel* results, QWidget* parent = nullptr);

    // Defaults that depend on today: PogDatumOd (a month back) and PogDatumDo.
    void setStartDefaults(Date today);

    // Before Calculate, for PlaciloPog: a pending edit posted, an empty list clears "Spremembe dolga".
    void finishDebtChanges();
    // Calculate for this tab: the inputs checked, the engine run, the result shown and the header written.
    void calculateTab();

    // Handlers of the design.
    void RbPogodbeneClick();
    void PogRBRevalClick();
    void PogCbValutaPropertiesEditValueChanged();
    void PogCbValutaPropertiesCloseUp();
    void PogCBPlacClick();


    // What the inputs show, as a save stores it.
    records::TabInputs tabInputs() const;
    // A loaded calculation back into the inputs, through the inputs' own handling.
    void restoreInputs(const records::TabInputs& in);
    // "Nov izračun": amount and rate 0, a month back to today, share 100, day count "Dejansko".
    void resetInputs(Date today);
    // The box "Spremembe dolga" set, the list shown again also when the box already was.
    void showDebtChanges(bool on);

    ui::NumberEdit* pogZnesek() const { return pogZnesek_; }
    QComboBox* pogCbValuta() const { return pogCbValuta_; }
    ui::NumberEdit* pogObrMera() const { return pogObrMera_; }
    ui::DateField* pogDatumOd() const { return pogDatumOd_; }
    ui::DateField* pogDatumDo() const { return pogDatumDo_; }
    QComboBox* cbDniVLetu() const { return cbDniVLetu_; }
    ui::NumberEdit* pogDelezR() const { return pogDelezR_; }
    QPushButton* btIzracPog() const { return btIzracPog_; }
    QButtonGroup* pogRBMetoda() const { return metoda_; }
    QButtonGroup* rbPogodbene() const { return reval_; }
    QButtonGroup* pogRBReval() const { return revalKind_; }
    QGroupBox* pogRBRevalBox() const { return revalKindBox_; }
    QCheckBox* pogCBPlac() const { return pogCBPlac_; }
    PartnerLookupBox* pogPartnerLkupCB() const { return partner_; }
    QGroupBox* pogGBObracun() const { return pogGBObracun_; }
    ResultGridWidget* grid() const { return grid_; }
    DebtChangesWidget* debtChanges() const { return debt_; }
    QPushButton* btShrani() const { return btShrani_; }
    QPushButton* btNatisni() const { return btNatisni_; }
    QPushButton* btNastaviIzpis() const { return btNastavi_; }
    QPushButton* btNovIzracun() const { return btNov_; }

private:
    void valueAccepted();
    void relabel();
    void requestEdited();

    CalcFront& front_;
    ui::NumberEdit* pogZnesek_;
    QComboBox* pogCbValuta_;
    ui::NumberEdit* pogObrMera_;
    ui::DateField* pogDatumOd_;
    ui::DateField* pogDatumDo_;
    QComboBox* cbDniVLetu_;
    ui::NumberEdit* pogDelezR_;
    QPushButton* btIzracPog_;
    QButtonGroup* metoda_ = nullptr;
    QButtonGroup* reval_ = nullptr;
    QButtonGroup* revalKind_ = nullptr;
    QGroupBox* revalKindBox_;
    QCheckBox* pogCBPlac_;
    PartnerLookupBox* partner_;
    QPushButton* btShrani_;
    QPushButton* btNatisni_;
    QPushButton* btNastavi_;
    QPushButton* btNov_;
    QGroupBox* pogGBObracun_;
    DebtChangesWidget* debt_;
    ResultGridWidget* grid_;
    bool revaluationSetsCurrency_ = false;
};

}  // namespace orv::calc
