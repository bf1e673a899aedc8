#include "calc/WorkingHeader.h"

namespace orv::calc {

HeaderNames readHeaderNames(store::Database& work) {
    const auto h = work.query("SELECT Naziv, NazivIzracuna FROM Izracun");
    if (h.rows.empty()) return {};
    return {h.rows[0][0].asText(), h.rows[0][1].asText()};
}

std::optional<int> headerPartner(store::Database& work) {
    const auto h = work.query("SELECT SifStranke FROM Izracun");
    if (h.rows.empty() || h.rows[0][0].isNull()) return std::nullopt;
    return static_cast<int>(h.rows[0][0].asInt());
}

bool hasResultRows(store::Database& work) { return work.scalarInt("SELECT COUNT(*) FROM OBRACUN") > 0; }

std::vector<engines::ObracunRow> readObracunRows(store::Database& work) {
    const auto q = work.query(
        "SELECT O_SIFRA, O_OD, O_DO, O_DNI, O_VR, O_MR, O_GLAVNICA, O_REVAL, O_OSNOVA, O_REAL, IND, O_Saldo, O_Placila, Opomba "
        "FROM OBRACUN ORDER BY O_OD, O_POZ");
    std::vector<engines::ObracunRow> rows;
    rows.reserve(q.rows.size());
    for (const auto& v : q.rows) {
        engines::ObracunRow r;
        r.O_SIFRA = static_cast<int>(v[0].asInt());
        r.O_OD = v[1].asDate().value_or(Date{});
        r.O_DO = v[2].asDate().value_or(Date{});
        r.O_DNI = v[3].asFloat();
        if (!v[4].isNull()) r.O_VR = v[4].asFloat();
        r.O_MR = v[5].asFloat();
        r.O_GLAVNICA = v[6].asFloat();
        r.O_REVAL = v[7].asFloat();
        r.O_OSNOVA = v[8].asFloat();
        r.O_REAL = v[9].asFloat();
        r.IND = v[10].asText();
        r.O_Saldo = v[11].asFloat();
        r.O_Placila = v[12].asFloat();
        if (!v[13].isNull()) r.Opomba = v[13].asText();
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace orv::calc
