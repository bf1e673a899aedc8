// The letter of a calculation (PrintLetter): the placeholders of a letter replaced by the data of
// the calculation, in a fixed order, without regard to letter case, each value taking the
// character format of the placeholder it replaces — also when the letter's formatting splits a
// placeholder ("<sal" plain, "do>" bold).
#pragma once

#include "core/Date.h"
#include "engines/Types.h"
#include "output/report/FilledReport.h"
#include "records/Letters.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTextDocument;

namespace orv::output {

// What the placeholders are replaced by: the working header, two report parameters, the
// principal text of the print and the summary texts of the calculation.
struct LetterData {
    std::optional<Date> datum, datumOd, datumDo;  // Izracun.Datum, DatumOd, DatumDo
    std::string firma;                            // the report parameter "Firma" (empty when switched off)
    std::string naslovnik;                        // the report parameter "Naslovnik"
    std::string nazivIzracuna;                    // Izracun.NazivIzracuna
    std::string stDni;                            // the days total of the summary
    std::optional<int> dniVLetu;                  // Izracun.DniVLetu (0 for "Dejansko")
    std::optional<double> obrMera, delezR;        // Izracun.ObrMera, DelezR
    std::string glavnica;                         // PrincipalText
    std::string realObresti, revalObresti, placila, saldo;  // the summary's texts
    std::optional<int> metoda;                    // Izracun.Metoda: 0 "Konformno", else "Linearno"
};

// The data of a letter: the header's fields, "Firma" and "Naslovnik" of the print's parameters,
// the principal text of the print, and the summary's texts as the engine wrote them.
LetterData letterData(const records::LetterHeader& header, const ReportParams& params, const std::string& principalText,
                      const engines::CalculationSummary& summary, const std::string& stDni);

// The letter's RTF bytes read and filled in: the page the print of a letter shows.
std::shared_ptr<QTextDocument> letterDocument(const std::string& rtf, const LetterData& data);

// The report of the project a letter prints through: its rich text across the page.
inline constexpr const char* LetterReportName = "Dopis";
inline constexpr const char* LetterParamName = "Dopis";
// The report of letters for a project file that has none of its own (ReportEngine::addMissingReports).
extern const char* const LetterReportProject;

// The sixteen placeholders with their values, in the order they are replaced.
std::vector<std::pair<QString, QString>> letterPlaceholders(const LetterData& d);

// Replaces every occurrence of each placeholder in turn; a line break (CR, LF or CR LF) in a
// value breaks the line within its paragraph. Returns how many were replaced.
int fillLetter(QTextDocument& doc, const std::vector<std::pair<QString, QString>>& placeholders);

// A number as the letter writes it: its shortest form with a decimal comma ("7,5", "100").
QString letterNumber(double v);

}  // namespace orv::output
