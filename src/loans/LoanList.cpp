#include "loans/LoanList.h"

#include "loans/PlanStore.h"

#include <map>

namespace orv::loans {

std::vector<LoanListEntry> readLoanList(store::Database& shared) {
    std::map<std::int64_t, std::string> names;
    if (shared.tableExists("Partnerji"))
        for (const auto& r : shared.query("SELECT Sifra, KNaziv FROM Partnerji").rows) names[r[0].asInt()] = r[1].asText();
    std::map<std::int64_t, int> counts;
    for (const auto& r : shared.query("SELECT StKredita, COUNT(*) FROM Amnac GROUP BY StKredita").rows)
        counts[r[0].asInt()] = static_cast<int>(r[1].asInt());

    const auto q = shared.query("SELECT * FROM Krediti ORDER BY Stevilka");
    std::vector<LoanListEntry> list;
    list.reserve(q.rows.size());
    for (size_t i = 0; i < q.rows.size(); ++i) {
        LoanListEntry e;
        e.loan = loanFromRecord(q, i);
        if (e.loan.SifPart)
            if (auto it = names.find(*e.loan.SifPart); it != names.end()) e.partnerName = it->second;
        if (auto it = counts.find(e.loan.Stevilka); it != counts.end()) e.planRows = it->second;
        list.push_back(std::move(e));
    }
    return list;
}

}  // namespace orv::loans
