// A report of the project filled with its parameters and the rows of its row source: every
// text final, every cell formatted as it will be printed. Layout, PDF and RTF start from it.
#pragma once

#include "output/report/PaymentBlock.h"
#include "output/report/ReportProject.h"
#include "store/Value.h"

#include <QTextDocument>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::output {

// Parameters by name (any letter case when looked up). A parameter may also be a rich text (a
// letter, a note with fonts and lists): a text of the project that is only "{Name}" then prints it.
class ReportParams {
public:
    void set(const std::string& name, std::string value);
    std::string get(const std::string& name) const;  // empty when never set
    void setDocument(const std::string& name, std::shared_ptr<const QTextDocument> document);
    std::shared_ptr<const QTextDocument> document(const std::string& name) const;  // nullptr when never set
    // The payment order a band "plačilo" prints; none: the band prints nothing.
    void setPayment(std::shared_ptr<const PaymentBlock> block) { payment_ = std::move(block); }
    std::shared_ptr<const PaymentBlock> payment() const { return payment_; }
    void clear() {
        values_.clear();
        documents_.clear();
        payment_.reset();
    }

private:
    std::shared_ptr<const PaymentBlock> payment_;
    std::map<std::string, std::string> values_;  // by upper-case name
    std::map<std::string, std::shared_ptr<const QTextDocument>> documents_;
};

// The rows a report prints: field names and values in their order; `marked` holds the rows
// that the grid colours (debt changes, changeover, transitions, stop), printed shaded.
struct RowSource {
    std::vector<std::string> fields;
    std::vector<std::vector<store::Value>> rows;
    std::vector<bool> marked;
};

// The rows of one value of the group field: a header line, its rows, a footer line (each line
// a cell per column; empty where the line has nothing).
struct FilledGroup {
    std::string value;
    std::vector<std::string> header;  // empty vector: no header line
    size_t begin = 0, end = 0;        // its rows in FilledReport::cells
    std::vector<std::string> footer;  // empty vector: no footer line
};

struct FilledReport {
    ReportDef def;
    // Texts with "\n" line breaks; the footer and running header keep {Stran} and {Strani}.
    std::string company, addressee, title, subtitle, date, upper, coverage, owed, lower, footer, runningHeader;
    // The text above the table and the closing text as rich text: the parameter's own document,
    // or the plain text above in the report's font (nullptr when the text is empty).
    std::shared_ptr<const QTextDocument> upperDocument, lowerDocument;
    std::shared_ptr<const PaymentBlock> payment;  // for the band "plačilo"
    std::vector<std::vector<std::string>> cells;  // rows × columns of def.columns
    std::vector<bool> marked;
    // The rows in their groups, in order; one group without header and footer when the report
    // groups nothing or every row has the same value.
    std::vector<FilledGroup> groups;
    std::vector<std::string> totals;  // per column; empty where the totals line has nothing
    bool hasTotals() const;
};

// "\r\n", "\r" and "\n" all become "\n"; trailing line breaks are kept.
std::string normalizedLines(const std::string& text);
// {Name} replaced by the parameter; {Stran} and {Strani} left for the page.
std::string substituteParams(const std::string& text, const ReportParams& params);
// A plain text as a document in the report's text font, one paragraph a line.
std::shared_ptr<const QTextDocument> plainDocument(const std::string& text, const ReportDef& def);

// One cell as printed: "01.02.2007", "1.766", "1.234,56"; empty for no value.
std::string formatCell(const store::Value& v, CellFormat f);

// Throws ReportError when a column names a field the row source does not have.
FilledReport fillReport(const ReportDef& def, const ReportParams& params, const RowSource& rows, const std::string& projectFile);

}  // namespace orv::output
