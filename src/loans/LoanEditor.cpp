#include "loans/LoanEditor.h"

#include "loans/PlanStore.h"
#include "store/StoreError.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace orv::loans {

namespace {

using store::DataSetState;
using store::Value;

std::optional<int> optInt(const Value& v) { return v.isNull() ? std::nullopt : std::optional<int>(static_cast<int>(v.asInt())); }

// The loan's own values as being edited, to be put back when storing them failed.
struct Snapshot {
    bool inserting = false;
    std::optional<std::int64_t> stevilka;
    std::vector<std::pair<std::string, Value>> values;
};

Snapshot snapshotOf(const store::DataSet& ds) {
    Snapshot s;
    s.inserting = ds.state() == DataSetState::Insert;
    if (!s.inserting) s.stevilka = ds.field("Stevilka").optInt();
    for (const auto& f : ds.def().fields)
        if (!f.computed && f.type != store::FieldType::AutoInc) s.values.emplace_back(f.name, ds.field(f.name));
    return s;
}

}  // namespace

Loan loanOf(const store::DataSet& ds) {
    return loanOfFields([&](std::string_view name) { return ds.field(name); });
}

LoanEditor::LoanEditor(store::DataSet& krediti, const Clock& clock) : ds_(krediti), clock_(clock) {}

void LoanEditor::attach() {
    ds_.onNewRecord = [this](store::DataSet& ds) {
        const Date today = clock_.today();
        ds.setField("VrstaIzracuna", true);
        ds.setField("Znesek", 0.0);
        ds.setField("Valuta", std::string("EUR"));
        ds.setField("Doba", 1);
        ds.setField("RObrMera", 0.0);
        ds.setField("Perioda", PeriodaMesecno);
        ds.setField("ZacDatum", today);
        ds.setField("KonDatum", KonDatum(today, 1));
        ds.setField("Valid", false);
    };
    ds_.beforePost = [this](store::DataSet& ds) {
        const Value valid = ds.field("Valid");
        if (!valid.isNull() && !valid.asBool()) {
            if (showInfo) showInfo(std::string(MsgIzracunSpremenjen));
            throw store::AbortOperation{};
        }
    };
    ds_.onPostError = [this](store::DataSet& ds, const store::StoreError&, store::ErrorAction& action) {
        if (!ds.field("Valid").isNull()) return;  // reported as any database error
        if (showInfo) showInfo(std::string(MsgVnesitePodatke));
        action = store::ErrorAction::Abort;
    };
    ds_.beforeDelete = [](store::DataSet& ds) { deletePlanRows(ds.database(), static_cast<int>(ds.field("Stevilka").asInt())); };
    ds_.onCalcFields = KreditiCalcFields;
}

bool LoanEditor::editing() const { return ds_.state() == DataSetState::Edit || ds_.state() == DataSetState::Insert; }

bool LoanEditor::modified() const { return ds_.state() == DataSetState::Edit || (ds_.state() == DataSetState::Insert && touched_); }

bool LoanEditor::beginEdit() {
    if (!ds_.active()) return false;
    if (!editing()) {
        if (ds_.recNo() < 0) {  // no loan yet: typing starts one
            ds_.append();
        } else if (!ds_.edit()) {
            return false;
        }
    }
    touched_ = true;
    return true;
}

void LoanEditor::invalidate() { ds_.setField("Valid", false); }

bool LoanEditor::setZnesek(double v) {
    if (!beginEdit()) return false;
    ds_.setField("Znesek", v);
    invalidate();
    return true;
}

bool LoanEditor::setRObrMera(double v) {
    if (!beginEdit()) return false;
    ds_.setField("RObrMera", v);
    invalidate();
    return true;
}

bool LoanEditor::setZacDatum(Date d) {
    if (!beginEdit()) return false;
    ds_.setField("ZacDatum", d);
    ds_.setField("KonDatum", KonDatum(d, static_cast<int>(ds_.field("Doba").asInt())));
    invalidate();
    return true;
}

bool LoanEditor::setDoba(int months) {
    if (!beginEdit()) return false;
    ds_.setField("Doba", months);
    if (const auto start = ds_.field("ZacDatum").asDate()) ds_.setField("KonDatum", KonDatum(*start, months));
    if (const auto p = optInt(ds_.field("Perioda")); p && *p > 0 && months % MonthsPerInstalment(*p) != 0)
        ds_.setField("Perioda", PeriodaMesecno);
    invalidate();
    return true;
}

bool LoanEditor::setPerioda(int perioda) {
    if (!beginEdit()) return false;
    const auto doba = optInt(ds_.field("Doba"));
    if (perioda <= 0 || (doba && *doba % MonthsPerInstalment(perioda) != 0)) perioda = PeriodaMesecno;
    ds_.setField("Perioda", perioda);
    // a fitting mode changes the instalments as much as any other input: the plan is outdated too
    invalidate();
    return true;
}

bool LoanEditor::setVrstaIzracuna(bool annuity) {
    if (!beginEdit()) return false;
    ds_.setField("VrstaIzracuna", annuity);
    invalidate();
    return true;
}

bool LoanEditor::setValuta(const std::string& code) {
    if (!beginEdit()) return false;
    ds_.setField("Valuta", code);
    return true;
}

bool LoanEditor::setPartner(std::optional<int> sifra) {
    if (!beginEdit()) return false;
    ds_.setField("SifPart", Value(sifra));
    return true;
}

bool LoanEditor::compute() {
    if (!ds_.active()) return false;
    if (!editing() && ds_.recNo() < 0) {
        if (showInfo) showInfo(std::string(MsgZnesekNiVecjiOdNic));  // no loan at all: the first check refuses
        return false;
    }
    const Loan loan = loanOf(ds_);
    PlanOutcome outcome;
    try {
        outcome = ComputeAmortisationPlan(loan);
    } catch (const std::out_of_range& e) {  // the last due date after the year 9999
        if (showInfo) showInfo(e.what());
        return false;
    }
    if (!outcome.ok()) {
        if (showInfo) showInfo(*outcome.Refusal);
        return false;
    }
    // the builders put the loan into edit: another workstation holding it stops the computation
    if (!beginEdit()) return false;
    const Snapshot before = snapshotOf(ds_);
    ds_.setField("Obrok", outcome.Plan.Obrok);
    ds_.setField("KonDatum", KonDatum(loan.ZacDatum, loan.Doba));
    ds_.setField("Valid", true);
    auto& db = ds_.database();
    try {
        db.transaction([&] {
            if (!ds_.post()) throw store::AbortOperation{};
            const int stevilka = static_cast<int>(ds_.field("Stevilka").asInt());
            auto rows = outcome.Plan.Rows;
            for (auto& r : rows) r.StKredita = stevilka;
            replacePlanRows(db, stevilka, rows);
        });
    } catch (...) {
        // nothing was stored: the loan goes back to the values being edited
        ds_.refresh();
        if (before.inserting || !before.stevilka || !ds_.locate("Stevilka", Value(*before.stevilka))) ds_.append();
        else if (!ds_.edit()) throw;
        for (const auto& [name, value] : before.values) ds_.setField(name, value);
        try {
            throw;
        } catch (const store::AbortOperation&) {
            return false;
        }
    }
    totals_ = outcome.Plan.Totals;
    touched_ = false;
    return true;
}

bool LoanEditor::leave() {
    if (ds_.state() == DataSetState::Insert && !touched_) {  // a new loan nobody typed into is only dropped
        ds_.cancel();
        return true;
    }
    if (!editing()) return true;
    if (!ds_.post()) return false;
    touched_ = false;
    return true;
}

void LoanEditor::cancel() {
    ds_.cancel();
    touched_ = false;
}

void LoanEditor::append() {
    if (!leave()) return;
    ds_.append();
    touched_ = false;
}

bool LoanEditor::removeCurrent() {
    if (ds_.state() == DataSetState::Insert) {  // a loan not yet stored is only dropped
        ds_.cancel();
        return true;
    }
    if (ds_.recNo() < 0) return false;
    // the record lock first, outside the transaction: a conflict question never waits on it
    if (!ds_.edit()) return false;
    try {
        ds_.database().transaction([&] {
            if (!ds_.remove()) throw store::AbortOperation{};
        });
    } catch (const store::AbortOperation&) {
        return false;  // the plan rows deleted before it came back with the rollback
    }
    return true;
}

}  // namespace orv::loans
