// Tab "Amortizacijski načrti": the inputs of the current loan (a record of Krediti) above, the
// loans with their plans below (" Amortizacijski načrti ", AmnacGrid). The page shows what the
// loan editor (loans/LoanEditor) decides and hands it what the user typed; printing the plan is
// PrintPlanCommand's.
#pragma once

#include "app/BasePage.h"
#include "app/LoanGridWidget.h"
#include "app/PrintPlanCommand.h"
#include "loans/LoanEditor.h"

#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orv::ui {
class DateField;
class NumberEdit;
}  // namespace orv::ui
namespace orv::calc {
class PartnerLookupBox;
}

namespace orv::app {

class AmortizacijaPage final : public BasePage {
    Q_OBJECT
public:
    explicit AmortizacijaPage(AppContext& ctx, QWidget* parent = nullptr);
    ~AmortizacijaPage() override;

    void afterStart() override;
    // The tab was shown (PageIzracuniChange, index 2): loans read again, the first loan on the
    // first visit. A loan being edited stays as it is.
    void tabShown();

    // The commands of the buttons and the grid, as the user gives them.
    bool BtIzracAmnacClick();
    void BtOpustiAmnacClick();
    void BtAmnacNovIzracClick();
    void deleteFocusedLoan();  // Delete in the grid, or the navigator's delete
    void refreshLoans();       // the navigator's refresh
    bool BtIzpisAmnacClick();

    loans::LoanEditor* editor() const { return editor_.get(); }
    PrintPlanCommand* printCommand() const { return print_.get(); }
    LoanGridWidget* grid() const { return grid_; }
    ui::NumberEdit* znesek() const { return znesek_; }
    ui::NumberEdit* obrMera() const { return obrMera_; }
    QSpinBox* doba() const { return doba_; }
    ui::DateField* zacDatum() const { return zacDatum_; }
    QLineEdit* konDat() const { return konDat_; }
    QComboBox* valuta() const { return valuta_; }
    QButtonGroup* perioda() const { return perioda_; }
    QButtonGroup* vrsta() const { return vrsta_; }
    calc::PartnerLookupBox* partner() const { return partner_; }
    QPushButton* shraniButton() const { return shrani_; }
    QPushButton* opustiButton() const { return opusti_; }

private:
    // Runs a field rule or command; a store error is shown, and the inputs show the record.
    template <typename F>
    void act(F f);
    void showCurrent();
    void reloadGrid();
    void onLoanChosen(int stevilka);
    std::optional<int> currentNumber() const;
    void offerNewLoanWhenNone();
    void takeTypedValues();

    std::unique_ptr<loans::LoanEditor> editor_;
    std::unique_ptr<PrintPlanCommand> print_;
    ui::NumberEdit* znesek_;
    QComboBox* valuta_;
    ui::NumberEdit* obrMera_;
    QSpinBox* doba_;
    ui::DateField* zacDatum_;
    QLineEdit* konDat_;
    QButtonGroup* perioda_ = nullptr;
    QButtonGroup* vrsta_ = nullptr;
    calc::PartnerLookupBox* partner_ = nullptr;
    QPushButton* izracunaj_;
    QPushButton* shrani_;
    QPushButton* opusti_;
    QPushButton* natisni_;
    QPushButton* nov_;
    LoanGridWidget* grid_ = nullptr;
    QWidget* inputs_;
    bool showing_ = false;
    bool visited_ = false;
};

}  // namespace orv::app
