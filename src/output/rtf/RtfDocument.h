// A rich text (QTextDocument) written as RTF: paragraphs with their alignment and indents,
// bullets and numbers of lists, tabs, line breaks, tables, and characters with their font,
// size, bold, italic, underline and colour. The fonts and colours go into the document's tables,
// which the caller writes at its head.
#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <vector>

class QTextDocument;

namespace orv::output {

struct RtfTables {
    std::vector<std::string> fonts;  // \f0, \f1, … by family
    std::vector<QColor> colours;     // \cf1, \cf2, … (\cf0 is the reader's automatic colour)
    int font(const QString& family);
    int colour(const QColor& c);
    // "{\fonttbl…}" and "{\colortbl;…}"
    std::string fontTable() const;
    std::string colourTable() const;
};

// The paragraphs of the document; `width` is the width in twips its tables spread over.
std::string rtfOfDocument(const QTextDocument& doc, RtfTables& tables, int width);

// A whole RTF file of the document (code page 1250 head, its fonts and colours, the paragraphs),
// its tables spread over the text width of an A4 page with margins of 2 cm.
std::string rtfFileOfDocument(const QTextDocument& doc);

}  // namespace orv::output
