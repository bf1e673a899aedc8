#include "records/Letters.h"

#include "core/Text.h"

namespace orv::records {

std::optional<std::string> letterBytes(store::Database& work, const std::string& reportName) {
    const auto q = work.query("SELECT ImeDopisa, Dopis FROM Dopisi");
    for (const auto& r : q.rows)
        if (toUpperAscii(r[0].asText()) == toUpperAscii(reportName)) {
            const auto blob = r[1].asBlob();
            return std::string(blob.begin(), blob.end());
        }
    return std::nullopt;
}

bool writeLetterBytes(store::Database& work, const std::string& name, const std::string& bytes) {
    const auto q = work.query("SELECT ImeDopisa FROM Dopisi");
    for (const auto& r : q.rows)
        if (toUpperAscii(r[0].asText()) == toUpperAscii(name)) {
            work.exec("UPDATE Dopisi SET Dopis = :d WHERE ImeDopisa = :n",
                      {{"d", store::Blob(bytes.begin(), bytes.end())}, {"n", r[0].asText()}});
            return true;
        }
    return false;
}

LetterHeader readLetterHeader(store::Database& work) {
    const auto q = work.query("SELECT Datum, DatumOd, DatumDo, NazivIzracuna, DniVLetu, Metoda, ObrMera, DelezR, StIzracuna FROM Izracun");
    LetterHeader h;
    if (q.rows.empty()) return h;
    const auto& r = q.rows[0];
    h.datum = r[0].asDate();
    h.datumOd = r[1].asDate();
    h.datumDo = r[2].asDate();
    h.nazivIzracuna = r[3].asText();
    if (auto v = r[4].optInt()) h.dniVLetu = static_cast<int>(*v);
    if (auto v = r[5].optInt()) h.metoda = static_cast<int>(*v);
    h.obrMera = r[6].optFloat();
    h.delezR = r[7].optFloat();
    h.stIzracuna = r[8].optInt();
    return h;
}

}  // namespace orv::records
