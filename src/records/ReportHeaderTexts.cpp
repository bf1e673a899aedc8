/*
 * Moves the printed texts between the store and plain structs: each reader runs one query, and the
 * two that fill a struct take the first row and keep the struct's defaults when there is none. The
 * functions hold no state between calls. Company data goes from readCompanyData through
 * companyBlock into one string, and the numbers listed by reusableNotes are what reusableText
 * looks up. HandEdits touches no database; it only turns its markers into field values for a later
 * post.
 */
#include "records/ReportHeaderTexts.h"

#include "core/Text.h"

namespace orv::records {

namespace {

// A column the result lacks and a result without rows both give an empty string, so a caller
// cannot tell either from a blank text.
std::string text(const store::QueryResult& q, const char* field) {
    const int i = q.column(field);
    return i < 0 || q.rows.empty() ? std::string() : q.rows[0][static_cast<size_t>(i)].asText();
}
bool flag(const store::QueryResult& q, const char* field) {
    const int i = q.column(field);
    return i >= 0 && !q.rows.empty() && q.rows[0][static_cast<size_t>(i)].asBool();
}

}  // namespace

HeaderTexts readHeaderTexts(store::Database& work) {
    const auto q = work.query(
        "SELECT PisiFirmo, Firma, PisiPartner, SifStranke, Naziv, Ulica, Kraj, Davcna, Racun, Email, PisiZgOpombo, ZgOpomba, "
        "PisiSpOpombo, SpOpomba, NazivIzracuna FROM Izracun");
    HeaderTexts h;
    if (q.rows.empty()) return h;
    h.pisiFirmo = flag(q, "PisiFirmo");
    h.firma = text(q, "Firma");
    h.pisiPartner = flag(q, "PisiPartner");
    // The index is used unchecked here, unlike in text and flag, so SifStranke has to stay in the
    // SELECT above.
    h.sifStranke = q.rows[0][static_cast<size_t>(q.column("SifStranke"))].asInt();
    h.naziv = text(q, "Naziv");
    h.ulica = text(q, "Ulica");
    h.kraj = text(q, "Kraj");
    h.davcna = text(q, "Davcna");
    h.racun = text(q, "Racun");
    h.email = text(q, "Email");
    h.pisiZgOpombo = flag(q, "PisiZgOpombo");
    h.zgOpomba = text(q, "ZgOpomba");
    h.pisiSpOpombo = flag(q, "PisiSpOpombo");
    h.spOpomba = text(q, "SpOpomba");
    h.nazivIzracuna = text(q, "NazivIzracuna");
    return h;
}


CompanyData readCompanyData(store::Database& work) {
    const auto q = work.query("SELECT NAZIV, NASLOV, KRAJ, Davcna, ZIRORAC FROM Config");
    CompanyData c;
    if (q.rows.empty()) return c;
    // The values are taken by position: the order of the SELECT list and of these assignments must
    // change together.
    const auto& r = q.rows[0];
    c.naziv = r[0].asText();
    c.naslov = r[1].asText();
    c.kraj = r[2].asText();
    c.davcna = r[3].asText();
    c.zirorac = r[4].asText();
    return c;
}

void writeCompanyData(store::Database& work, const CompanyData& c) {
    // There is no WHERE, so the values go into each record Config has; an empty Config gets no
    // record from this.
    work.exec("UPDATE Config SET NAZIV = :n, NASLOV = :a, KRAJ = :k, Davcna = :d, ZIRORAC = :z",
              {{"n", c.naziv}, {"a", c.naslov}, {"k", c.kraj}, {"d", c.davcna}, {"z", c.zirorac}});
}

std::string companyBlock(const CompanyData& c) {
    // With name A, address B, town C, tax number 123 and a blank account the result is
    // "A\rB\rC\r\rDavčna št. 123". Without a tax number the account line follows the town after a
    // single CR.
    std::string s = c.naziv + '\r' + c.naslov + '\r' + c.kraj;
    if (!trimmed(c.davcna).empty()) s += "\r\rDavčna št. " + c.davcna;
    if (!trimmed(c.zirorac).empty()) s += "\rTr.račun " + c.zirorac;
    return s;
}

std::vector<ReusableNote> reusableNotes(store::Database& work) {
    std::vector<ReusableNote> notes;
    for (const auto& r : work.query("SELECT PripisID, Opis FROM Pripisi ORDER BY PripisID").rows) notes.push_back({r[0].asInt(), r[1].asText()});
    return notes;
}

// A note that exists but has no text gives an empty string, which is not the same answer as
// nullopt.
std::optional<std::string> reusableText(store::Database& work, std::int64_t pripisId) {
    const auto q = work.query("SELECT Pripis FROM Pripisi WHERE PripisID = :id", {{"id", pripisId}});
    if (q.rows.empty()) return std::nullopt;
    return q.rows[0][0].asText();
}

// The markers stay set here; clear() is a separate call, so the list can be applied before they
// are dropped.
std::vector<std::pair<std::string, std::int64_t>> HandEdits::fieldsToZero() const {
    std::vector<std::pair<std::string, std::int64_t>> f;
    if (partner) f.emplace_back("SifStranke", 0);
    if (upperNote) f.emplace_back("SifZgOpom", 0);
    if (lowerNote) f.emplace_back("SifSpOpom", 0);
    return f;
}

}  // namespace orv::records
