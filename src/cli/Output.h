// Writing results for machines (JSON, CSV with full-precision numbers) and for people
// (aligned columns with Slovenian amounts).
#pragma once

#include "calc/Coverage.h"
#include "core/Date.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orv::cli {

std::string jsonNumber(double v);                 // shortest exact form ("4172.93"); null for NaN/inf
std::string jsonNumber(std::optional<double> v);  // null when empty
std::string jsonString(std::string_view s);       // quoted and escaped; bytes that are not UTF-8 become U+FFFD
std::string jsonString(const std::optional<std::string>& s);
inline std::string jsonString(const std::string& s) { return jsonString(std::string_view(s)); }
inline std::string jsonString(const char* s) { return jsonString(std::string_view(s)); }
std::string jsonDate(std::optional<Date> d);      // "YYYY-MM-DD" or null
// "complete":true|false,"incomplete":[{"table":…,"from":…,"to":…},…]: whether the rate tables
// covered the whole period, and the stretches they did not.
std::string completeness(const std::vector<calc::CoverageGap>& gaps);

std::string csvCell(std::string_view s);          // quoted when it holds ',', '"' or a line break
std::string csvNumber(std::optional<double> v);   // 17 significant digits, empty when empty

// A table for people: a header line, then rows; numeric columns right-aligned.
void printTable(std::ostream& out, const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                const std::vector<bool>& rightAligned);

enum class Format { Table, Csv, Json };
Format parseFormat(const std::optional<std::string>& text);  // throws UsageError for an unknown format

}  // namespace orv::cli
