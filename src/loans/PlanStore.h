// Loans and their plans in the shared database: a plan is replaced as a whole, together
// with the loan's instalment and validity, or not at all.
#pragma once

#include "loans/AmortisationPlan.h"
#include "loans/Loan.h"
#include "store/Database.h"

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace orv::loans {

// A loan from its Krediti fields, whatever holds them (a query's row, a data set's record).
Loan loanOfFields(const std::function<store::Value(std::string_view)>& field);
Loan loanFromRecord(const store::QueryResult& r, size_t row);
std::optional<Loan> readLoan(store::Database& shared, int stevilka);

// Computes the plan of the stored loan and, when its checks pass, in one transaction deletes
// the loan's old Amnac rows, writes the new ones and sets Obrok, Valid and KonDatum of the loan.
// Nothing is written when a check refuses (the outcome carries the message) or when any write
// fails (the error is thrown and the old plan stays).
PlanOutcome storePlan(store::Database& shared, int stevilka);

// The loan's old plan rows replaced by these, in one transaction.
void replacePlanRows(store::Database& shared, int stevilka, const std::vector<AmnacRow>& rows);
void deletePlanRows(store::Database& shared, int stevilka);

// The plan rows of a loan (Amnac) by instalment number, the opening row first.
std::vector<AmnacRow> readPlan(store::Database& shared, int stevilka);

// Deletes the loan and its plan rows together.
void deleteLoan(store::Database& shared, int stevilka);

// Fills the computed CalcVrstaIzracuna of Krediti rows read through a DataSet.
void KreditiCalcFields(const store::TableDef& def, std::vector<store::Value>& values);

}  // namespace orv::loans
