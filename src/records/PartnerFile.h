// The partner file: the register Partnerji as semicolon-separated text in code page 1250,
// written by the export and read back by the import, in the window and on the command line.
//
// Line 1 names the thirteen fields; each further line is one partner, ended by CR LF. Sifra
// is a plain integer, a text between double quotes (a double quote inside doubled), an empty
// field nothing at all. A reader also takes values between single quotes or bare.
#pragma once

#include "store/Database.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::records {

inline constexpr std::array<const char*, 13> PartnerFileFields{"Sifra", "KNaziv", "DNaziv", "Oseba", "Ulica", "Kraj", "Drzava",
                                                               "Tel",   "Fax",    "Email",  "Davcna", "Racun", "Opomba"};

inline constexpr const char* ImportQuestion =
    "P O Z O R !  Obstoječi podatki o partnerjih bodo izbrisani! Ali res želite uvoziti podatke o partnerjih ?";
inline constexpr const char* EmptyImportQuestion =
    "Datoteka nima nobenega partnerja, zato bi uvoz izbrisal vse partnerje in register ostal prazen. Ali res želite izprazniti "
    "register partnerjev?";
inline constexpr const char* EmptyImportRefusedText =
    "Datoteka nima nobenega partnerja; uvoz bi izbrisal vse partnerje, zato ni izveden. Če želite register res izprazniti, "
    "uvozite z možnostjo --allow-empty.";
inline constexpr const char* TableInUseText = "Ne morem uporabiti tabele Partnerji";
inline constexpr const char* EngineErrorText = "Unknown or unexpected database engine error ";
inline constexpr const char* UnexpectedErrorText = "Unknown or unexpected error has occurred";

// A partner file that cannot be imported; the message names the line ("Vrstica 17: …").
struct PartnerFileError : std::runtime_error {
    PartnerFileError(int line, const std::string& reason);
    int line;  // 0 when the file as a whole is at fault
};

// One partner as the file holds it: the values of the thirteen fields in file order, Sifra
// an integer and every text empty (null) or UTF-8.
using PartnerRow = std::vector<store::Value>;

// The file's bytes for all partners in partner-number order. Throws PartnerFileError when a
// text has a character code page 1250 cannot hold (it would come back as something else).
std::string partnerFileText(store::Database& shared);
// Writes that text to a temporary file beside `file` and renames it into place. Returns the
// number of partners written.
size_t exportPartners(store::Database& shared, const std::filesystem::path& file);

// What an export or an import did, with the number's Slovenian form: "Izvoženih je 12
// partnerjev v /pot/partnerji.csv.", "Uvožena sta 2 partnerja iz …".
std::string partnersExportedText(size_t count, const std::filesystem::path& file);
std::string partnersImportedText(size_t count, const std::filesystem::path& file);

// Reads and checks the whole text before anything is written: the header, thirteen fields a
// line, Sifra a positive whole number that no other line repeats, no text wider than its
// field. Throws PartnerFileError naming the first line at fault.
std::vector<PartnerRow> parsePartnerFile(std::string_view bytes);

// The import: the file read and checked whole, then the table taken for this process alone
// (11013 while another has it open), and the old partners replaced by the file's in one
// transaction. The partner counter goes on above the highest imported number. A refused file
// or a failure leaves the register as it was. Returns the number of partners imported.
// A file without a single partner would empty the register: without allowEmpty it is refused
// (PartnerFileError with EmptyImportRefusedText) while the register holds anyone.
size_t importPartners(store::Database& shared, const std::filesystem::path& file, bool allowEmpty = false);
size_t importPartnerRows(store::Database& shared, const std::vector<PartnerRow>& rows, bool allowEmpty = false);

// The message for a failed import or export: the file's own message for a file at fault,
// "Ne morem uporabiti tabele Partnerji" with its cause for 11013 (another workstation holds the
// table, or its file cannot be used), the engine error with its number and the engine's
// explanation for any other database error, "Unknown or unexpected error has occurred" otherwise.
std::string partnerFileErrorText(const std::exception_ptr& error);

}  // namespace orv::records
