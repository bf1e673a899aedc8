#include "loans/PlanStore.h"

#include "store/StoreError.h"

namespace orv::loans {

Loan loanOfFields(const std::function<store::Value(std::string_view)>& field) {
    Loan l;
    l.Stevilka = static_cast<int>(field("Stevilka").asInt());
    if (const auto v = field("VrstaIzracuna"); !v.isNull()) l.VrstaIzracuna = v.asBool();
    l.Doba = static_cast<int>(field("Doba").asInt());
    l.RObrMera = field("RObrMera").asFloat();
    if (const auto p = field("Perioda").optInt()) l.Perioda = static_cast<int>(*p);
    if (const auto p = field("SifPart").optInt()) l.SifPart = static_cast<int>(*p);
    l.Obrok = field("Obrok").asFloat();
    l.NomObrMera = field("NomObrMera").optFloat();
    if (const auto d = field("ZacDatum").asDate()) l.ZacDatum = *d;
    l.KonDatum = field("KonDatum").asDate();
    l.Znesek = field("Znesek").asFloat();
    l.Valuta = field("Valuta").asText();
    l.Valid = field("Valid").asBool();
    return l;
}

Loan loanFromRecord(const store::QueryResult& r, size_t row) {
    return loanOfFields([&](std::string_view name) { return r.at(row, name); });
}

std::optional<Loan> readLoan(store::Database& shared, int stevilka) {
    const auto r = shared.query("SELECT * FROM Krediti WHERE Stevilka = :n", {{"n", stevilka}});
    if (r.rows.empty()) return std::nullopt;
    return loanFromRecord(r, 0);
}

void replacePlanRows(store::Database& shared, int stevilka, const std::vector<AmnacRow>& plan) {
    std::vector<std::vector<store::Value>> rows;
    rows.reserve(plan.size());
    for (const auto& row : plan)
        rows.push_back({stevilka, row.StPlacila, row.DatValute, store::Value(row.Obrok), store::Value(row.Rudivud),
                        store::Value(row.Razdolznina), store::Value(row.Ostanek)});
    shared.transaction([&] {
        deletePlanRows(shared, stevilka);
        shared.insertRows("Amnac", {"StKredita", "StPlacila", "DatValute", "Obrok", "Rudivud", "Razdolznina", "Ostanek"}, rows);
    });
}

void deletePlanRows(store::Database& shared, int stevilka) {
    shared.exec("Delete From Amnac Where Amnac.StKredita = :PStevilka", {{"PStevilka", stevilka}});
}

PlanOutcome storePlan(store::Database& shared, int stevilka) {
    const auto loan = readLoan(shared, stevilka);
    if (!loan)
        throw store::StoreError(store::ErrorCode::RecordChanged, "Posojilo številka " + std::to_string(stevilka) + " ne obstaja več.", "Krediti");
    PlanOutcome outcome = ComputeAmortisationPlan(*loan);
    if (!outcome.ok()) return outcome;

    shared.transaction([&] {
        replacePlanRows(shared, stevilka, outcome.Plan.Rows);
        // a yes/no field takes a parameter: a server does not take 1 for "yes"
        shared.exec("UPDATE Krediti SET Obrok = :o, Valid = :v, KonDatum = :k WHERE Stevilka = :n",
                    {{"o", outcome.Plan.Obrok}, {"v", true}, {"k", KonDatum(loan->ZacDatum, loan->Doba)}, {"n", stevilka}});
    });
    return outcome;
}

void deleteLoan(store::Database& shared, int stevilka) {
    shared.transaction([&] {
        shared.exec("Delete From Amnac Where Amnac.StKredita = :n; Delete From Krediti Where Stevilka = :n", {{"n", stevilka}});
    });
}

void KreditiCalcFields(const store::TableDef& def, std::vector<store::Value>& values) {
    const auto vrsta = values[static_cast<size_t>(def.fieldIndex("VrstaIzracuna"))];
    values[static_cast<size_t>(def.fieldIndex("CalcVrstaIzracuna"))] =
        CalcVrstaIzracuna(vrsta.isNull() ? std::nullopt : std::optional<bool>(vrsta.asBool()));
}

std::vector<AmnacRow> readPlan(store::Database& shared, int stevilka) {
    const auto q = shared.query(
        "Select StKredita, StPlacila, DatValute, Obrok, Rudivud, Razdolznina, Ostanek From Amnac Where Amnac.StKredita = :PStevilka "
        "Order By StPlacila",
        {{"PStevilka", stevilka}});
    auto optional = [](const store::Value& v) { return v.isNull() ? std::nullopt : std::optional<double>(v.asFloat()); };
    std::vector<AmnacRow> rows;
    rows.reserve(q.rows.size());
    for (const auto& v : q.rows) {
        AmnacRow r;
        r.StKredita = static_cast<int>(v[0].asInt());
        r.StPlacila = static_cast<int>(v[1].asInt());
        r.DatValute = v[2].asDate().value_or(Date{});
        r.Obrok = optional(v[3]);
        r.Rudivud = optional(v[4]);
        r.Razdolznina = optional(v[5]);
        r.Ostanek = optional(v[6]);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace orv::loans
