// Monthly series out of a PxWeb table: the time variable and the values wanted ("the monthly
// TOM", "R") are found in the table's metadata by the settings' codes or texts, the query asks
// for exactly those over all months, and the answer is read back as one series per wanted value.
// The publishers' other variables (a frequency, a unit) are asked in full and must not give two
// different numbers for one month.
#pragma once

#include "rates/PxWeb.h"
#include "rates/PxWebSettings.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::rates {

// A value the program reads: the key of its setting (Vrednost.<key>) and the text looked for
// when the setting is absent.
struct PxWanted {
    std::string key;
    std::string text;
};

struct PxSeriesQuery {
    std::string timeCode;                      // the time variable's code
    std::string itemCode;                      // the variable that holds the wanted values
    std::map<std::string, std::string> items;  // key → value code, for the wanted values found
    std::vector<std::string> absent;           // keys of the wanted values the table lacks
    PxFormat format = PxFormat::JsonStat;
    std::string query;                         // the POST body
};

// Throws PxFormatError when the table has no time variable or none of the wanted values.
// The variable of the values is the one set as Spremenljivka.<itemVariable> when there is one,
// otherwise the first variable that holds a wanted value (its code or text, or a text that
// begins with the one looked for, letter case ignored).
PxSeriesQuery planSeriesQuery(const PxTableMeta& meta, const PxWebSettings& settings, const std::string& timeVariable,
                              const std::string& itemVariable, const std::vector<PxWanted>& wanted);

// Months as year * 100 + month → value; yearly and missing cells are left out.
using MonthlySeries = std::map<int, double>;
inline int monthKey(int year, int month) { return year * 100 + month; }

// key → series, from the answer (`text`, in plan.format). Throws PxFormatError.
std::map<std::string, MonthlySeries> readSeries(std::string_view text, const PxTableMeta& meta, const PxSeriesQuery& plan);

// "2024M03", "2024-03", "03.2024", "2024/03" → {2024, 3}; a year alone → month 0.
std::optional<YearMonth> parseMonthCode(std::string_view code);

}  // namespace orv::rates
