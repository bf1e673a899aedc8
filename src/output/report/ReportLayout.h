// A filled report laid out on pages: every text, line and shade with its place, in units of
// 1/1200 inch, so that the same pages go to the preview, a printer and a PDF file alike.
#pragma once

#include "output/payment/QrSymbol.h"
#include "output/report/FilledReport.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <functional>
#include <vector>

class QPainter;
class QTextDocument;

namespace orv::output {

inline constexpr double LayoutDpi = 1200.0;
inline constexpr double UnitsPerMm = LayoutDpi / 25.4;

struct PageItem {
    enum class Kind { Text, Line, Shade, Document, Qr } kind = Kind::Text;
    QRectF rect;     // Line: from topLeft to bottomRight; Shade: the area; Document: the slice of the document; Qr: the symbol with its quiet zone
    QPointF origin;  // Text: the baseline start of one line; Document: where the slice's top left stands
    int font = 0;    // index into LaidOutReport::fonts
    QString text;    // Text: the line; Shade: the colour's name
    std::shared_ptr<const QTextDocument> document;  // Document: laid out in layout units
    std::shared_ptr<const payment::QrMatrix> symbol;  // Qr
};

// What stands on a page, piece by piece, for writers that lay out again (RTF): the band, the
// line of its text (the row of the table, the group of a group line; -1 for a band of one
// piece) and its place.
struct FlowPiece {
    BandKind band = BandKind::Detail;
    int line = -1;
    double top = 0;     // layout units from the top of the page
    double height = 0;
    double lineHeight = 0;  // of a text's lines (0 for a row of the table)
};

struct LaidOutPage {
    std::vector<PageItem> items;
    std::vector<FlowPiece> flow;
};

struct LaidOutReport {
    QSizeF pageSize;  // in layout units
    bool landscape = false;
    std::vector<QFont> fonts;
    std::vector<LaidOutPage> pages;
    double tablePt = 0;  // the table's font size after fitting the columns
    std::vector<double> columnWidths;  // of the table, in layout units, as fitted
};

// Lays the report out. `progress` (may be empty) is called with the number of each page as
// it is started; a set `cancel` flag stops the work early (the result is then incomplete).
LaidOutReport layOutReport(const FilledReport& report, const std::function<void(int page)>& progress = {},
                           const std::atomic<bool>* cancel = nullptr);

// Draws one page on a painter whose device has `deviceDpi` dots per inch; the page's top left
// corner is the painter's origin.
void paintPage(QPainter& painter, const LaidOutReport& report, int page, double deviceDpi);

}  // namespace orv::output
