// What each publisher's table gives the rate tables, from its monthly series (PxSeries.h):
//   SURS (SiStat, the monthly TOM since the Statistical Office computes it): TOM rows, the annual
//   TOM by the rule the Office states (conformal with the actual days of the month and the year,
//   to two decimals), checked against the annual value where the table publishes it;
//   Banka Slovenije (the archive of the tolar series to 31.12.2006): TOM and R rows as published,
//   the default rate as published where the archive carries it, otherwise by the law in force
//   (ZomByLaw.h), marked as derived.
#pragma once

#include "rates/OfficialRows.h"
#include "rates/OfficialSource.h"
#include "rates/PxSeries.h"

#include <map>
#include <string>
#include <vector>

namespace orv::rates {

const char* officialSourceName(OfficialSource s);  // "SURS", "Banka Slovenije"
const char* officialSection(OfficialSource s);     // "SURS", "BSI" of obresti.ini

// The values read (keys of Vrednost.<key> in obresti.ini), with the texts looked for by default.
const std::vector<PxWanted>& officialWanted(OfficialSource s);
// The names of the time variable and of the variable of the values (Spremenljivka.<name>).
const char* officialTimeVariable(OfficialSource s);  // "Mesec", "Datum"
const char* officialItemVariable(OfficialSource s);  // "Meritve", "Postavke"

struct OfficialRates {
    std::vector<OfficialRow> rows;
    std::vector<std::string> notes;  // months not offered and why
};

// Rows from the SURS series "Mesecna" (and "Letna" when the table has it).
OfficialRates sursRows(const std::map<std::string, MonthlySeries>& series);
// Rows from the archive's series "TOM", "TOMLetna", "R", "ZOM", "Eskontna" (any may be absent);
// months from 2007 on are left to the other sources.
OfficialRates bsiRows(const std::map<std::string, MonthlySeries>& series);

}  // namespace orv::rates
