// Where the PxWeb tables of the refresh are: the API's address, the table and the codes of its
// variables, from a section of obresti.ini ([SURS] for the Statistical Office, [BSI] for Banka
// Slovenije), so that an office can follow a publisher's change without a new program:
//
//   [SURS]
//   ApiBase=https://pxweb.stat.si/SiStatData/api/v1/sl/Data/
//   Tabela=<table id>.px
//   Spremenljivka.Mesec=MESEC
//
// A key missing or empty keeps the default below.
#pragma once

#include "platform/IniFile.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace orv::rates {

// Defaults: to be checked against the publishers' sites before the refresh relies on them.
// SiStat's PxWeb API (version 1, Slovenian texts).
inline constexpr const char* DefaultSursApiBase = "https://pxweb.stat.si/SiStatData/api/v1/sl/Data/";
// Banka Slovenije's PxWeb serves its series at px.bsi.si/pxweb/sl/serije_slo/…; the API address
// here follows PxWeb's usual form (api/v1/<language>/<database>/) and has not been confirmed.
inline constexpr const char* DefaultBsiApiBase = "https://px.bsi.si/api/v1/sl/serije_slo/";
// The tables of TOM, R and the default rate were not found in the sources at hand: left empty
// until they are read off the publishers' sites; the refresh reports a missing table by key.
inline constexpr const char* DefaultSursTable = "";
inline constexpr const char* DefaultBsiTable = "";

inline constexpr const char* SursSection = "SURS";
inline constexpr const char* BsiSection = "BSI";

struct PxWebSettings {
    std::string section;  // of obresti.ini, named in messages ("SURS")
    std::string apiBase;  // ends with '/'
    std::string table;    // the path below apiBase
    // A name the program looks for ("Mesec") → the variable's code in this table ("MESEC").
    std::map<std::string, std::string> codes;

    // The table's URL, or empty when the address or the table is not set.
    std::string tableUrl() const;
    // The code set for that name, or the name itself (findVariable matches codes and texts).
    std::string variable(const std::string& name) const;
};

// The defaults of the section ([SURS] or [BSI]; another section has none).
PxWebSettings defaultPxWebSettings(std::string_view section);
PxWebSettings pxWebSettingsFrom(const platform::IniFile& ini, std::string_view section);
// From programDir/obresti.ini; the defaults when the file cannot be read.
PxWebSettings loadPxWebSettings(const std::filesystem::path& programDir, std::string_view section);

}  // namespace orv::rates
