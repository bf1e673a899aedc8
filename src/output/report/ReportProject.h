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

// The parts of a report, printed in the order the report declares them. The page header stands
// at the top of every page from the second, the page footer at the bottom of every page; the
// column header is repeated on every page the table continues on.
enum class BandKind {
    PageHeader,    // glavastrani: Glava
    Title,         // naslov: Podjetje, Naslovnik, Naslov with Datum, Podnaslov
    Text,          // besedilo: ZgornjiBesedilo
    Coverage,      // opozorilo: Opozorilo (what the calculation does not cover)
    ColumnHeader,  // glavatabele: the captions of the columns
    GroupHeader,   // glavaskupine: a line before the rows of each group (GlavaSkupine)
    Detail,        // vrstice: the rows of the row source
    GroupFooter,   // nogaskupine: a line after each group (VsotaSkupine)
    Summary,       // vsote: the totals line (Vsota)
    Owed,          // dolg: Dolg
    Closing,       // zaključek: SpodnjiBesedilo
    Payment,       // plačilo: the payment QR codes with the order in words (when the program has one)
    PageFooter,    // nogastrani: Noga
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    bool keepTogether = false;  // never split across pages (when it fits on one)
    bool keepWithNext = false;  // on the same page as the start of the next band
    int minRows = 0;            // rows of the table that go with it (the first after a header, the last before a footer)
};

// The band order of a project that declares none: the order of the first projects, with the
// keeping that stops the totals, the owed block and a short closing note standing alone.
std::vector<ReportBand> defaultBands();
// "glavatabele" and the like; nullptr for an unknown name.
const char* bandName(BandKind kind);

// A line of a group footer under a column: the sum of the group's values ("vsota"), the last
// value of the group ("zadnja"), or a text in which {Skupina} is the group's value.
struct GroupTotal {
    enum class What { Sum, Last, Text } what = What::Text;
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
    std::string coverage = "{Opozorilo}";  // Opozorilo; a project older than the key prints the warnings too
    std::vector<ReportColumn> columns;
    std::vector<ReportTotal> totals;
    bool shadeMarkedRows = true;
    std::vector<ReportBand> bands = defaultBands();
    // Grouping of the rows by a field of the row source (empty: none). Groups are printed only
    // when the rows fall into more than one, so a table of one currency has no subtotals.
    std::string groupField;
    ReportTotal groupCaption;  // field | text of the group header line; {Skupina} is the group's value
    std::vector<GroupTotal> groupTotals;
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
