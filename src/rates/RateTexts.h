// User-visible texts of the rate pages and the online refresh, quoted exactly.
#pragma once

namespace orv::rates::text {

// Refresh
inline constexpr const char* RefreshCaption = "Osveževanje obrestnih mer prek interneta";
inline constexpr const char* RefreshErrorPrefix = "Napaka pri osveževanju obrestnih mer: ";
// No field of the window holds the server's address: the message names the file and the key.
inline constexpr const char* NoServerAddress = "naslov strežnika ni nastavljen (DownloadBaseUrl v razdelku [Osvezevanje] datoteke obresti.ini)";
inline constexpr const char* CannotCreate = "Ne morem ustvariti ";
inline constexpr const char* LastRefreshed = "Zadnjič osveženo: ";
inline constexpr const char* Refreshing = "Osvežujem obrestne mere ...";
inline constexpr const char* RefreshDone = "Obrestne mere so osvežene. Pritisni na gumb 'V redu'";
inline constexpr const char* TransferDone = "Prenos podatkov je zaključen";
inline constexpr const char* RefreshManually = "Obrestne mere osvežite ročno!";
inline constexpr const char* RefreshButton = "Osveži obrestne mere prek interneta (HTTPS)";
inline constexpr const char* ZomFromEcbButton = "Izpelji manjkajočo ZOM iz podatkov ECB";
inline constexpr const char* TomFromSursButton = "Manjkajoča TOM iz SiStat (SURS)";
inline constexpr const char* ArchiveFromBsiButton = "TOM, R in ZOM do 2006 iz arhiva Banke Slovenije";
inline constexpr const char* NoNewZom = "Ni novih polletij ZOM: tabela ima vsa polletja, ki jih podatki ECB določajo.";
inline constexpr const char* PasswordUnreadable = "Shranjenega gesla ni mogoče prebrati; vnesite ga znova.";

// Editing rules
inline constexpr const char* DateInvalid = "Datum ni pravilen!";
inline constexpr const char* DateEmpty = "Datum ne sme biti prazen!";
inline constexpr const char* RateEmpty = "Obrestna mera ne sme biti prazna!";
inline constexpr const char* PeriodInvalid = "Končni datum ne sme biti manjši ali enak začetnemu datumu!";
inline constexpr const char* StartEmpty = "Začetni datum ne sme biti prazen!";
inline constexpr const char* EndEmpty = "Končni datum ne sme biti prazen!";
inline constexpr const char* DeleteQuestion = "Ali res želite izbrisati obrestno mero?";

}  // namespace orv::rates::text
