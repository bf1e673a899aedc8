/*
 * Declares the tables, fields and indexes of the three kinds of database as constant data and
 * answers lookups on it. buildTables() assembles the list once, on the first call of allTables();
 * findTable() and tablesOf() hand out pointers into that list, which stay valid because it is not
 * changed afterwards. Field order is the column order that verification and repair compare by
 * position, so moving or adding a field changes what counts as a sound file. Indexes come from two
 * places: a table's own definition and the separate list in sharedIndexes().
 */
#include "store/Schema.h"

#include "core/Text.h"

namespace orv::store {
namespace {

using T = FieldType;
const char* const kDate = "dd/mm/yyyy";
const char* const kMoney = ",0.00";

// FieldDef is filled by position and its order differs from these parameters, with required before
// label. A member added in the middle of FieldDef has to be added here and in req() too; the last
// false is computed.
FieldDef f(std::string name, FieldType type, int width = 0, std::string label = {}, std::string format = {}, bool required = false) {
    return FieldDef{std::move(name), type, width, required, std::move(label), std::move(format), false};
}
FieldDef req(std::string name, FieldType type, int width = 0, std::string format = {}) {
    return FieldDef{std::move(name), type, width, true, {}, std::move(format), false};
}

// Izracun (working) and Izracuni (shared) share every field but the first.
std::vector<FieldDef> calculationHeaderFields(bool saved) {
    // saved turns the first field from a plain integer into an automatic number and adds display
    // formats and labels. The one name that differs, PisiSPOpombo against PisiSpOpombo, does so
    // only in letter case, which field() ignores, so one lookup serves both tables.
    std::vector<FieldDef> v{
        f("StIzracuna", saved ? T::AutoInc : T::Integer),
        f("SifStranke", T::Integer),
        f("Datum", T::Date, 0, {}, saved ? kDate : ""),
        f("Naziv", T::Text, 256),
        f("Oseba", T::Text, 100),
        f("Ulica", T::Text, 100),
        f("Kraj", T::Text, 100),
        f("Drzava", T::Text, 100),
        f("Tel", T::Text, 25),
        f("Fax", T::Text, 25),
        f("Email", T::Text, 100),
        f("Davcna", T::Text, 10),
        f("Racun", T::Text, 25),
        f("SifZgOpom", T::Integer),
        f("ZgOpomba", T::Memo),
        f("SifSpOpom", T::Integer),
        f("SpOpomba", T::Memo),
        f("Firma", T::Memo),
        f("PisiFirmo", T::Boolean),
        f("PisiPartner", T::Boolean),
        f("PisiZgOpombo", T::Boolean),
        f(saved ? "PisiSPOpombo" : "PisiSpOpombo", T::Boolean),
        f("DatumOd", T::Date, 0, saved ? "Od" : "", saved ? kDate : ""),
        f("DatumDo", T::Date, 0, saved ? "Do" : "", saved ? kDate : ""),
        f("Znesek", T::Float, 0, {}, saved ? kMoney : ""),
        f("Placila", T::Boolean),
        f("VrstaIzracuna", T::Integer),
        f("Metoda", T::Integer),
        f("NazivIzracuna", T::Text, 256, saved ? "Naziv izračuna" : ""),
        f("PogReval", T::Integer),
        f("PrviDan", T::Boolean),
        f("ZadnjiDan", T::Boolean),
        f("ObrMera", T::Float),
        f("DniVLetu", T::Integer),
        f("DelezR", T::Integer),
        f("Zaokrozi", T::Boolean),
        f("PogValuta", T::Text, 3),
        f("ZOM_TOM", T::Boolean),
    };
    return v;
}

// zam changes only the display formats. The columns are the same in both tables that use it, so a
// change here alters the layout of both.
std::vector<FieldDef> debtChangeFields(bool zam) {
    return {
        f("Datum", T::Date, 0, {}, zam ? kDate : ""),
        f("Znesek", T::Float, 0, {}, zam ? kMoney : ""),
        f("Dolg", T::Float, 0, {}, zam ? kMoney : ""),
        f("Valuta", T::Text, 3),
        f("Opomba", T::Text, 100),
    };
}

// Entries keep their order in allTables() and tablesOf(). The values in braces fill TableDef by
// position: name, database, fields, browse order, own indexes.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;
    const auto W = DatabaseKind::Working;
    const auto S = DatabaseKind::Shared;
    const auto M = DatabaseKind::Memory;

    t.push_back({"OBRACUN", W,
                 {f("O_OD", T::Date, 0, "Od", kDate), f("O_DO", T::Date, 0, "Do", kDate), f("O_DNI", T::Float, 0, "Št.dni"),
                  f("O_VR", T::Float, 0, "R/TOM", kMoney), f("O_MR", T::Float, 0, "ZOM", kMoney),
                  f("O_GLAVNICA", T::Float, 0, "Glavnica", kMoney), f("O_REVAL", T::Float, 0, "Reval.obresti", kMoney),
                  f("O_OSNOVA", T::Float, 0, "Osnova", kMoney), f("O_REAL", T::Float, 0, "Rudivud", kMoney),
                  f("IND", T::Text, 3), f("O_POZ", T::AutoInc), f("O_SIFRA", T::Integer), f("O_Saldo", T::Float, 0, "Saldo", kMoney),
                  f("O_Placila", T::Float, 0, {}, kMoney), f("Opomba", T::Text, 256)},
                 {"O_OD"},
                 {}});  // no index: a result is written whole far more often than it is read, and is sorted on reading
    // back() is the table pushed just before, so this has to stay directly after the OBRACUN
    // entry.
    t.back().scratch = true;
    // An index gives name, table, fields, unique and noCase in that order. PlaciloZam and
    // PlaciloPog can both call theirs Datum because each table is attached as a schema of its own,
    // and SQLite wants index names unique only within one.
    t.push_back({"PlaciloZam", W, debtChangeFields(true), {"Datum"}, {{"Datum", "PlaciloZam", {"Datum"}, false, false}}});
    t.push_back({"PlaciloPog", W, debtChangeFields(false), {"Datum"}, {{"Datum", "PlaciloPog", {"Datum"}, false, false}}});
    t.push_back({"Izracun", W, calculationHeaderFields(false), {}, {}});
    t.push_back({"Pripisi", W, {f("PripisID", T::AutoInc), f("Opis", T::Text, 40), f("Pripis", T::Memo)}, {"PripisID"}, {}});
    t.push_back({"Dopisi", W, {f("ImeDopisa", T::Text, 30), f("OpisDopisa", T::Text, 100), f("Dopis", T::Blob)}, {}, {}});
    t.push_back({"Config", W,
                 {f("NAZIV", T::Memo), f("NASLOV", T::Text, 100), f("KRAJ", T::Text, 100), f("OSEBA", T::Text, 100),
                  f("ZIRORAC", T::Text, 40), f("TELEFON", T::Text, 40), f("FAX", T::Text, 40), f("Email", T::Text, 100),
                  f("Davcna", T::Text, 20), f("Proxy", T::Text, 255), f("Port", T::Integer), f("User", T::Text, 100),
                  f("Pass", T::Text, 512), f("BAuth", T::Boolean), f("AutoRefresh", T::Boolean), f("Osvezeno", T::DateTime),
                  f("AutoUpdate", T::Boolean), f("UpdateInterval", T::Integer), f("Preverjeno", T::DateTime),
                  f("DatumVerzije", T::DateTime), f("FileAge", T::Integer)},
                 {}, {}});

    // The shared tables leave their own index list empty; the indexes declared for them are in
    // sharedIndexes().
    t.push_back({"Partnerji", S,
                 {f("Sifra", T::AutoInc, 0, "Številka"), f("KNaziv", T::Text, 256, "Naziv"), f("DNaziv", T::Text, 256, "Dolgi naziv"),
                  f("Oseba", T::Text, 100, "Oseba za stik"), f("Ulica", T::Text, 100), f("Kraj", T::Text, 100),
                  f("Drzava", T::Text, 100, "Država"), f("Tel", T::Text, 25), f("Fax", T::Text, 25), f("Email", T::Text, 100),
                  f("Davcna", T::Text, 10), f("Racun", T::Text, 25, "Račun"), f("Opomba", T::Text, 256)},
                 {"Sifra"}, {}});
    t.push_back({"Izracuni", S, calculationHeaderFields(true), {"Naziv"}, {}});
    // Opomba is the only field here that may be NULL. A salvaged row with NULL in another one is
    // dropped by repair.
    t.push_back({"Placila", S,
                 {req("StIzracuna", T::Integer), req("Datum", T::Date, 0, kDate), req("Znesek", T::Float, 0, kMoney),
                  req("Dolg", T::Float, 0, kMoney), req("Valuta", T::Text, 3), f("Opomba", T::Text, 256)},
                 {"StIzracuna"}, {}});
    t.push_back({"ROBREST", S,
                 {f("ODDAT", T::Date, 0, {}, kDate), f("DODAT", T::Date, 0, {}, kDate), f("STOPNJA", T::Float, 0, {}, kMoney),
                  f("TIPOBR", T::Text, 1), f("LSTOPNJA", T::Float), f("Zaprt", T::Boolean)},
                 {"ODDAT"}, {}});
    t.push_back({"ZOBREST", S,
                 {f("ODDAT", T::Date, 0, {}, kDate), f("DODAT", T::Date, 0, {}, kDate), f("STOPNJA", T::Float),
                  f("RSTOPNJA", T::Float), f("TSTOPNJA", T::Float), f("Zaprt", T::Boolean)},
                 {"ODDAT"}, {}});
    t.push_back({"TOM", S,
                 {f("TOM_OD", T::Date, 0, {}, kDate), f("TOM_DO", T::Date, 0, {}, kDate), f("TOM", T::Float, 0, {}, kMoney),
                  f("TOM_RAVEN", T::Text, 1), f("LSTOPNJA", T::Float), f("Zaprt", T::Boolean)},
                 {"TOM_OD"}, {}});
    {
        TableDef k{"Krediti", S,
                   {f("Stevilka", T::AutoInc, 0, "Številka"), f("VrstaIzracuna", T::Boolean, 0, "Vrsta izračuna"),
                    f("Doba", T::Integer, 0, "Doba trajanja"), f("RObrMera", T::Float, 0, "Obrestna mera (L)", ",0.0000"),
                    f("Perioda", T::Integer, 0, "Odplačevanje"), f("SifPart", T::Integer, 0, "Partner"),
                    f("Obrok", T::Float, 0, {}, kMoney), f("NomObrMera", T::Float, 0, {}, kMoney), f("CalcVrstaIzracuna", T::Text, 30),
                    f("ZacDatum", T::Date), f("KonDatum", T::Date), req("Znesek", T::Currency, 0, kMoney), f("Valuta", T::Text, 3),
                    req("Valid", T::Boolean)},
                   {}, {}};
        // Position 8, counted from zero, is CalcVrstaIzracuna. Inserting or removing a field
        // before it would mark the wrong one as computed, and the expected columns would no longer
        // match the file. Of the 14 fields declared, 13 are stored.
        k.fields[8].computed = true;
        t.push_back(std::move(k));
    }
    t.push_back({"Amnac", S,
                 {f("StKredita", T::Integer), f("StPlacila", T::Integer), f("DatValute", T::Date), f("Obrok", T::Currency, 0, {}, kMoney),
                  f("Rudivud", T::Currency, 0, {}, kMoney), f("Razdolznina", T::Currency, 0, {}, kMoney),
                  f("Ostanek", T::Currency, 0, {}, kMoney)},
                 {"StKredita"}, {}});
    t.push_back({"Semafor", S, {f("Semafor", T::Integer)}, {}, {}});

    // The memory tables declare ODDAT unique, so one of them cannot hold two rows with the same
    // ODDAT; NULLs do not clash in SQLite.
    t.push_back({"WEuroTable", M, {f("ODDAT", T::Date), f("DODAT", T::Date), f("Opomba", T::Text, 256)}, {},
                 {{"OdDat", "WEuroTable", {"ODDAT"}, true, false}}});
    t.push_back({"WRobrest", M,
                 {f("ODDAT", T::Date), f("DODAT", T::Date), f("STOPNJA", T::Float), f("TIPOBR", T::Text, 1), f("LSTOPNJA", T::Float),
                  f("Zaprt", T::Boolean)},
                 {}, {{"OdDat", "WRobrest", {"ODDAT"}, true, false}}});
    t.push_back({"WPogTab", M, {f("ODDAT", T::Date), f("DODAT", T::Date), f("STOPNJA", T::Float), f("Opomba", T::Text, 256)}, {},
                 {{"OdDat", "WPogTab", {"ODDAT"}, true, false}}});
    return t;
}

}  // namespace

// Points into fields, so the result is good only as long as the table lives and its field list is
// not changed. Null when no name matches.
const FieldDef* TableDef::field(std::string_view fieldName) const {
    for (const auto& fd : fields)
        if (equalsNoCase(fd.name, fieldName)) return &fd;
    return nullptr;
}

// Counts computed fields as well, so the result is not always the column position in the file: in
// Krediti, ZacDatum is 9 here but 8 in storedFields().
int TableDef::fieldIndex(std::string_view fieldName) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (equalsNoCase(fields[i].name, fieldName)) return static_cast<int>(i);
    return -1;
}

// Keeps declaration order, so element i is column i of the file; the row check and the insert in
// repair rely on that.
std::vector<const FieldDef*> TableDef::storedFields() const {
    std::vector<const FieldDef*> r;
    for (const auto& fd : fields)
        if (!fd.computed) r.push_back(&fd);
    return r;
}

bool TableDef::hasAutoInc() const {
    for (const auto& fd : fields)
        if (fd.type == FieldType::AutoInc) return true;
    return false;
}

const std::vector<TableDef>& allTables() {
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

const TableDef* findTable(std::string_view name) {
    for (const auto& t : allTables())
        if (equalsNoCase(t.name, name)) return &t;
    return nullptr;
}

std::vector<const TableDef*> tablesOf(DatabaseKind kind) {
    std::vector<const TableDef*> r;
    for (const auto& t : allTables())
        if (t.database == kind) r.push_back(&t);
    return r;
}

// An index name is unique only together with its table: OdDat occurs on ROBREST, TOM and ZOBREST.
// Spellings such as Stevlika matter as they stand, because repair recognises an index in an
// existing file by comparing names. DoDat is unique on ROBREST and ZOBREST but not on TOM.
const std::vector<IndexDef>& sharedIndexes() {
    static const std::vector<IndexDef> idx{
        {"StKredita", "Amnac", {"StKredita"}, false, false},   {"StIzracuna", "Izracuni", {"StIzracuna"}, true, false},
        {"Naziv", "Izracuni", {"Naziv"}, false, true},         {"Stevlika", "Krediti", {"Stevilka"}, true, false},
        {"Sifra", "Partnerji", {"Sifra"}, true, false},        {"KNaziv", "Partnerji", {"KNaziv"}, false, true},
        {"StIzracuna", "Placila", {"StIzracuna"}, false, false}, {"OdDat", "ROBREST", {"ODDAT"}, true, false},
        {"DoDat", "ROBREST", {"DODAT"}, true, false},          {"OdDat", "TOM", {"TOM_OD"}, true, false},
        {"DoDat", "TOM", {"TOM_DO"}, false, false},            {"OdDat", "ZOBREST", {"ODDAT"}, true, false},
        {"DoDat", "ZOBREST", {"DODAT"}, true, false},
    };
    return idx;
}

// AutoInc shares INTEGER with Integer because SQLite makes a primary key an alias of the rowid
// only when its type is exactly INTEGER. The return after the switch is reached only for a value
// outside the enum.
std::string_view typeName(FieldType t) {
    switch (t) {
        case T::Date: return "DATE";
        case T::DateTime: return "DATETIME";
        case T::Float: return "FLOAT";
        case T::Currency: return "CURRENCY";
        case T::Integer: return "INTEGER";
        case T::AutoInc: return "INTEGER";
        case T::Boolean: return "BOOLEAN";
        case T::Text: return "TEXT";
        case T::Memo: return "MEMO";
        case T::Blob: return "BLOB";
    }
    return "TEXT";
}

std::string_view databaseName(DatabaseKind kind) {
    switch (kind) {
        case DatabaseKind::Working: return "LocalObresti";
        case DatabaseKind::Shared: return "MrezaObresti";
        case DatabaseKind::Memory: return "Memory";
    }
    return "";
}

}  // namespace orv::store
