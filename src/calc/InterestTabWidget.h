// What both interest tabs have and do alike: the amount, the currency, the period, "Izračunaj",
// the method and the revaluation choices, the box "Spremembe dolga" with its grid, the partner
// box and the buttons under the inputs, and the result group with its grid. The tabs
// "Zamudne obresti" and "Pogodbene obresti" add the inputs and the rules of their kind.
#pragma once

// Qt's headers first: moc reads the standard library's <concepts> only after them
#include <QString>
#include <QStringList>
#include <QWidget>

#include "calc/CalcFront.h"
#include "records/SavedCalculations.h"
#include "ui/DateFieldWidget.h"
#include "ui/NumberEditWidget.h"

#include <initializer_list>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

namespace orv::calc {

class CalcFront;
class DebtChangesWidget;
class PartnerLookupBox;
class ObracunModel;
class ResultGridWidget;

// The names and the starting values of one tab's shared parts.
struct InterestTabParts {
    records::CalcTab tab;     // which calculation, which debt-change list, which unsaved-change flag
    QString prefix;          // "Zam" / "Pog": ZamZnesek, ZamCbValuta, ZamDatumOd, ZamGBVnos, BtIzracZam, ...
    QString objectName;      // ZamudneObrestiWidget
    QString resultGridName;  // ZamudneGrid
    QString partnerName;     // ZamLookupComboBox
    QString revaluationName; // RbZamudne
    QString printName;       // "Natisni": Button4
    QString layoutName;      // "Nastavi izpis": Button5
    QString resultTitle;     // of the result group before the first calculation
    QStringList currencies;
    std::optional<Date> from, to;
    int method = 0;          // 0 conformal, 1 linear
};

class InterestTabWidget : public QWidget {
    Q_OBJECT
public:
    // Defaults that depend on today.
    virtual void setStartDefaults(Date today) = 0;
    // Before Calculate: a pending edit of the debt changes posted (an untouched new row dropped),
    // the list on its first row, and an empty list clears "Spremembe dolga".
    void finishDebtChanges();
    // Calculate for this tab: the inputs checked, the engine run, the result shown and the header written.
    virtual void calculateTab() = 0;
    // What the inputs show, as a save stores it.
    virtual records::TabInputs tabInputs() const = 0;
    // A loaded calculation back into the inputs, through the inputs' own handling.
    virtual void restoreInputs(const records::TabInputs& in) = 0;
    // "Nov izračun".
    virtual void resetInputs(Date today) = 0;
    // The box "Spremembe dolga" set, the list shown again also when the box already was.
    void showDebtChanges(bool on);

    ui::NumberEdit* amountEdit() const { return amount_; }
    PartnerLookupBox* partnerBox() const { return partner_; }
    ResultGridWidget* grid() const { return grid_; }
    DebtChangesWidget* debtChanges() const { return debt_; }
    QPushButton* btShrani() const { return btShrani_; }
    QPushButton* btNatisni() const { return btNatisni_; }
    QPushButton* btNastaviIzpis() const { return btNastavi_; }
    QPushButton* btNovIzracun() const { return btNov_; }

protected:
    InterestTabWidget(CalcFront& front, ObracunModel* results, const InterestTabParts& parts, QWidget* parent);

    // Rows 0 and 1 of the input grid hold the amount, the currency and the period, "Izračunaj"
    // and the method beside them, the revaluation below the method (rows 2 and 3); a tab adds
    // its own inputs and then places the partner row.
    QGridLayout* inputGrid() const { return inputGrid_; }
    QGroupBox* inputs() const { return inputs_; }
    void placeButtonRow(int row);
    void setTabOrder(std::initializer_list<QWidget*> order);
    void showRefusal(const QString& text);
    // Sets the tab's unsaved-change flag.
    void valueAccepted();
    store::DataSet& debtChangeList() const;
    // Whether ticking "Spremembe dolga" relabels the list by the tab's currency.
    virtual bool relabelsWhenTicked() const { return true; }
    // Every change of the list labelled by the tab's currency again.
    void relabel();
    // The box "Spremembe dolga" ticked or cleared: the list opened with a new row, or closed.
    void debtChangesToggled();
    // After a run: the result shown, the working header written and the charts drawn.
    void showResult(HeaderInput& h, const QString& chartKind);
    // The inputs both kinds store, and back.
    records::TabInputs sharedInputs(records::CalcTab tab) const;
    void restoreSharedInputs(const records::TabInputs& in);
    void selectCurrency(const std::string& currency);  // an empty one reads as SIT
    // SIT is for a period that starts before 2007 only. Checked once the period is complete (the
    // end date left, Izračunaj): otherwise the box becomes EUR and the user is told why; false then.
    bool currencyFitsPeriod();

    CalcFront& front_;
    const records::CalcTab tab_;
    ui::NumberEdit* amount_;
    QComboBox* currency_;
    ui::DateField* dateFrom_;
    ui::DateField* dateTo_;
    QPushButton* btIzracun_;
    QButtonGroup* metoda_ = nullptr;
    QButtonGroup* reval_ = nullptr;
    QCheckBox* cbPlac_;
    PartnerLookupBox* partner_;
    QPushButton* btShrani_;
    QPushButton* btNatisni_;
    QPushButton* btNastavi_;
    QPushButton* btNov_;
    QGroupBox* gbObracun_;
    DebtChangesWidget* debt_;
    ResultGridWidget* grid_;

private:
    QGroupBox* inputs_;
    QGridLayout* inputGrid_;
};

}  // namespace orv::calc
