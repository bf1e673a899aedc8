// Saved calculations without a window: the working header Izracun filled from an interest tab,
// saved into the shared Izracuni with its debt changes in Placila, loaded back, deleted, and
// the resets of "Nov izračun". The shared writes are one transaction each, so a saved
// calculation is there whole or not at all, also when the workstation dies half-way.
#pragma once

#include "core/Date.h"
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::records {

enum class CalcTab { Zam, Pog };  // "Zamudne obresti" ("ZAM"), "Pogodbene obresti" ("POG")

// What the controls of an interest tab show: read from the tab on saving, put back on loading.
struct TabInputs {
    CalcTab tab = CalcTab::Zam;
    std::optional<Date> dateFrom, dateTo;
    int method = 0;        // ZamRBMetoda / PogRBMetoda: 0 "Konformno", 1 "Linearno"
    double amount = 0.0;   // ZamZnesek / PogZnesek
    bool withDebtChanges = false;  // ZamCBPlac / PogCBPlac
    std::string title;     // caption of ZamGBObracun / PogGBObracun
    std::string currency;  // ZamCbValuta / PogCbValuta
    bool revalued = false; // RbZamudne / RbPogodbene item 1
    // default interest only
    bool zomTom = false;         // ZOM_TOM_Cb
    bool zomTomLastDay = false;  // ZOM_TOM_Cb1
    // contractual only
    double rate = 0.0;                    // PogObrMera
    int revalKind = 2;                    // PogRBReval
    std::string daysInYear = "Dejansko";  // CbDniVLetu: "Dejansko", "360", "365", "366"
    double shareR = 100.0;                // PogDelezR

    bool operator==(const TabInputs&) const = default;
};

// The calculation fields of the header as a save writes them (the rest are the partner, notes
// and company block, which the header keeps up to date on its own).
struct CalculationFields {
    Date datum;
    std::optional<Date> datumOd, datumDo;
    int metoda = 0;
    double znesek = 0.0;
    bool placila = false;
    std::string nazivIzracuna;
    double obrMera = 0.0;
    int pogReval = 0;
    int dniVLetu = 0;
    int delezR = 0;
    std::string pogValuta;
    bool zomTom = false;
    bool zadnjiDan = false;
    bool prviDan = true;
    bool zaokrozi = false;
};

CalculationFields fieldsToSave(const TabInputs& in, Date today);

// A saved header read back: the tab it belongs to (by VrstaIzracuna) and its inputs. A stored
// day count is shown as its item ("Dejansko" for 0 or empty), a stored 0 share of a kind-3
// calculation as 100, an empty currency as "SIT".
struct LoadedCalculation {
    std::int64_t number = 0;  // StIzracuna
    int kind = 1;             // VrstaIzracuna
    TabInputs inputs;
};
LoadedCalculation inputsFromSaved(const store::QueryResult& header, size_t row = 0);

// The field list of Izracun / Izracuni in layout order, for "SELECT <list> FROM ...".
std::string headerFieldList(const store::Database& db, const char* table);

// Saves the calculation shown on a tab: the header's calculation fields written from the
// inputs (VrstaIzracuna from the first result row), then in one shared transaction the header
// copied into a new Izracuni record (every field but the number, by position) and, when the
// changes take part, one Placila row per row of PlaciloZam / PlaciloPog in list order.
// Returns the number the database gave, or nullopt when OBRACUN is empty (nothing written).
std::optional<std::int64_t> saveCalculation(store::Database& work, store::Database& shared, const TabInputs& in, Date today);

// Loads saved calculation `number` into the working header (by position, PisiFirmo kept, the
// partner's current name and address when the partner still exists) and, when its debt
// changes take part, replaces the local list of its tab with them. The header is created when
// the working table has none. Throws StoreError 8708 when the calculation is gone.
LoadedCalculation loadCalculation(store::Database& work, store::Database& shared, std::int64_t number);

// "Delete From PlaciloZam " / "Delete From PlaciloPog ".
void ClearDebtChanges(store::Database& work, CalcTab tab);

// "Nov izračun": the header's partner number 0 and its name and address fields a single blank.
void blankHeaderPartner(store::Database& work);

// Deletes a saved calculation with its Placila rows in one transaction. Throws StoreError
// 8708 when another workstation deleted it first.
void deleteSavedCalculation(store::Database& shared, std::int64_t number);

// One line of the saved list.
struct SavedEntry {
    std::int64_t number = 0;                // StIzracuna
    std::optional<std::int64_t> partner;    // SifStranke
    std::string partnerName;                // Naziv
    std::string title;                      // NazivIzracuna
    std::optional<Date> saved, from, to;    // Datum, DatumOd, DatumDo
    std::optional<double> amount;           // Znesek
    std::string currency;                   // PogValuta
};
std::vector<SavedEntry> readSavedList(store::Database& shared);

struct SavedDebtChange {
    std::int64_t number = 0;
    std::optional<Date> date;
    double decrease = 0.0;  // Znesek
    double increase = 0.0;  // Dolg
    std::string currency, note;
};
// The debt changes of one saved calculation by date (equal dates in the order saved).
std::vector<SavedDebtChange> readSavedDebtChanges(store::Database& shared, std::int64_t number);

}  // namespace orv::records
