#include "output/report/ReportLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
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
    }

    LaidOutReport run() {
        fitColumns();
        newPage(true);
        firstPageHeader();
        paragraphs(r_.upper, FText);
        if (!r_.upper.empty()) y_ += mm(3);
        table();
        if (!r_.owed.empty()) {
            y_ += mm(3);
            paragraphs(r_.owed, FText);
        }
        if (!r_.lower.empty()) {
            y_ += mm(4);
            paragraphs(r_.lower, FText);
        }
        footers();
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
    LaidOutPage& page() { return out_.pages.back(); }
    double contentWidth() const { return right_ - left_; }

    // Column widths from the project, spread over the width of the page, then widened where a
    // number, a date or a word would not fit (the columns with room to spare give it, and when
    // there is none the table's font gets smaller): a clipped figure is worse than a small one.
    // Room the numbers do not need then goes to the text columns, so notes wrap less.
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
            for (size_t c = 0; c < n; ++c) widths_[c] = contentWidth() * cols[c].widthMm / sum;
            std::vector<double> need(n, 0), natural(n, 0);
            auto words = [](const std::string& s) {
                return QString::fromStdString(s).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            };
            for (size_t c = 0; c < n; ++c) {
                double w = 0;
                for (const auto& word : words(cols[c].caption)) w = std::max(w, m(FTableBold).width(word));
                if (cols[c].format != CellFormat::Text) {
                    for (const auto& row : r_.cells) w = std::max(w, m(FTable).width(QString::fromStdString(row[c])));
                    for (const auto& line : QString::fromStdString(r_.totals[c]).split(QLatin1Char('\n')))
                        w = std::max(w, m(FTableBold).width(line));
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
                if (cols[c].format == CellFormat::Text) want += std::max(0.0, natural[c] - widths_[c]);
                else spare += std::max(0.0, widths_[c] - need[c] * 1.15);
            }
            const double move = std::min(spare, want);
            if (move > 0.5) {
                for (size_t c = 0; c < n; ++c) {
                    if (cols[c].format == CellFormat::Text) widths_[c] += move * std::max(0.0, natural[c] - widths_[c]) / want;
                    else widths_[c] -= move * std::max(0.0, widths_[c] - need[c] * 1.15) / spare;
                }
            }
            return;
        }
    }

    void newPage(bool first) {
        if (cancel_ && cancel_->load()) throw std::runtime_error("cancelled");
        out_.pages.emplace_back();
        if (progress_) progress_(static_cast<int>(out_.pages.size()));
        y_ = top_;
        if (!first && !r_.runningHeader.empty()) {
            text(left_, y_, contentWidth(), QString::fromStdString(r_.runningHeader), FSmall, Qt::AlignLeft);
            y_ += m(FSmall).lineHeight() + mm(2);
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
                PageItem it;
                it.kind = PageItem::Kind::Text;
                it.origin = QPointF(x0, top + ms.metrics().ascent());
                it.font = font;
                it.text = l;
                page().items.push_back(std::move(it));
            }
            top += lh;
        }
        return lh * static_cast<double>(ls.size());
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
        page().items.push_back(std::move(it));
    }

    void shade(const QRectF& r, const QColor& c) {
        PageItem it;
        it.kind = PageItem::Kind::Shade;
        it.rect = r;
        it.text = c.name();
        page().items.push_back(std::move(it));
    }

    // A block of lines; each line stays whole and a page break may fall between lines.
    void paragraphs(const std::string& block, int font) {
        if (block.empty()) return;
        for (const auto& l : QString::fromStdString(block).split(QLatin1Char('\n'))) {
            const double h = textHeight(l, contentWidth(), font);
            if (y_ + h > bottom_) newPage(false);
            y_ += text(left_, y_, contentWidth(), l, font, Qt::AlignLeft);
        }
    }

    double blockHeight(const std::string& block, double w, int font) {
        double h = 0;
        for (const auto& l : QString::fromStdString(block).split(QLatin1Char('\n'))) h += textHeight(l, w, font);
        return h;
    }

    void firstPageHeader() {
        const double half = contentWidth() * 0.48;
        if (!r_.company.empty() || !r_.addressee.empty()) {
            double yl = y_, yr = y_;
            if (!r_.company.empty())
                for (const auto& l : QString::fromStdString(r_.company).split(QLatin1Char('\n')))
                    yl += text(left_, yl, half, l, FText, Qt::AlignLeft);
            if (!r_.addressee.empty())
                for (const auto& l : QString::fromStdString(r_.addressee).split(QLatin1Char('\n')))
                    yr += text(right_ - half, yr, half, l, FText, Qt::AlignLeft);
            y_ = std::max(yl, yr) + mm(8);
        }
        if (!r_.title.empty() || !r_.date.empty()) {
            const QString date = QString::fromStdString(r_.date);
            const double dw = m(FText).width(date);
            const double th = r_.title.empty() ? 0 : text(left_, y_, contentWidth() - dw - mm(5), QString::fromStdString(r_.title), FTitle, Qt::AlignLeft);
            const double dy = y_ + std::max(0.0, m(FTitle).metrics().ascent() - m(FText).metrics().ascent());
            if (!date.isEmpty()) text(right_ - dw, dy, dw, date, FText, Qt::AlignRight);
            y_ += std::max(th, m(FText).lineHeight());
        }
        if (!r_.subtitle.empty()) y_ += text(left_, y_, contentWidth(), QString::fromStdString(r_.subtitle), FSubtitle, Qt::AlignLeft);
        y_ += mm(5);
    }

    double rowHeight(const std::vector<std::string>& cells, int font) {
        double h = m(font).lineHeight();
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty()) continue;
            const QString s = QString::fromStdString(cells[c]);
            const double w = widths_[c] - 2 * padX_;
            if (s.contains(QLatin1Char('\n')) || m(font).width(s) > w + Tolerance) h = std::max(h, textHeight(s, w, font));
        }
        return h + 2 * padY_;
    }

    void cells(const std::vector<std::string>& cells, double h, int font, bool header) {
        double x = left_;
        const auto& cols = r_.def.columns;
        for (size_t c = 0; c < cells.size(); ++c) {
            const QString s = QString::fromStdString(cells[c]);
            const int align = header ? Qt::AlignHCenter : alignFlags(cols[c].align);
            if (!s.isEmpty()) {
                const double w = widths_[c] - 2 * padX_;
                text(x + padX_, y_ + padY_, w, s, font, align);
            }
            x += widths_[c];
        }
    }

    void tableHeader() {
        const double h = headerHeight_;
        shade(QRectF(left_, y_, tableWidth(), h), HeaderShade);
        cells(captions_, h, FTableBold, true);
        y_ += h;
        line(left_, y_, left_ + tableWidth(), y_);
    }

    double tableWidth() const {
        double w = 0;
        for (double x : widths_) w += x;
        return w;
    }

    void table() {
        captions_.clear();
        for (const auto& c : r_.def.columns) captions_.push_back(c.caption);
        headerHeight_ = rowHeight(captions_, FTableBold);
        const size_t n = r_.cells.size();
        std::vector<double> heights(n);
        for (size_t i = 0; i < n; ++i) heights[i] = rowHeight(r_.cells[i], FTable);
        const double totalsH = r_.hasTotals() ? rowHeight(r_.totals, FTableBold) + mm(0.5) : 0;
        // the last rows that must share a page with the totals
        const size_t keep = std::min<size_t>(n, 2);

        if (y_ + headerHeight_ + (n ? heights[0] : 0) > bottom_) newPage(false);
        tableHeader();
        bool rowsOnPage = false;
        for (size_t i = 0; i < n; ++i) {
            double need = heights[i];
            if (totalsH > 0 && i >= n - keep)
                for (size_t j = i + 1; j < n; ++j) need += heights[j];
            if (totalsH > 0 && i >= n - keep) need += totalsH;
            if (y_ + need > bottom_ && rowsOnPage && (y_ + heights[i] > bottom_ || i >= n - keep)) {
                newPage(false);
                tableHeader();
                rowsOnPage = false;
            }
            if (r_.marked[i]) shade(QRectF(left_, y_, tableWidth(), heights[i]), ShadeColour);
            cells(r_.cells[i], heights[i], FTable, false);
            y_ += heights[i];
            rowsOnPage = true;
        }
        line(left_, y_, left_ + tableWidth(), y_);
        if (totalsH > 0) {
            if (y_ + totalsH > bottom_) {
                newPage(false);
                tableHeader();
            }
            y_ += mm(0.5);
            cells(r_.totals, totalsH - mm(0.5), FTableBold, false);
            y_ += totalsH - mm(0.5);
        }
    }

    void footers() {
        const int count = static_cast<int>(out_.pages.size());
        for (int p = 0; p < count; ++p) {
            QString f = QString::fromStdString(r_.footer);
            f.replace(QStringLiteral("{Stran}"), QString::number(p + 1), Qt::CaseInsensitive);
            f.replace(QStringLiteral("{Strani}"), QString::number(count), Qt::CaseInsensitive);
            if (f.isEmpty()) continue;
            LaidOutPage& pg = out_.pages[static_cast<size_t>(p)];
            const double w = m(FSmall).width(f);
            PageItem it;
            it.kind = PageItem::Kind::Text;
            it.origin = QPointF(right_ - w, footerTop_ + m(FSmall).metrics().ascent());
            it.font = FSmall;
            it.text = f;
            pg.items.push_back(std::move(it));
        }
    }

    const FilledReport& r_;
    const std::function<void(int)>& progress_;
    const std::atomic<bool>* cancel_;
    LaidOutReport out_;
    std::vector<Measure> measures_;
    std::vector<double> widths_;
    std::vector<std::string> captions_;
    double headerHeight_ = 0;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, footerTop_ = 0, y_ = 0, padX_ = 0, padY_ = 0;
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
