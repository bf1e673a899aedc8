// The PxWeb API (version 1) that the Statistical Office (SiStat) and Banka Slovenije publish
// their tables through: GET on a table's URL answers its metadata as JSON, POST on the same URL
// with a JSON query answers the data (CSV or JSON-stat). Here only the texts: reading the
// answers and writing the query, with no network, so that every answer can be tested from a
// recorded file. Variables and values are always found by their code or text, never by their
// place: the publishers reorder columns and add values without notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::rates {

// No table the refresh reads comes near these; an answer beyond them is not a rate table and
// is refused before it is held in memory as cells.
inline constexpr std::size_t PxMaxAnswerBytes = std::size_t{20} * 1024 * 1024;
inline constexpr std::size_t PxMaxCells = 1'000'000;

// An answer that is not what the API documents, or lacks what the caller asked for. The text is
// Slovenian and names what is wrong ("V tabeli ni spremenljivke »Mesec«.").
struct PxFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PxVariable {
    std::string code;                     // "MESEC": what the query names
    std::string text;                     // "Mesec": what people read, and the CSV header
    std::vector<std::string> values;      // value codes ("2024M01")
    std::vector<std::string> valueTexts;  // in the order of values
    bool time = false;                    // the table's time variable
    bool elimination = false;             // may be left out of a query
};

struct PxTableMeta {
    std::string title;
    std::vector<PxVariable> variables;
};

// Throws PxFormatError for text that is not JSON, JSON without "variables", or a variable
// whose codes and texts do not pair up.
PxTableMeta parsePxMetadata(std::string_view json);

// Code or text, letters compared without regard to case (also č, š, ž). Throw PxFormatError
// when there is none: "V tabeli ni spremenljivke »Mesec«." /
// "Spremenljivka »Mesec« nima vrednosti »2024M13«."
const PxVariable& findVariable(const PxTableMeta& meta, std::string_view name);
// The value's index in variable.values.
std::size_t findValue(const PxVariable& variable, std::string_view name);

enum class PxFormat { Csv, JsonStat, Json };

struct PxSelection {
    std::string code;                 // the variable's code
    std::vector<std::string> values;  // value codes; with filter "all" a pattern such as "*"
    std::string filter = "item";
};

// {"query":[{"code":…,"selection":{"filter":"item","values":[…]}}],"response":{"format":"csv"}}
std::string pxQuery(const std::vector<PxSelection>& selections, PxFormat format);

// One dimension of an answer: a variable with the values the answer holds.
struct PxDimension {
    std::string code, text;
    std::vector<std::string> values, labels;  // codes and texts, the same order
};

struct PxObservation {
    std::vector<std::uint32_t> at;  // per dimension, an index into its values
    std::optional<double> value;    // nullopt: the publisher marks it missing ("..", "-", null)
};

struct PxData {
    std::vector<PxDimension> dimensions;
    std::vector<PxObservation> observations;

    // The dimension by code or text (as findVariable); throws PxFormatError when absent.
    const PxDimension& dimension(std::string_view variable) const;
    const std::string& code(const PxObservation& o, std::string_view variable) const;
    const std::string& label(const PxObservation& o, std::string_view variable) const;
    // The observation with these values (variable name → value code or text, as above) for the
    // variables named; the others may be anything. Null when none has them.
    const PxObservation* find(const std::vector<std::pair<std::string, std::string>>& where) const;
};

// JSON-stat version 1 as PxWeb v1 answers: {"dataset":{"dimension":{"id":[…],"size":[…],
// VAR:{"label":…,"category":{"index":…,"label":…}}},"value":[…]}}; the last dimension runs
// fastest. A null value is missing.
PxData parsePxJsonStat(std::string_view json);

// The CSV answer: a header with the texts of the variables that are columns, then one column
// per value of what is left (the content variable, in some tables also the time); comma or
// semicolon separated, cells may be quoted. The metadata tells which headers are variables and
// which values the others are, by name. "..", "...", "-", "." and an empty cell are missing.
PxData parsePxCsv(std::string_view text, const PxTableMeta& meta);

// Time codes of PxWeb tables: "2024M03" → {2024, 3}; a yearly "2024" → {2024, 0}.
struct YearMonth {
    int year = 0;
    int month = 0;  // 1 … 12; 0 for a whole year
    bool operator==(const YearMonth&) const = default;
};
std::optional<YearMonth> parsePxMonth(std::string_view code);

}  // namespace orv::rates
