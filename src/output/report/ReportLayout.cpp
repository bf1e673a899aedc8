#include "output/report/ReportLayout.h"

#include "output/payment/QrDraw.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace orv::output {

namespace {

enum FontRole { FText, FTextBold, FTitle, FSubtitle, FTable, FTableBold, FSmall, FontCount };

constexpr double A4W = 210, A4H = 297;
constexpr double MinTablePt = 5.5;
// a text measured to fit its column exactly must not wrap for a rounding of the arithmetic
constexpr double Tolerance = 0.5;
const QColor ShadeColour(228, 228, 228);
const QColor HeaderShade(210, 210, 210);

double mm(double v) { return v * UnitsPerMm; }

QFont makeFont(const std::string& family, double pt, bool bold) {
    QFont f(QString::fromStdString(family));
    // Sizes in layout units: the painter scales them to the device, so the text keeps its place
    // on every device; no hinting, whose metrics would differ from one resolution to another.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * LayoutDpi / 72.0))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // No shaping: no ligature, so "fi" in a PDF is found by a search for "fi".
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Widths of texts made of few characters (numbers, dates) summed from a cache of characters;
// anything else is measured whole.
class Measure {
public:
    explicit Measure(const QFont& f) : fm_(f), font_(f) {}
    const QFontMetricsF& metrics() const { return fm_; }
    double width(const QString& s) {
        double w = 0;
        for (const QChar c : s) {
            const auto u = c.unicode();
            if (!((u >= '0' && u <= '9') || u == '.' || u == ',' || u == '-' || u == ' ' || u == ':' || u == '%'))
                return fm_.horizontalAdvance(s);
            auto it = cache_.find(u);
            if (it == cache_.end()) it = cache_.emplace(u, fm_.horizontalAdvance(c)).first;
            w += it->second;
        }
        return w;
    }
    double lineHeight() const { return fm_.height(); }
    // The lines a text takes in a width: its own line breaks, then breaks between words (or
    // inside a word longer than the width). Remembered, as the same notes recur on many rows.
    const std::vector<QString>& lines(const QString& s, double w) {
        auto& byWidth = lines_[static_cast<long>(std::lround(w))];
        auto it = byWidth.find(s);
        if (it != byWidth.end()) return it->second;
        std::vector<QString> out;
        for (const QString& para : s.split(QLatin1Char('\n'))) {
            if (para.isEmpty() || width(para) <= w + Tolerance) {
                out.push_back(para);
                continue;
            }
            QTextLayout layout(para, font_);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(w);
                out.push_back(para.mid(line.textStart(), line.textLength()).trimmed());
            }
            layout.endLayout();
        }
        return byWidth.emplace(s, std::move(out)).first->second;
    }

private:
    QFontMetricsF fm_;
    QFont font_;
    std::unordered_map<char16_t, double> cache_;
    std::unordered_map<long, std::unordered_map<QString, std::vector<QString>>> lines_;
};

int alignFlags(CellAlign a) {
    switch (a) {
    case CellAlign::Center: return Qt::AlignHCenter;
    case CellAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// A number with what follows its last digit: "1.234,56" + " EUR", "(8,34" + " EUR)". The
// digits of totals stand under the digits of the rows; the currency goes beside them.
std::pair<QString, QString> digitsAndUnit(const QString& s) {
    int last = -1;
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
        if (s[i].isDigit()) {
            last = i;
            break;
        }
    if (last < 0) return {s, QString()};
    const QString unit = s.mid(last + 1);
    static const QRegularExpression unitForm(QStringLiteral("^( [A-Za-z]{2,4})?\\)?$"));
    if (unit.isEmpty() || !unitForm.match(unit).hasMatch()) return {s, QString()};
    return {s.left(last + 1), unit};
}

// One piece of the report that is never split: a line of text, a row of the table, a block
// kept together. Its items are placed relative to its top.
struct Chunk {
    BandKind band = BandKind::Title;
    int line = -1;  // the line of the band's text, the row, the group (FlowPiece::line)
    double lineHeight = 0;  // of a text's lines
    double height = 0;
    double spaceBefore = 0;  // dropped at the top of a page
    bool glueNext = false;   // no page break between it and the next chunk
    bool inTable = false;    // a page it starts repeats the column header first
    bool tableRow = false;   // a row of the table body: a rule closes the body under the last one on a page
    std::vector<PageItem> items;
};

class Layouter {
public:
    Layouter(const FilledReport& r, const std::function<void(int)>& progress, const std::atomic<bool>* cancel)
        : r_(r), progress_(progress), cancel_(cancel) {
        const auto& d = r.def;
        out_.landscape = d.landscape;
        out_.pageSize = d.landscape ? QSizeF(mm(A4H), mm(A4W)) : QSizeF(mm(A4W), mm(A4H));
        left_ = mm(d.marginMm);
        right_ = out_.pageSize.width() - mm(d.marginMm);
        top_ = mm(d.marginMm);
        out_.tablePt = d.tablePt;
        setFonts(d.tablePt);
        footerTop_ = out_.pageSize.height() - mm(d.marginMm) - Measure(out_.fonts[FSmall]).lineHeight();
        bottom_ = footerTop_ - mm(3);
        padX_ = mm(1.0);
        padY_ = mm(0.6);
        for (const auto& b : d.bands) {
            if (b.kind == BandKind::PageHeader) pageHeader_ = true;
            if (b.kind == BandKind::PageFooter) pageFooter_ = true;
        }
    }

    LaidOutReport run() {
        fitColumns();
        out_.columnWidths = widths_;
        columnHeader();
        const auto& bands = r_.def.bands;
        for (size_t b = 0; b < bands.size(); ++b) {
            const size_t before = chunks_.size();
            band(bands[b]);
            if (chunks_.size() == before) continue;
            if (bands[b].keepTogether)
                for (size_t i = before; i + 1 < chunks_.size(); ++i) chunks_[i].glueNext = true;
            if (bands[b].keepWithNext) glueToNext_ = true;
        }
        paginate();
        if (pageFooter_) footers();
        return std::move(out_);
    }

private:
    void setFonts(double tablePt) {
        const auto& d = r_.def;
        out_.fonts.assign(FontCount, QFont());
        out_.fonts[FText] = makeFont(d.font, d.textPt, false);
        out_.fonts[FTextBold] = makeFont(d.font, d.textPt, true);
        out_.fonts[FTitle] = makeFont(d.font, d.titlePt, true);
        out_.fonts[FSubtitle] = makeFont(d.font, d.textPt + 1, true);
        out_.fonts[FTable] = makeFont(d.font, tablePt, false);
        out_.fonts[FTableBold] = makeFont(d.font, tablePt, true);
        out_.fonts[FSmall] = makeFont(d.font, d.smallPt, false);
        measures_.clear();
        for (const auto& f : out_.fonts) measures_.emplace_back(f);
    }

    Measure& m(int font) { return measures_[static_cast<size_t>(font)]; }
    double contentWidth() const { return right_ - left_; }
    bool isText(size_t c) const { return r_.def.columns[c].format == CellFormat::Text; }

    // Every line of the table that is not a row: captions, group lines, totals.
    template <typename F>
    void eachTableLine(F&& f) const {
        for (const auto& g : r_.groups) {
            if (!g.header.empty()) f(g.header, true);
            if (!g.footer.empty()) f(g.footer, true);
        }
        f(r_.totals, true);
    }

    // Column widths from the project, spread over the width of the page, then widened where a
    // number, a date or a word would not fit (the columns with room to spare give it, and when
    // there is none the table's font gets smaller): a clipped figure is worse than a small one.
    // Room the numbers do not need then goes to the text columns, so notes wrap less. A number
    // column whose totals carry a currency keeps room for it right of the digits.
    void fitColumns() {
        const auto& cols = r_.def.columns;
        const size_t n = cols.size();
        for (double pt = r_.def.tablePt;; pt = std::max(MinTablePt, pt - 0.5)) {
            if (pt != out_.tablePt) {
                out_.tablePt = pt;
                setFonts(pt);
            }
            double sum = 0;
            for (const auto& c : cols) sum += c.widthMm;
            widths_.assign(n, 0);
            units_.assign(n, 0);
            for (size_t c = 0; c < n; ++c) widths_[c] = contentWidth() * cols[c].widthMm / sum;
            std::vector<double> need(n, 0), natural(n, 0);
            auto words = [](const std::string& s) {
                return QString::fromStdString(s).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            };
            for (size_t c = 0; c < n; ++c) {
                double w = 0;
                for (const auto& word : words(cols[c].caption)) w = std::max(w, m(FTableBold).width(word));
                if (!isText(c)) {
                    double digits = 0;
                    for (const auto& row : r_.cells) digits = std::max(digits, m(FTable).width(QString::fromStdString(row[c])));
                    eachTableLine([&](const std::vector<std::string>& line, bool) {
                        if (c >= line.size()) return;
                        for (const auto& l : QString::fromStdString(line[c]).split(QLatin1Char('\n'))) {
                            const auto [d, u] = digitsAndUnit(l);
                            digits = std::max(digits, m(FTableBold).width(d));
                            units_[c] = std::max(units_[c], m(FTableBold).width(u));
                        }
                    });
                    w = std::max(w, digits + units_[c]);
                    natural[c] = w;
                } else {
                    double longest = 0;
                    for (const auto& row : r_.cells) {
                        if (row[c].empty()) continue;
                        for (const auto& word : words(row[c])) w = std::max(w, m(FTable).width(word));
                        for (const auto& line : QString::fromStdString(row[c]).split(QLatin1Char('\n')))
                            longest = std::max(longest, m(FTable).width(line));
                    }
                    w = std::min(w, contentWidth() * 0.3);  // a longer word breaks
                    natural[c] = std::max(w, std::min(longest, contentWidth() * 0.4));
                }
                need[c] = w + 2 * padX_;
                natural[c] += 2 * padX_;
            }
            double deficit = 0, slack = 0;
            for (size_t c = 0; c < n; ++c) {
                if (need[c] > widths_[c]) deficit += need[c] - widths_[c];
                else slack += widths_[c] - need[c];
            }
            if (deficit > 0.5 && slack < deficit && pt > MinTablePt) continue;
            if (deficit > 0.5) {
                const double take = slack > 0 ? std::min(1.0, deficit / slack) : 0;
                for (size_t c = 0; c < n; ++c) {
                    if (need[c] > widths_[c]) widths_[c] = need[c];
                    else widths_[c] -= (widths_[c] - need[c]) * take;
                }
            }
            // spare room of the number columns (beyond a little air) to the text columns
            double spare = 0, want = 0;
            for (size_t c = 0; c < n; ++c) {
                if (isText(c)) want += std::max(0.0, natural[c] - widths_[c]);
                else spare += std::max(0.0, widths_[c] - need[c] * 1.15);
            }
            const double move = std::min(spare, want);
            if (move > 0.5) {
                for (size_t c = 0; c < n; ++c) {
                    if (isText(c)) widths_[c] += move * std::max(0.0, natural[c] - widths_[c]) / want;
                    else widths_[c] -= move * std::max(0.0, widths_[c] - need[c] * 1.15) / spare;
                }
            }
            return;
        }
    }

    // ---- pieces ----

    // Starts a chunk; what follows is drawn into it at y relative to its top.
    Chunk& begin(BandKind band, int line, bool inTable = false, bool tableRow = false) {
        Chunk& c = chunks_.emplace_back();
        c.band = band;
        c.line = line;
        c.spaceBefore = pendingSpace_;
        pendingSpace_ = 0;
        c.inTable = inTable;
        c.tableRow = tableRow;
        if (chunks_.size() > 1) {
            Chunk& prev = chunks_[chunks_.size() - 2];
            if (glueToNext_) prev.glueNext = true;
            if (tableRow && rowsToKeep_ > 0) {
                prev.glueNext = true;
                --rowsToKeep_;
            }
        }
        glueToNext_ = false;
        sink_ = &c.items;
        return c;
    }

    // Before a footer or the totals: the last `rows` chunks of the table go with it.
    void keepLastRows(int rows) {
        for (size_t i = chunks_.size(); rows > 0 && i > 0; --i, --rows) {
            Chunk& c = chunks_[i - 1];
            if (!c.tableRow) break;
            c.glueNext = true;
        }
    }

    // A text placed at y (top), one item per line, wrapped into the width; returns its height.
    double text(double x, double y, double w, const QString& s, int font, int align) {
        Measure& ms = m(font);
        const double lh = ms.lineHeight();
        if (s.isEmpty()) return lh;
        const auto& ls = ms.lines(s, w);
        double top = y;
        for (const QString& l : ls) {
            if (!l.isEmpty()) {
                const double adv = ms.width(l);
                double x0 = x;
                if (align & Qt::AlignRight) x0 = x + w - adv;
                else if (align & Qt::AlignHCenter) x0 = x + (w - adv) / 2;
                put(x0, top, l, font);
            }
            top += lh;
        }
        return lh * static_cast<double>(ls.size());
    }

    void put(double x, double top, const QString& s, int font) {
        PageItem it;
        it.kind = PageItem::Kind::Text;
        it.origin = QPointF(x, top + m(font).metrics().ascent());
        it.font = font;
        it.text = s;
        sink_->push_back(std::move(it));
    }

    double textHeight(const QString& s, double w, int font) {
        Measure& ms = m(font);
        if (s.isEmpty()) return ms.lineHeight();
        return ms.lineHeight() * static_cast<double>(ms.lines(s, w).size());
    }

    void line(double x1, double y1, double x2, double y2) {
        PageItem it;
        it.kind = PageItem::Kind::Line;
        it.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        sink_->push_back(std::move(it));
    }

    void shade(const QRectF& r, const QColor& c) {
        PageItem it;
        it.kind = PageItem::Kind::Shade;
        it.rect = r;
        it.text = c.name();
        sink_->push_back(std::move(it));
    }

    // A block of lines, a chunk each (a page break may fall between lines).
    void paragraphs(const std::string& block, int font, BandKind band) {
        if (block.empty()) return;
        int n = 0;
        for (const auto& l : QString::fromStdString(block).split(QLatin1Char('\n'))) {
            Chunk& c = begin(band, n++);
            c.lineHeight = m(font).lineHeight();
            c.height = text(left_, 0, contentWidth(), l, font, Qt::AlignLeft);
        }
    }

    // A rich text laid out at the width of the page's text in layout units and cut between its
    // lines (a table stays whole), a chunk a piece.
    void richText(const std::shared_ptr<const QTextDocument>& source, BandKind band) {
        if (!source) return;
        auto doc = std::shared_ptr<QTextDocument>(source->clone());
        doc->setDefaultFont(source->defaultFont());
        doc->setDocumentMargin(source->documentMargin());
        doc->documentLayout()->setPaintDevice(&layoutDevice());
        doc->setUseDesignMetrics(true);
        doc->setTextWidth(contentWidth());
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        std::vector<double> cuts{0};
        for (QTextFrame::iterator it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                cuts.push_back(layout->frameBoundingRect(frame).bottom());
                continue;
            }
            const QTextBlock block = it.currentBlock();
            const QRectF br = layout->blockBoundingRect(block);
            const QTextLayout* tl = block.layout();
            for (int i = 0; i < tl->lineCount(); ++i) cuts.push_back(br.top() + tl->lineAt(i).rect().bottom());
            cuts.push_back(br.bottom());
        }
        std::sort(cuts.begin(), cuts.end());
        int n = 0;
        for (size_t i = 1; i < cuts.size(); ++i) {
            const double top = cuts[i - 1], bottom = cuts[i];
            if (bottom - top < 1) {
                cuts[i] = top;  // a cut too close to the last one is no cut
                continue;
            }
            Chunk& c = begin(band, n++);
            c.height = bottom - top;
            PageItem item;
            item.kind = PageItem::Kind::Document;
            item.rect = QRectF(0, top, contentWidth(), bottom - top);
            item.origin = QPointF(left_, 0);
            item.document = doc;
            sink_->push_back(std::move(item));
        }
    }

    // A device of the layout's resolution, so that a document's points become layout units.
    static QPaintDevice& layoutDevice() {
        thread_local QImage device = [] {
            QImage i(1, 1, QImage::Format_ARGB32);
            const int dpm = static_cast<int>(std::lround(LayoutDpi / 0.0254));
            i.setDotsPerMeterX(dpm);
            i.setDotsPerMeterY(dpm);
            return i;
        }();
        return device;
    }

    void band(const ReportBand& b) {
        switch (b.kind) {
        case BandKind::PageHeader:
        case BandKind::PageFooter:
        case BandKind::GroupHeader:  // with the rows
        case BandKind::GroupFooter: return;
        case BandKind::Title: title(); return;
        case BandKind::Text:
            richText(r_.upperDocument, b.kind);
            if (r_.upperDocument) pendingSpace_ = mm(3);
            return;
        case BandKind::Coverage:
            if (r_.coverage.empty()) return;
            pendingSpace_ = std::max(pendingSpace_, mm(1));
            paragraphs(r_.coverage, FTextBold, b.kind);
            pendingSpace_ = mm(3);
            return;
        case BandKind::ColumnHeader: {
            Chunk& c = begin(b.kind, -1);
            c.height = headerHeight_;
            c.items = headerItems_;
            rowsToKeep_ = b.minRows;
            return;
        }
        case BandKind::Detail: rows(); return;
        case BandKind::Summary: totals(b.minRows); return;
        case BandKind::Owed:
            if (r_.owed.empty()) return;
            pendingSpace_ = mm(4);
            owed();
            return;
        case BandKind::Closing:
            if (!r_.lowerDocument) return;
            pendingSpace_ = mm(4);
            richText(r_.lowerDocument, b.kind);
            return;
        case BandKind::Payment:
            if (!r_.payment || r_.payment->codes.empty()) return;
            pendingSpace_ = mm(6);
            payment(*r_.payment);
            return;
        }
    }

    // The codes side by side from the left, a caption under each, the order in words beside them
    // (or under them when there is no room); one piece, never split between pages.
    void payment(const PaymentBlock& p) {
        Chunk& c = begin(BandKind::Payment, -1);
        double x = left_, tallest = 0;
        const double captionH = m(FSmall).lineHeight();
        for (const auto& code : p.codes) {
            const double w = mm(code.widthMm);
            PageItem it;
            it.kind = PageItem::Kind::Qr;
            it.rect = QRectF(x, 0, w, w);
            it.symbol = std::make_shared<payment::QrMatrix>(code.symbol);
            c.items.push_back(std::move(it));
            const QString caption = QString::fromStdString(code.caption);
            put(x + (w - m(FSmall).width(caption)) / 2, w + mm(1), caption, FSmall);
            tallest = std::max(tallest, w + mm(1) + captionH);
            x += w + mm(6);
        }
        double textX = x, textY = 0, textW = right_ - x;
        if (textW < mm(50)) {  // no room beside: under the codes
            textX = left_;
            textY = tallest + mm(2);
            textW = contentWidth();
        }
        double y = textY;
        for (const auto& l : p.lines) y += text(textX, y, textW, QString::fromStdString(l), FText, Qt::AlignLeft);
        c.height = std::max(tallest, y);
    }

    void title() {
        if (r_.company.empty() && r_.addressee.empty() && r_.title.empty() && r_.date.empty() && r_.subtitle.empty()) return;
        Chunk& c = begin(BandKind::Title, -1);
        double y = 0;
        const double half = contentWidth() * 0.48;
        if (!r_.company.empty() || !r_.addressee.empty()) {
            double yl = y, yr = y;
            if (!r_.company.empty())
                for (const auto& l : QString::fromStdString(r_.company).split(QLatin1Char('\n')))
                    yl += text(left_, yl, half, l, FText, Qt::AlignLeft);
            if (!r_.addressee.empty())
                for (const auto& l : QString::fromStdString(r_.addressee).split(QLatin1Char('\n')))
                    yr += text(right_ - half, yr, half, l, FText, Qt::AlignLeft);
            y = std::max(yl, yr) + mm(8);
        }
        if (!r_.title.empty() || !r_.date.empty()) {
            const QString date = QString::fromStdString(r_.date);
            const double dw = m(FText).width(date);
            const double th = r_.title.empty() ? 0 : text(left_, y, contentWidth() - dw - mm(5), QString::fromStdString(r_.title), FTitle, Qt::AlignLeft);
            const double dy = y + std::max(0.0, m(FTitle).metrics().ascent() - m(FText).metrics().ascent());
            if (!date.isEmpty()) text(right_ - dw, dy, dw, date, FText, Qt::AlignRight);
            y += std::max(th, m(FText).lineHeight());
        }
        if (!r_.subtitle.empty()) y += text(left_, y, contentWidth(), QString::fromStdString(r_.subtitle), FSubtitle, Qt::AlignLeft);
        c.height = y;
        pendingSpace_ = mm(5);
    }

    // ---- the table ----

    double cellLines(size_t c, const std::string& s, int font, bool header = false) {
        if (s.empty()) return 0;
        const QString q = QString::fromStdString(s);
        if (!isText(c) && !header) return m(font).lineHeight() * static_cast<double>(q.count(QLatin1Char('\n')) + 1);  // a number never wraps
        const double w = widths_[c] - 2 * padX_;
        if (q.contains(QLatin1Char('\n')) || m(font).width(q) > w + Tolerance) return textHeight(q, w, font);
        return m(font).lineHeight();
    }

    double rowHeight(const std::vector<std::string>& cells, int font, bool header = false) {
        double h = m(font).lineHeight();
        for (size_t c = 0; c < cells.size(); ++c) h = std::max(h, cellLines(c, cells[c], font, header));
        return h + 2 * padY_;
    }

    // One line of the table at y. A number's digits end at the same place in every line; what
    // follows them (the currency of a total) stands right of that place.
    void cells(const std::vector<std::string>& cells, double y, int font, bool header) {
        double x = left_;
        const auto& cols = r_.def.columns;
        for (size_t c = 0; c < cells.size(); ++c) {
            const QString s = QString::fromStdString(cells[c]);
            const double w = widths_[c] - 2 * padX_;
            if (!s.isEmpty()) {
                if (header) {
                    // captions wrap between words, over the whole width of the column, and
                    // stand on the rule above the rows
                    const int align = isText(c) ? alignFlags(cols[c].align) : cols[c].align == CellAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
                    text(x + padX_, y + headerHeight_ - padY_ - textHeight(s, w, font), w, s, font, align);
                } else if (isText(c) || cols[c].align != CellAlign::Right) {
                    const int align = alignFlags(cols[c].align);
                    if (isText(c)) text(x + padX_, y + padY_, w, s, font, align);
                    else unwrapped(x + padX_, y + padY_, w, s, font, align);
                } else {
                    const double edge = x + padX_ + w - units_[c];
                    double top = y + padY_;
                    for (const QString& l : s.split(QLatin1Char('\n'))) {
                        const auto [digits, unit] = digitsAndUnit(l);
                        if (!digits.isEmpty()) put(edge - m(font).width(digits), top, digits, font);
                        if (!unit.isEmpty()) put(edge, top, unit, font);
                        top += m(font).lineHeight();
                    }
                }
            }
            x += widths_[c];
        }
    }

    // Lines of a number cell as they stand: a date or a figure is never broken.
    void unwrapped(double x, double top, double w, const QString& s, int font, int align) {
        for (const QString& l : s.split(QLatin1Char('\n'))) {
            const double adv = m(font).width(l);
            const double x0 = align & Qt::AlignRight ? x + w - adv : align & Qt::AlignHCenter ? x + (w - adv) / 2 : x;
            if (!l.isEmpty()) put(x0, top, l, font);
            top += m(font).lineHeight();
        }
    }

    double tableWidth() const {
        double w = 0;
        for (double x : widths_) w += x;
        return w;
    }

    void columnHeader() {
        std::vector<std::string> captions;
        for (const auto& c : r_.def.columns) captions.push_back(c.caption);
        headerHeight_ = rowHeight(captions, FTableBold, true);
        std::vector<PageItem> items;
        sink_ = &items;
        shade(QRectF(left_, 0, tableWidth(), headerHeight_), HeaderShade);
        cells(captions, 0, FTableBold, true);
        line(left_, headerHeight_, left_ + tableWidth(), headerHeight_);
        headerItems_ = std::move(items);
        sink_ = nullptr;
    }

    const ReportBand* bandOf(BandKind k) const {
        for (const auto& b : r_.def.bands)
            if (b.kind == k) return &b;
        return nullptr;
    }

    void rows() {
        const ReportBand* gh = bandOf(BandKind::GroupHeader);
        const ReportBand* gf = bandOf(BandKind::GroupFooter);
        for (size_t gi = 0; gi < r_.groups.size(); ++gi) {
            const auto& g = r_.groups[gi];
            if (gh && !g.header.empty()) groupHeader(g.header, *gh, static_cast<int>(gi));
            for (size_t i = g.begin; i < std::min(g.end, r_.cells.size()); ++i) {
                const double h = rowHeight(r_.cells[i], FTable);
                Chunk& c = begin(BandKind::Detail, static_cast<int>(i), true, true);
                c.height = h;
                if (r_.marked[i]) shade(QRectF(left_, 0, tableWidth(), h), ShadeColour);
                cells(r_.cells[i], 0, FTable, false);
            }
            if (gf && !g.footer.empty()) {
                keepLastRows(gf->minRows);
                const double h = rowHeight(g.footer, FTableBold);
                Chunk& c = begin(BandKind::GroupFooter, static_cast<int>(gi), true, true);
                c.height = h;
                line(left_, 0, left_ + tableWidth(), 0);
                cells(g.footer, 0, FTableBold, false);
                if (gf->keepWithNext) glueToNext_ = true;
            }
        }
    }

    // The group's caption spans the columns up to the next cell with content (the currencies
    // above the amount columns).
    void groupHeader(const std::vector<std::string>& cellsOf, const ReportBand& b, int group) {
        const double h = rowHeight(std::vector<std::string>(cellsOf.size()), FTableBold) + mm(1);
        Chunk& c = begin(BandKind::GroupHeader, group, true, true);
        c.height = h;
        double x = left_;
        const size_t n = cellsOf.size();
        for (size_t col = 0; col < n; ++col) {
            const QString s = QString::fromStdString(cellsOf[col]);
            if (!s.isEmpty()) {
                if (r_.def.columns[col].format == CellFormat::Amount) {
                    const double edge = x + widths_[col] - padX_ - units_[col];
                    put(edge - m(FTableBold).width(s), mm(1) + padY_, s, FTableBold);
                } else {
                    double w = widths_[col];
                    for (size_t k = col + 1; k < n && cellsOf[k].empty(); ++k) w += widths_[k];
                    unwrapped(x + padX_, mm(1) + padY_, w - 2 * padX_, s, FTableBold, Qt::AlignLeft);
                }
            }
            x += widths_[col];
        }
        rowsToKeep_ = b.minRows;
        if (b.keepWithNext && b.minRows == 0) glueToNext_ = true;
    }

    void totals(int minRows) {
        if (!r_.hasTotals()) return;
        keepLastRows(minRows);
        const double h = rowHeight(r_.totals, FTableBold) + mm(0.5);
        Chunk& c = begin(BandKind::Summary, -1, true, false);
        c.height = h;
        cells(r_.totals, mm(0.5), FTableBold, false);
    }

    // What is owed: a heading, then "label<Tab>amount" lines as a small table whose amounts
    // stand in one column with their digits aligned and the currency right of them.
    void owed() {
        const auto lines = QString::fromStdString(r_.owed).split(QLatin1Char('\n'));
        double labelW = 0, digitsW = 0;
        for (const auto& l : lines) {
            const int tab = static_cast<int>(l.indexOf(QLatin1Char('\t')));
            if (tab < 0) continue;
            labelW = std::max(labelW, m(FText).width(l.left(tab)));
            digitsW = std::max(digitsW, m(FText).width(digitsAndUnit(l.mid(tab + 1).trimmed()).first));
        }
        const double edge = left_ + labelW + mm(6) + digitsW;
        int n = 0;
        for (const auto& l : lines) {
            const int tab = static_cast<int>(l.indexOf(QLatin1Char('\t')));
            Chunk& c = begin(BandKind::Owed, n++);
            c.lineHeight = m(FText).lineHeight();
            if (tab < 0) {
                c.height = text(left_, 0, contentWidth(), l, FTextBold, Qt::AlignLeft);
                continue;
            }
            c.height = m(FText).lineHeight();
            put(left_, 0, l.left(tab), FText);
            const auto [digits, unit] = digitsAndUnit(l.mid(tab + 1).trimmed());
            put(edge - m(FText).width(digits), 0, digits, FText);
            if (!unit.isEmpty()) put(edge, 0, unit, FText);
        }
    }

    // ---- pages ----

    double pageTop(bool first) {
        double y = top_;
        if (!first && pageHeader_ && !r_.runningHeader.empty()) y += m(FSmall).lineHeight() + mm(2);
        return y;
    }

    // The chunks go onto pages in order. A chunk that does not fit starts a new page, and with
    // it every chunk glued to it back to the last place a break is allowed, unless that would
    // empty the page (a glued run longer than a page breaks where it must).
    void paginate() {
        const size_t n = chunks_.size();
        std::vector<size_t> starts{0};
        std::vector<double> at(n, 0);
        double y = pageTop(true);
        size_t pageStart = 0;
        auto startHeight = [&](size_t i) { return chunks_[i].inTable ? headerHeight_ : 0.0; };
        for (size_t i = 0; i < n; ++i) {
            const Chunk& c = chunks_[i];
            const bool firstOnPage = i == pageStart;
            const double need = (firstOnPage ? startHeight(i) : c.spaceBefore) + c.height;
            if (!firstOnPage && y + need > bottom_ + Tolerance) {
                size_t j = i;
                while (j > pageStart && chunks_[j - 1].glueNext) --j;
                if (j == pageStart) j = i;
                pageStart = j;
                starts.push_back(j);
                y = pageTop(false);
                i = j - 1;  // lay them out again from the new page
                continue;
            }
            at[i] = y + (firstOnPage ? startHeight(i) : c.spaceBefore);
            y = at[i] + c.height;
        }
        starts.push_back(n);
        for (size_t p = 0; p + 1 < starts.size(); ++p) {
            if (cancel_ && cancel_->load()) throw std::runtime_error("cancelled");
            out_.pages.emplace_back();
            if (progress_) progress_(static_cast<int>(out_.pages.size()));
            auto& items = out_.pages.back().items;
            auto& flow = out_.pages.back().flow;
            sink_ = &items;
            if (p > 0 && pageHeader_ && !r_.runningHeader.empty()) text(left_, top_, contentWidth(), QString::fromStdString(r_.runningHeader), FSmall, Qt::AlignLeft);
            for (size_t i = starts[p]; i < starts[p + 1]; ++i) {
                Chunk& c = chunks_[i];
                if (i == starts[p] && c.inTable) {
                    for (PageItem it : headerItems_) items.push_back(shifted(std::move(it), at[i] - headerHeight_));
                    flow.push_back({BandKind::ColumnHeader, -1, at[i] - headerHeight_, headerHeight_});
                }
                flow.push_back({c.band, c.line, at[i], c.height, c.lineHeight});
                for (auto& it : c.items) {
                    PageItem placed = shifted(std::move(it), at[i]);
                    // the next slice of the document just drawn: one slice, so no line is drawn twice
                    if (placed.kind == PageItem::Kind::Document && !items.empty() && items.back().kind == PageItem::Kind::Document &&
                        items.back().document == placed.document && std::abs(items.back().rect.bottom() - placed.rect.top()) < 1) {
                        items.back().rect.setBottom(placed.rect.bottom());
                        continue;
                    }
                    items.push_back(std::move(placed));
                }
                const bool lastOfBody = c.tableRow && (i + 1 == starts[p + 1] || !chunks_[i + 1].tableRow);
                if (lastOfBody) line(left_, at[i] + c.height, left_ + tableWidth(), at[i] + c.height);
            }
        }
        if (out_.pages.empty()) out_.pages.emplace_back();
        sink_ = nullptr;
    }

    static PageItem shifted(PageItem it, double dy) {
        if (it.kind == PageItem::Kind::Text || it.kind == PageItem::Kind::Document) it.origin.ry() += dy;
        else it.rect.translate(0, dy);
        return it;
    }

    void footers() {
        const int count = static_cast<int>(out_.pages.size());
        for (int p = 0; p < count; ++p) {
            QString f = QString::fromStdString(r_.footer);
            f.replace(QStringLiteral("{Stran}"), QString::number(p + 1), Qt::CaseInsensitive);
            f.replace(QStringLiteral("{Strani}"), QString::number(count), Qt::CaseInsensitive);
            if (f.isEmpty()) continue;
            sink_ = &out_.pages[static_cast<size_t>(p)].items;
            put(right_ - m(FSmall).width(f), footerTop_, f, FSmall);
        }
        sink_ = nullptr;
    }

    const FilledReport& r_;
    const std::function<void(int)>& progress_;
    const std::atomic<bool>* cancel_;
    LaidOutReport out_;
    std::vector<Measure> measures_;
    std::vector<double> widths_;
    std::vector<double> units_;  // room right of a number column's digits for a currency
    std::vector<Chunk> chunks_;
    std::vector<PageItem>* sink_ = nullptr;
    std::vector<PageItem> headerItems_;
    double headerHeight_ = 0;
    double pendingSpace_ = 0;
    bool glueToNext_ = false;
    int rowsToKeep_ = 0;
    bool pageHeader_ = false, pageFooter_ = false;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, footerTop_ = 0, padX_ = 0, padY_ = 0;
};

}  // namespace

LaidOutReport layOutReport(const FilledReport& report, const std::function<void(int)>& progress, const std::atomic<bool>* cancel) {
    return Layouter(report, progress, cancel).run();
}

void paintPage(QPainter& painter, const LaidOutReport& report, int page, double deviceDpi) {
    painter.save();
    painter.scale(deviceDpi / LayoutDpi, deviceDpi / LayoutDpi);
    QPen pen(Qt::black);
    pen.setWidthF(0.25 * UnitsPerMm);
    int font = -1;
    for (const auto& it : report.pages[static_cast<size_t>(page)].items) {
        switch (it.kind) {
        case PageItem::Kind::Shade: painter.fillRect(it.rect, QColor(it.text)); break;
        case PageItem::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case PageItem::Kind::Document: {
            // the slice's lines only: the clip is a hair inside the cuts, which lie between lines
            painter.save();
            painter.translate(it.origin - it.rect.topLeft());
            painter.setClipRect(it.rect, Qt::IntersectClip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = it.rect.adjusted(0, 0.5, 0, -0.5);
            context.palette.setColor(QPalette::Text, Qt::black);
            it.document->documentLayout()->draw(&painter, context);
            painter.restore();
            font = -1;
            break;
        }
        case PageItem::Kind::Qr:
            if (it.symbol) payment::drawQr(painter, *it.symbol, it.rect);
            break;
        case PageItem::Kind::Text:
            if (font != it.font) {
                painter.setFont(report.fonts[static_cast<size_t>(it.font)]);
                font = it.font;
            }
            painter.setPen(Qt::black);
            painter.drawText(it.origin, it.text);
            break;
        }
    }
    painter.restore();
}

}  // namespace orv::output
