// The writers of a grid's export files. Each writes to a QIODevice (a file, a buffer in
// tests); exportToFile writes through a temporary file that takes the chosen name only once it
// is complete, so a failed export never leaves a half-written file under that name.
#pragma once

#include "output/export/GridTable.h"

#include <QIODevice>
#include <QString>

#include <stdexcept>

namespace orv::output {

enum class ExportFormat { Xlsx, Html, Text, Xml };

// A file that could not be written; the text is for the error message.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A spreadsheet (.xlsx): the heading lines (the title in large bold letters) and a blank row,
// a bold header row with the captions, then the rows. Every cell shows the grid's text;
// numbers and dates are stored as such, with the column's format or one that shows them as the
// grid does (decimals, thousands separators, dd.mm.yyyy), so they can be summed. A group
// caption is a row of its own; a group's totals row holds SUM formulas over the group's rows.
// The footing lines follow the table after a blank row. The header row is frozen and repeated
// on every printed page; a page is A4 lying, the table fitted to its width.
void writeXlsx(QIODevice& out, const GridTable& table, const QString& sheetName);

// The name of a sheet titled `title`: at most 31 characters, cut after the last whole word
// that fits, without the characters []:*?/\ a sheet name cannot hold; "Izvoz" for none.
QString spreadsheetSheetName(const QString& title);

// An HTML page in UTF-8: the heading lines (the title as the page's heading), a table with the
// captions as header cells, a group caption as a row across the table, a group's totals as a
// row of their own, then the footing lines; every text escaped.
void writeHtml(QIODevice& out, const GridTable& table, const QString& title);

// UTF-8 text: the captions, then one line per row, the cells separated by a tab. A tab or line
// break inside a cell becomes a blank, so each row stays one line.
void writeText(QIODevice& out, const GridTable& table);

// XML in UTF-8: <root> with a <Skupina naziv="…"> per group holding its rows; rows outside any
// group stand directly in the root. Each row is a <row> element with one child per column,
// named by the column's key, holding the cell's text.
void writeXml(QIODevice& out, const GridTable& table, const QString& root, const QString& row);

// The whole export of `table` in `format` to `path`: the title names the HTML page and the
// spreadsheet's sheet, the XML root and row elements are named by xmlRoot and xmlRow.
// Throws ExportError.
void exportToFile(const QString& path, ExportFormat format, const GridTable& table, const QString& title,
                  const QString& xmlRoot = QStringLiteral("Izvoz"), const QString& xmlRow = QStringLiteral("Vrstica"));

}  // namespace orv::output
