/*
 * Carries a calculation between an interest tab, the one working header and the shared tables.
 * Saving maps the inputs to header fields, posts them to the working header, then copies that
 * header and the tab's debt changes into the shared database under a new number. Loading goes the
 * other way: the saved record is turned into inputs first, then written over the header, and the
 * debt changes replace the tab's local list. Both directions pair the header fields by position,
 * so the layouts of Izracun and Izracuni must stay in step. The list readers at the end take rows
 * from the shared database and sort them in memory.
 */
#include "records/SavedCalculations.h"

#include "core/Constants.h"
#include "core/Text.h"
#include "engines/InputChecks.h"
#include "engines/Types.h"
#include "store/DataSet.h"
#include "store/StoreError.h"

#include <algorithm>
#include <cctype>

namespace orv::records {

namespace {

using store::Value;

// Saving and loading both pick the local list here, so a tab's changes return to the table they
// were read from.
const char* listTable(CalcTab tab) { return tab == CalcTab::Zam ? "PlaciloZam" : "PlaciloPog"; }

// The partner fields of the header and where they come from in Partnerji.
const std::pair<const char*, const char*> PartnerFields[] = {
    {"Naziv", "KNaziv"}, {"Oseba", "Oseba"}, {"Ulica", "Ulica"}, {"Kraj", "Kraj"},     {"Drzava", "Drzava"},
    {"Tel", "Tel"},      {"Fax", "Fax"},     {"Email", "Email"}, {"Davcna", "Davcna"}, {"Racun", "Racun"},
};

// The one working header, ready for changes: appended when the table has none yet (the first
// edit of the empty table creates it).
void openHeaderForEdit(store::DataSet& header) {
    // The data set is left in edit or append state and the caller has to post; until then the
    // header fields are only pending.
    header.open();
    if (header.isEmpty()) {
        header.append();
    } else {
        header.first();
        header.edit();
    }
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string lowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The exception leaves the caller at once, so code after a call can rely on the record having been
// found.
[[noreturn]] void gone(std::int64_t number) {
    throw store::StoreError(store::ErrorCode::RecordChanged,
                            "Shranjeni izračun " + std::to_string(number) + " je bil medtem izbrisan.", "Izracuni");
}

}  // namespace

// Works on its arguments alone and writes nothing. saveCalculation calls it before it opens the
// header, so an input refused here leaves the header as it was.
CalculationFields fieldsToSave(const TabInputs& in, Date today) {
    CalculationFields f;
    f.datum = today;
    f.datumOd = in.dateFrom;
    f.datumDo = in.dateTo;
    f.metoda = in.method;
    f.znesek = in.amount;
    f.placila = in.withDebtChanges;
    f.nazivIzracuna = in.title;
    // Default interest stops here, so obrMera, pogReval, dniVLetu and delezR keep 0 and overwrite
    // what an earlier contractual calculation left in the header.
    if (in.tab == CalcTab::Zam) {
        f.pogValuta = in.currency;
        f.zomTom = in.zomTom;
        f.zadnjiDan = in.zomTomLastDay;
        return f;
    }
    f.obrMera = in.rate;
    f.pogReval = in.revalKind;
    const auto days = engines::DayCount::fromText(in.daysInYear);
    // an unreadable day count is refused, not stored as the actual days
    if (!days) throw std::invalid_argument("Število dni v letu \"" + in.daysInYear + "\" ni pravilno (Dejansko, 360, 365 ali 366).");
    f.dniVLetu = days->days();
    // Without revaluation the share is 100 whatever the box holds. In the currency choice below, a
    // start date equal to LastSitDay still gives "SIT", as does a missing one; the day after gives
    // "EUR".
    f.delezR = in.revalued ? engines::ShareRFromInput(in.shareR) : 100;
    // With revaluation the currency follows the start date, whatever the box shows: the
    // revaluation tables are in tolars up to the changeover.
    if (in.revalued) f.pogValuta = in.dateFrom && *in.dateFrom > LastSitDay ? "EUR" : "SIT";
    else f.pogValuta = in.currency;
    return f;
}

// The order is that of the table definition. loadCalculation depends on it, because it reads the
// resulting columns by index and not by name.
std::string headerFieldList(const store::Database& db, const char* table) {
    std::string list;
    for (const auto& field : db.def(table).fields) {
        if (!list.empty()) list += ", ";
        list += field.name;
    }
    return list;
}

// Throws std::invalid_argument when a contractual calculation holds a day count that DayCount does
// not accept. It changes no table, so it can run before anything is overwritten.
LoadedCalculation inputsFromSaved(const store::QueryResult& header, size_t row) {
    auto at = [&](const char* name) -> const Value& { return header.at(row, name); };
    LoadedCalculation out;
    out.number = at("StIzracuna").asInt();
    out.kind = static_cast<int>(at("VrstaIzracuna").asInt(1));
    TabInputs& in = out.inputs;
    // The kind carries two facts: 1 and 2 belong to the default tab, 3 and 4 to the contractual
    // one, and the even ones are revalued. Kind 4 therefore gives Pog with revalued true, kind 1
    // gives Zam with revalued false.
    in.tab = out.kind >= 3 ? CalcTab::Pog : CalcTab::Zam;
    in.revalued = out.kind == 2 || out.kind == 4;
    in.dateFrom = at("DatumOd").asDate();
    in.dateTo = at("DatumDo").asDate();
    in.method = static_cast<int>(at("Metoda").asInt());
    in.amount = at("Znesek").asFloat();
    in.withDebtChanges = at("Placila").asBool();
    in.title = at("NazivIzracuna").asText();
    in.currency = at("PogValuta").asText();
    if (in.currency.empty()) in.currency = "SIT";
    if (in.tab == CalcTab::Zam) {
        in.zomTom = at("ZOM_TOM").asBool();
        in.zomTomLastDay = at("ZadnjiDan").asBool();
        // Default interest has no such inputs, so they get the same values as a fresh TabInputs.
        // Stored leftovers thus cannot make two default-interest inputs compare unequal.
        in.revalKind = 2;
        in.daysInYear = "Dejansko";
        in.shareR = 100.0;
        return out;
    }
    in.rate = at("ObrMera").asFloat();
    in.revalKind = static_cast<int>(at("PogReval").asInt(2));
    const auto days = engines::DayCount::of(static_cast<long>(at("DniVLetu").asInt(0)));
    if (!days)
        throw std::invalid_argument("Shranjeni izračun " + std::to_string(out.number) + " ima neveljavno število dni v letu (" +
                                    at("DniVLetu").asText() + ").");
    in.daysInYear = days->text();
    // Only kind 3 turns a stored 0 into 100; a revalued kind 4 keeps 0 as its share.
    const std::int64_t share = at("DelezR").asInt(0);
    in.shareR = static_cast<double>(share == 0 && out.kind == 3 ? 100 : share);
    return out;
}

// The order matters: result check, input check, working header, local list, and the shared
// transaction last. The header is posted before the shared write, so if that write fails the
// working header still holds the new calculation fields.
std::optional<std::int64_t> saveCalculation(store::Database& work, store::Database& shared, const TabInputs& in, Date today) {
    // The kind is the code the engine wrote into its rows; the engines leave the first row current.
    const auto first = work.query("SELECT O_SIFRA FROM OBRACUN ORDER BY O_OD, O_POZ");
    // Without a result row there is no kind to store, so this returns before the header is opened.
    if (first.rows.empty()) return std::nullopt;
    const CalculationFields f = fieldsToSave(in, today);

    store::DataSet header(work, "Izracun");
    openHeaderForEdit(header);
    header.setField("Datum", f.datum);
    header.setField("DatumOd", Value(f.datumOd));
    header.setField("DatumDo", Value(f.datumDo));
    header.setField("Metoda", f.metoda);
    header.setField("Znesek", f.znesek);
    header.setField("Placila", f.placila);
    header.setField("NazivIzracuna", f.nazivIzracuna);
    header.setField("ObrMera", f.obrMera);
    header.setField("PogReval", f.pogReval);
    header.setField("DniVLetu", f.dniVLetu);
    header.setField("DelezR", f.delezR);
    header.setField("PogValuta", f.pogValuta);
    header.setField("ZOM_TOM", f.zomTom);
    header.setField("ZadnjiDan", f.zadnjiDan);
    header.setField("VrstaIzracuna", first.rows.front().front());
    header.setField("PrviDan", f.prviDan);
    header.setField("Zaokrozi", f.zaokrozi);
    header.post();
    // The copy below reads the current record, so the cursor is put back on the header after the
    // post.
    header.first();

    // Position by position: the two layouts are kept identical in order and type.
    const store::TableDef& saved = shared.def("Izracuni");
    std::vector<std::pair<std::string, Value>> copy;
    // Index 0 is the number, which the insert assigns, so copying starts at 1. Each pair takes its
    // name from Izracuni and its value from the Izracun field at the same index.
    for (size_t i = 1; i < saved.fields.size(); ++i) copy.emplace_back(saved.fields[i].name, header.field(header.def().fields[i].name));
    header.close();

    std::vector<std::vector<Value>> changes;
    if (f.placila) {
        store::DataSet list(work, listTable(in.tab));  // its browse order: by date, then as entered
        list.open();
        const store::TableDef& ld = list.def();
        // The columns are looked up by name once, so this part does not depend on the field order
        // of the local list.
        const int cols[] = {ld.fieldIndex("Datum"), ld.fieldIndex("Znesek"), ld.fieldIndex("Dolg"), ld.fieldIndex("Valuta"),
                            ld.fieldIndex("Opomba")};
        changes.reserve(static_cast<size_t>(list.recordCount()));
        // The first value of each row stays an empty placeholder until the new record's number is
        // known.
        for (int r = 0; r < list.recordCount(); ++r) {
            // An amount left empty counts as 0, as in the calculation.
            changes.push_back({Value(), list.valueAt(r, cols[0]), list.valueAt(r, cols[1]).asFloat(), list.valueAt(r, cols[2]).asFloat(),
                               list.valueAt(r, cols[3]), list.valueAt(r, cols[4])});
        }
    }

    std::int64_t number = 0;
    shared.transaction([&] {
        // The number exists only after this insert, so the waiting rows receive it inside the same
        // transaction, before they are inserted.
        number = shared.insert("Izracuni", copy);
        for (auto& row : changes) row[0] = number;
        if (!changes.empty()) shared.insertRows("Placila", {"StIzracuna", "Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, changes);
    });
    return number;
}

LoadedCalculation loadCalculation(store::Database& work, store::Database& shared, std::int64_t number) {
    const auto saved = shared.query("SELECT " + headerFieldList(shared, "Izracuni") + " FROM Izracuni WHERE StIzracuna = :N", {{"N", number}});
    if (saved.rows.empty()) gone(number);
    // The conversion comes before the header is opened: a record with an invalid day count throws
    // here while the header and the local list are still untouched.
    const LoadedCalculation out = inputsFromSaved(saved);
    const std::vector<Value>& src = saved.rows.front();

    store::DataSet header(work, "Izracun");
    openHeaderForEdit(header);
    // Field i of Izracun takes column i of the saved record, which works because the SELECT listed
    // Izracuni in layout order.
    const store::TableDef& hd = header.def();
    // The company block printed with a calculation is this workstation's current choice.
    for (size_t i = 0; i < hd.fields.size(); ++i)
        if (!equalsNoCase(hd.fields[i].name, "PisiFirmo")) header.setField(hd.fields[i].name, src[i]);
    // This is the number just copied from the saved record. When it is null, or the partner no
    // longer exists, the name and address saved with the calculation stay in the header.
    const Value partner = header.field("SifStranke");
    if (!partner.isNull()) {
        const auto p = shared.query("SELECT KNaziv, Oseba, Ulica, Kraj, Drzava, Tel, Fax, Email, Davcna, Racun FROM Partnerji WHERE Sifra = :S",
                                    {{"S", partner}});
        if (!p.rows.empty())
            for (const auto& [field, source] : PartnerFields) header.setField(field, p.at(0, source));
    }
    header.post();
    header.close();

    // When the calculation was saved without debt changes, the tab's local list is left as it is.
    if (out.inputs.withDebtChanges) {
        const char* table = listTable(out.inputs.tab);
        // The rows are read before the local delete, so a failed read leaves the old list in
        // place. The five columns must keep the order of the field list given to insertRows.
        const auto rows = shared.query(
            "Select Placila.Datum As Datum,Placila.Znesek As Znesek,Dolg,Valuta,Opomba "
            "From Placila "
            "Where Placila.StIzracuna = :PStevilka",
            {{"PStevilka", number}});
        // The old list goes only when the new one is written.
        work.transaction([&] {
            work.exec(std::string("Delete From ") + table);
            work.insertRows(table, {"Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, rows.rows);
        });
    }
    return out;
}

void ClearDebtChanges(store::Database& work, CalcTab tab) {
    work.exec(tab == CalcTab::Zam ? "Delete From PlaciloZam " : "Delete From PlaciloPog ");
}

// Uses the same field list as loadCalculation, so the fields refreshed from a partner are the ones
// blanked here.
void blankHeaderPartner(store::Database& work) {
    store::DataSet header(work, "Izracun");
    openHeaderForEdit(header);
    header.setField("SifStranke", 0);
    for (const auto& [field, source] : PartnerFields) header.setField(field, " ");
    header.post();
}

void deleteSavedCalculation(store::Database& shared, std::int64_t number) {
    shared.transaction([&] {
        // The count runs inside the transaction together with the deletes, and the exception from
        // gone leaves the transaction before either delete has run.
        if (shared.scalarInt("SELECT count(*) FROM Izracuni WHERE StIzracuna = :P", {{"P", number}}) == 0) gone(number);
        shared.exec("Delete From Placila Where Placila.StIzracuna = :PStevilka", {{"PStevilka", number}});
        shared.exec("Delete From Izracuni Where StIzracuna = :PStevilka", {{"PStevilka", number}});
    });
}

// Sorts small pairs of key and position instead of the entries, so each name is lowered once and
// each entry is moved once at the end.
std::vector<SavedEntry> readSavedList(store::Database& shared) {
    const auto q = shared.query("SELECT StIzracuna, SifStranke, Naziv, NazivIzracuna, Datum, DatumOd, DatumDo, Znesek, PogValuta FROM Izracuni");
    std::vector<SavedEntry> list;
    list.reserve(q.rows.size());
    for (const auto& r : q.rows) {
        SavedEntry e;
        e.number = r[0].asInt();
        e.partner = r[1].optInt();
        e.partnerName = r[2].asText();
        e.title = r[3].asText();
        e.saved = r[4].asDate();
        e.from = r[5].asDate();
        e.to = r[6].asDate();
        e.amount = r[7].optFloat();
        e.currency = r[8].asText();
        list.push_back(std::move(e));
    }
    // The order of the index Naziv (letter case ignored), then by number.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(lowerAscii(list[i].partnerName), i);
    // The number decides between equal keys: "Ana" with number 7 and "ANA" with number 3 both have
    // the key "ana", so 3 comes first.
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return list[a.second].number < list[b.second].number;
    });
    std::vector<SavedEntry> sorted;
    sorted.reserve(list.size());
    // Each position occurs once among the keys, so no entry is moved from twice.
    for (const auto& k : keys) sorted.push_back(std::move(list[k.second]));
    return sorted;
}

std::vector<SavedDebtChange> readSavedDebtChanges(store::Database& shared, std::int64_t number) {
    const auto q = shared.query("SELECT StIzracuna, Datum, Znesek, Dolg, Valuta, Opomba FROM Placila WHERE StIzracuna = :P", {{"P", number}});
    std::vector<SavedDebtChange> rows;
    rows.reserve(q.rows.size());
    for (const auto& r : q.rows) rows.push_back({r[0].asInt(), r[1].asDate(), r[2].asFloat(), r[3].asFloat(), r[4].asText(), r[5].asText()});
    // A row without a date sorts before the dated ones, because an empty optional compares less
    // than one with a value. The stable sort keeps rows of equal date in the order the query gave
    // them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    return rows;
}

}  // namespace orv::records
