// The partner register Partnerji: the rules a page or a command applies to it without a
// window — a new partner's name, whether a partner may be deleted, and the copy of a partner
// into the working header Izracun when a calculation names it.
#pragma once

#include "store/DataSet.h"
#include "store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::records {

inline constexpr const char* PartnerInUseText = "Partnerja ni dovoljeno brisati, izračun že obstaja !";
inline constexpr const char* DeletePartnerQuestion = "Ali res želite izbrisati partnerja?";

// TPartnerNewRecord: a new partner starts with the name " " and every other field empty.
void TPartnerNewRecord(store::DataSet& partners);

// Whether a saved calculation (Izracuni.SifStranke) or a loan (Krediti.SifPart) names the
// partner. The working header Izracun does not count: it keeps its copied texts.
bool partnerInUse(store::Database& shared, std::int64_t sifra);

// Every partner in number order: Sifra, then the named fields (a grid's columns).
std::vector<std::vector<store::Value>> partnerRows(store::Database& shared, const std::vector<std::string>& fields);

// The ten header fields (Naziv, Oseba, Ulica, Kraj, Drzava, Tel, Fax, Email, Davcna, Racun)
// with the partner's values, as a choice of the partner copies them; nullopt when no partner
// has that number. DNaziv and Opomba are never copied.
std::optional<std::vector<std::pair<std::string, store::Value>>> partnerHeaderFields(store::Database& shared, std::int64_t sifra);

// A partner chosen in a partner box of an interest tab: the header Izracun (appended when the
// table is empty) gets SifStranke and, when the partner exists, the ten fields, in one write.
// Returns whether the partner was found (the caller then marks both tabs changed).
bool choosePartnerForHeader(store::Database& work, store::Database& shared, std::optional<std::int64_t> sifra);

}  // namespace orv::records
