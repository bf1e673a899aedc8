// The loans as the loan grid lists them, in number order, each with its partner's short name and
// the number of its plan rows (the grid groups and sorts them).
#pragma once

#include "loans/Loan.h"
#include "store/Database.h"

#include <string>
#include <vector>

namespace orv::loans {

struct LoanListEntry {
    Loan loan;
    std::string partnerName;  // KNaziv of SifPart; empty without a partner or when it is gone
    int planRows = 0;
};

std::vector<LoanListEntry> readLoanList(store::Database& shared);

}  // namespace orv::loans
