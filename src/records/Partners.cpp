#include "records/Partners.h"

namespace orv::records {

namespace {

// Header field ← partner field, the same ten everywhere a partner is copied.
constexpr std::pair<const char*, const char*> HeaderCopy[] = {
    {"Naziv", "KNaziv"}, {"Oseba", "Oseba"}, {"Ulica", "Ulica"}, {"Kraj", "Kraj"},     {"Drzava", "Drzava"},
    {"Tel", "Tel"},      {"Fax", "Fax"},     {"Email", "Email"}, {"Davcna", "Davcna"}, {"Racun", "Racun"},
};

}  // namespace

void TPartnerNewRecord(store::DataSet& partners) { partners.setField("KNaziv", std::string(" ")); }

std::vector<std::vector<store::Value>> partnerRows(store::Database& shared, const std::vector<std::string>& fields) {
    std::string sql = "SELECT Sifra";
    for (const auto& f : fields) sql += ", " + f;  // names of the schema, never outside input
    return shared.query(sql + " FROM Partnerji ORDER BY Sifra").rows;
}

bool partnerInUse(store::Database& shared, std::int64_t sifra) {
    const store::Params p{{"s", store::Value(sifra)}};
    if (shared.tableExists("Izracuni") && !shared.query("SELECT StIzracuna FROM Izracuni WHERE SifStranke = :s LIMIT 1", p).rows.empty())
        return true;
    return shared.tableExists("Krediti") && !shared.query("SELECT Stevilka FROM Krediti WHERE SifPart = :s LIMIT 1", p).rows.empty();
}

std::optional<std::vector<std::pair<std::string, store::Value>>> partnerHeaderFields(store::Database& shared, std::int64_t sifra) {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < std::size(HeaderCopy); ++i) sql += std::string(i ? ", " : "") + HeaderCopy[i].second;
    sql += " FROM Partnerji WHERE Sifra = :s";
    const auto r = shared.query(sql, {{"s", store::Value(sifra)}});
    if (r.rows.empty()) return std::nullopt;
    std::vector<std::pair<std::string, store::Value>> out;
    for (size_t i = 0; i < std::size(HeaderCopy); ++i) out.emplace_back(HeaderCopy[i].first, r.rows[0][i]);
    return out;
}

bool choosePartnerForHeader(store::Database& work, store::Database& shared, std::optional<std::int64_t> sifra) {
    std::vector<std::pair<std::string, store::Value>> values{{"SifStranke", store::Value(sifra)}};
    std::optional<std::vector<std::pair<std::string, store::Value>>> copied;
    if (sifra) copied = partnerHeaderFields(shared, *sifra);
    if (copied) values.insert(values.end(), copied->begin(), copied->end());
    work.transaction([&] {
        store::DataSet header(work, "Izracun");
        header.open();
        if (header.isEmpty()) {
            work.insert("Izracun", values);
            return;
        }
        work.update("Izracun", *header.key(), values);
    });
    return copied.has_value();
}

}  // namespace orv::records
