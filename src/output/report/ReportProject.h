// The report project: a text file beside the program that declares every named report — page,
// fonts, the blocks of the first page, the table of its row source with columns, captions,
// widths and formats, the totals, the closing blocks and the footer. An office changes a
// layout by editing the file; the program only fills in parameters and rows.
//
// The file is INI text in UTF-8 (the format is described in data/Izpisi/ObrestiRep.rav
// itself and in the README). "[Projekt]" holds defaults that every report inherits; each
// other section is one report, named as the program selects it.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::output {

// A report project that cannot be used: the message names the file and, where it is the
// file's content that is wrong, the line.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CellFormat { Text, Date, Days, Amount, Rate, Integer };
enum class CellAlign { Left, Center, Right };

struct ReportColumn {
    std::string field;    // field of the row source
    std::string caption;  // header text; "\n" breaks it into lines
    double widthMm = 20;
    CellFormat format = CellFormat::Text;
    CellAlign align = CellAlign::Left;
};

// A text of the totals line placed under a column; {Name} stands for a parameter.
struct ReportTotal {
    std::string field;
    std::string text;
};

struct ReportDef {
    std::string name;
    bool landscape = false;
    double marginMm = 20;
    std::string font = "DejaVu Sans";
    double textPt = 10, tablePt = 8.5, titlePt = 14, smallPt = 8;
    std::string source;  // "RvObracun" or "RvAmnac"
    // Texts; {Name} is replaced by the parameter of that name, {Stran} and {Strani} in the
    // footer by the page number and the page count.
    std::string company, addressee, title, subtitle, date, upper, owed, lower, footer, runningHeader;
    std::vector<ReportColumn> columns;
    std::vector<ReportTotal> totals;
    bool shadeMarkedRows = true;
};

struct ReportProject {
    std::string file;
    std::map<std::string, ReportDef> reports;  // by name in upper case

    // The report of that name in any letter case; nullptr when the project has none.
    const ReportDef* find(const std::string& name) const;
};

// Reads a project file. Throws ReportError for a missing or unreadable file, and for content
// that is not a valid project, naming the file and line.
ReportProject loadReportProject(const std::string& path);
// The same from text already read (`file` names it in messages).
ReportProject parseReportProject(const std::string& text, const std::string& file);

}  // namespace orv::output
