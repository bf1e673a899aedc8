// Where the PxWeb tables of the refresh are: the API's address, the table and the codes of its
// variables, from a section of obresti.ini ([SURS] for the Statistical Office, [BSI] for Banka
// Slovenije), so that an office can follow a publisher's change without a new program:
//
//   [SURS]
//   ApiBase=https://pxweb.stat.si/SiStatData/api/v1/sl/Data/
//   Tabela=<table id>.px
//   Spremenljivka.Mesec=MESEC
//   Vrednost.Mesecna=Mesečna temeljna obrestna mera
//   Oblika=json-stat
//
// Spremenljivka.<ime> names a variable, Vrednost.<ime> a value of one (both by code or text),
// Oblika the format the data is asked in (json-stat or csv). A key missing or empty keeps the
// default below.
#pragma once

#include "platform/IniFile.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::rates {

// Defaults. The tables are the publishers' own (SiStat's H287S "Temeljna obrestna mera,
// Slovenija, mesečno" at pxweb.stat.si/SiStatData/pxweb/sl/Data/-/H287S.px; Banka Slovenije's
// archive I2_92S "Obrestne mere na denarnem trgu in revalorizacijske stopnje - stare serije do
// 31.12.2006" at px.bsi.si/pxweb/sl/serije_slo/serije_slo__20_obrestne_mere__30_OBR_MERE_DEN_TRG/
// I2_92S.px). The API addresses follow PxWeb's form (api/v1/<language>/<database>/<folders>/
// <table>), the form other public clients of both servers use (SiStatData/api/v1/sl/Data/<table>.px;
// api/v1/sl/serije_slo/20_obrestne_mere/<folder>/<table>.px); the codes of the tables' variables
// and values were not seen, so they are found by their texts (Vrednost.<ime> overrides them).
inline constexpr const char* DefaultSursApiBase = "https://pxweb.stat.si/SiStatData/api/v1/sl/Data/";
inline constexpr const char* DefaultBsiApiBase = "https://px.bsi.si/api/v1/sl/serije_slo/";
inline constexpr const char* DefaultSursTable = "H287S.px";
inline constexpr const char* DefaultBsiTable = "20_obrestne_mere/30_OBR_MERE_DEN_TRG/I2_92S.px";

inline constexpr const char* SursSection = "SURS";
inline constexpr const char* BsiSection = "BSI";

struct PxWebSettings {
    std::string section;  // of obresti.ini, named in messages ("SURS")
    std::string apiBase;  // ends with '/'
    std::string table;    // the path below apiBase; several, separated by ';', for a source whose series lie in more tables
    // A name the program looks for ("Mesec") → the variable's code in this table ("MESEC").
    std::map<std::string, std::string> codes;
    // A value the program looks for ("Mesecna") → its code or text in this table.
    std::map<std::string, std::string> values;
    std::string format = "json-stat";  // or "csv"

    // The table's URL, or empty when the address or the table is not set.
    std::string tableUrl() const;
    // The tables of `table`, each alone (trimmed, empty parts left out).
    std::vector<std::string> tables() const;
    // The code set for that name, or the name itself (findVariable matches codes and texts).
    std::string variable(const std::string& name) const;
    // The code or text set for that value, or `fallback`.
    std::string value(const std::string& name, const std::string& fallback) const;
};

// The defaults of the section ([SURS] or [BSI]; another section has none).
PxWebSettings defaultPxWebSettings(std::string_view section);
PxWebSettings pxWebSettingsFrom(const platform::IniFile& ini, std::string_view section);
// From settingsDir/obresti.ini; the defaults when the file cannot be read.
PxWebSettings loadPxWebSettings(const std::filesystem::path& settingsDir, std::string_view section);

}  // namespace orv::rates
