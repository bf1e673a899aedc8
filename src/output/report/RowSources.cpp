#include "output/report/RowSources.h"

#include <cmath>

namespace orv::output {

namespace {

RowSource fromQuery(store::QueryResult q) {
    RowSource s;
    s.fields = std::move(q.columns);
    s.rows = std::move(q.rows);
    s.marked.assign(s.rows.size(), false);
    return s;
}

// The rows the result grid colours.
bool markedRow(const std::string& kind, double change) { return change != 0.0 || kind == "EUR" || kind == "FAR" || kind == "STP"; }

}  // namespace

RowSource obracunRowSource(const std::vector<engines::ObracunRow>& rows) {
    RowSource s;
    s.fields = {"O_SIFRA", "O_OD", "O_DO", "O_DNI", "O_VR", "O_MR", "O_GLAVNICA", "O_REVAL", "O_OSNOVA", "O_REAL", "IND", "O_Saldo", "O_Placila", "Opomba"};
    s.rows.reserve(rows.size());
    for (const auto& r : rows) {
        s.rows.push_back({r.O_SIFRA, r.O_OD, r.O_DO, r.O_DNI, r.O_VR ? store::Value(*r.O_VR) : store::Value(), r.O_MR, r.O_GLAVNICA, r.O_REVAL,
                          r.O_OSNOVA, r.O_REAL, r.IND, r.O_Saldo, r.O_Placila, r.Opomba ? store::Value(*r.Opomba) : store::Value()});
        s.marked.push_back(markedRow(r.IND, r.O_Placila));
    }
    return s;
}

RowSource amnacRowSource(store::Database& shared, std::int64_t loanNumber) {
    return fromQuery(shared.query(
        "Select StKredita, StPlacila, Obrok, Rudivud, Razdolznina, Ostanek, DatValute From Amnac Where Amnac.StKredita = :PStevilka "
        "Order By StPlacila",
        {{"PStevilka", loanNumber}}));
}

}  // namespace orv::output
