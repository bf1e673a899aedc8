#include "output/report/RowSources.h"

#include "engines/Rows.h"

namespace orv::output {

RowSource obracunRowSource(const std::vector<engines::ObracunRow>& rows) {
    RowSource s;
    s.fields = {"O_SIFRA", "O_OD", "O_DO", "O_DNI", "O_VR", "O_MR", "O_GLAVNICA", "O_REVAL", "O_OSNOVA", "O_REAL", "IND", "O_Saldo", "O_Placila", "Opomba", "Valuta"};
    s.rows.reserve(rows.size());
    for (const auto& r : rows) {
        s.rows.push_back({r.O_SIFRA, r.O_OD, r.O_DO, r.O_DNI, r.O_VR ? store::Value(*r.O_VR) : store::Value(), r.O_MR, r.O_GLAVNICA, r.O_REVAL,
                          r.O_OSNOVA, r.O_REAL, r.IND, r.O_Saldo, r.O_Placila, r.Opomba ? store::Value(*r.Opomba) : store::Value(),
                          std::string(r.currency.view())});
        s.marked.push_back(engines::changedRow(r.IND, r.O_Placila));
    }
    return s;
}

RowSource amnacRowSource(const std::vector<loans::AmnacRow>& rows) {
    auto number = [](const std::optional<double>& v) { return v ? store::Value(*v) : store::Value(); };
    RowSource s;
    s.fields = {"StKredita", "StPlacila", "Obrok", "Rudivud", "Razdolznina", "Ostanek", "DatValute"};
    s.rows.reserve(rows.size());
    for (const auto& r : rows)
        s.rows.push_back({r.StKredita, r.StPlacila, number(r.Obrok), number(r.Rudivud), number(r.Razdolznina), number(r.Ostanek), r.DatValute});
    s.marked.assign(s.rows.size(), false);
    return s;
}

}  // namespace orv::output
