// The texts of the working header that a printed specification carries: the company block
// built from the settings record, the addressee copied from a partner, the notes picked from
// the reusable texts, and the rule that a hand edit unties a text from where it came from.
#pragma once

#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::records {

// The fields of the working header Izracun that printing reads.
struct HeaderTexts {
    bool pisiFirmo = false, pisiPartner = false, pisiZgOpombo = false, pisiSpOpombo = false;
    std::string firma, zgOpomba, spOpomba;
    std::int64_t sifStranke = 0;
    std::string naziv, ulica, kraj, davcna, racun, email, nazivIzracuna;
};
// Reads the one header record; all empty when the table has none.
HeaderTexts readHeaderTexts(store::Database& work);


struct CompanyData {
    std::string naziv, naslov, kraj, davcna, zirorac;
};
CompanyData readCompanyData(store::Database& work);  // Config; empty when there is no record
void writeCompanyData(store::Database& work, const CompanyData& c);

// Naziv CR Naslov CR Kraj, then CR CR "Davčna št. " Davcna when the tax number is not blank,
// then CR "Tr.račun " Zirorac when the account is not blank (both as stored).
std::string companyBlock(const CompanyData& c);

// The reusable notes (Pripisi) by number, each with its title (Opis), for a choice list.
struct ReusableNote {
    std::int64_t id = 0;
    std::string title;
};
std::vector<ReusableNote> reusableNotes(store::Database& work);
// The text of a reusable note (Pripisi) by number; nullopt when there is none.
std::optional<std::string> reusableText(store::Database& work, std::int64_t pripisId);

// The three hand-edit markers of the page "Izpisi": set when the user types into the partner
// name, the upper note or the lower note; applied and cleared when the header is next posted.
struct HandEdits {
    bool partner = false, upperNote = false, lowerNote = false;
    // The header fields that a post must change: SifStranke, SifZgOpom, SifSpOpom set to 0.
    std::vector<std::pair<std::string, std::int64_t>> fieldsToZero() const;
    void clear() { partner = upperNote = lowerNote = false; }
};

}  // namespace orv::records
