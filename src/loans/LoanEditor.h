// Editing loans of the shared table Krediti: the defaults of a new loan, the field rules with
// their adjustments of KonDatum and Perioda, the rule that a loan is stored only together with
// a plan computed from its current values (Valid), the computation that stores both in one
// transaction, and deletion of a loan with its plan. No widgets: the loan page shows what this
// decides and passes on what the user typed.
#pragma once

#include "core/Clock.h"
#include "loans/AmortisationPlan.h"
#include "loans/Loan.h"
#include "store/DataSet.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orv::loans {

inline constexpr std::string_view MsgIzracunSpremenjen = "Izračun je bil spremenjen, pritisnite gumb \"Shrani\" ali \"Opusti\"!";
inline constexpr std::string_view MsgVnesitePodatke = "Vnesite vse potrebne podatke za izračun, ali pa pritisnite gumb \"Opusti\"!";
inline constexpr std::string_view MsgBrisanjeNiDovoljeno = "Brisanje ni dovoljeno!";
inline constexpr std::string_view QuestionIzbrisiNacrt = "Ali res želite izbrisati amortizacijski načrt?";
inline constexpr std::string_view QuestionShraniNacrt = "Želite shraniti izračun amortizacijskega načrta?";

// The loan in the current record of a Krediti data set (its edit buffer while edited).
Loan loanOf(const store::DataSet& krediti);

class LoanEditor {
public:
    LoanEditor(store::DataSet& krediti, const Clock& clock);

    // ShowInfo of the window.
    std::function<void(const std::string&)> showInfo;

    // Hooks the rules into the data set: TKreditiNewRecord, TKreditiBeforePost (no post while
    // the plan is outdated), TKreditiPostError, TKreditiBeforeDelete (the plan rows go with the
    // loan) and TKreditiCalcFields.
    void attach();

    store::DataSet& dataSet() const { return ds_; }
    bool editing() const;  // a loan is being edited or added
    // A loan carries changes not yet stored: an edited loan, or a new one the user typed into.
    bool modified() const;

    // The field rules. Each puts the current loan into edit first (false when another
    // workstation holds or changed it: the conflict handler of the data set has then spoken),
    // writes the value and marks the plan outdated.
    bool setZnesek(double v);
    bool setRObrMera(double v);
    bool setZacDatum(Date d);  // KonDatum follows
    // KonDatum follows; a Perioda whose months per instalment do not divide the new number of
    // months becomes 12 ("Mesečno").
    bool setDoba(int months);
    // A payment mode that does not fit the number of months gives "Mesečno" instead; the value
    // stored is read back with field("Perioda").
    bool setPerioda(int perioda);
    bool setVrstaIzracuna(bool annuity);
    // Currency and partner describe the loan without changing its plan: the plan stays valid.
    bool setValuta(const std::string& code);
    bool setPartner(std::optional<int> sifra);

    // ComputeAmortisationPlan on the loan as it is being edited: the checks (their message and
    // false), then the loan and its new plan in one transaction. A failed write keeps the edit
    // as it was and is thrown.
    bool compute();
    // Posts a pending edit (leaving the loan); false when refused because the plan is outdated,
    // or by a conflict.
    bool leave();
    void cancel();
    // A new loan with the defaults (after a pending edit is left).
    void append();
    // Deletes the current loan with its plan rows, in one transaction. False when nothing was
    // deleted (a conflict, or no loan).
    bool removeCurrent();

    // The sums of the plan computed last in this run.
    const PlanTotals& lastTotals() const { return totals_; }

private:
    bool beginEdit();
    void invalidate();

    store::DataSet& ds_;
    const Clock& clock_;
    PlanTotals totals_;
    bool touched_ = false;  // an input of the new or edited loan was changed
};

}  // namespace orv::loans
