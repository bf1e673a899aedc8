#include "output/rtf/RtfDocument.h"

#include "output/rtf/RtfText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace orv::output {

namespace {

// A document's lengths are in pixels of 96 per inch unless laid out for a device.
int twipsOfPixels(double px) { return static_cast<int>(std::lround(px * 15.0)); }

std::string num(int v) { return std::to_string(v); }

std::string alignment(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return "\\qc";
    if (a & Qt::AlignRight) return "\\qr";
    if (a & Qt::AlignJustify) return "\\qj";
    return "\\ql";
}

class Writer {
public:
    Writer(const QTextDocument& doc, RtfTables& tables) : doc_(doc), tables_(tables) {}

    std::string frame(const QTextFrame* frame, int width) {
        std::string out;
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            if (const auto* table = qobject_cast<const QTextTable*>(it.currentFrame())) out += this->table(table, width);
            else if (const QTextFrame* child = it.currentFrame()) out += this->frame(child, width);
            else out += block(it.currentBlock(), false) + "\\par\n";
        }
        return out;
    }

private:
    // A paragraph without its closing \par or \cell.
    std::string block(const QTextBlock& b, bool inTable) {
        const QTextBlockFormat bf = b.blockFormat();
        std::string out = "\\pard\\plain";
        if (inTable) out += "\\intbl";
        out += alignment(bf.alignment());
        int left = twipsOfPixels(bf.leftMargin() + bf.indent() * doc_.indentWidth());
        int first = twipsOfPixels(bf.textIndent());
        std::string marker;
        if (const QTextList* list = b.textList()) {
            const QTextListFormat lf = list->format();
            left += twipsOfPixels(lf.indent() * doc_.indentWidth());
            first = -360;
            const auto style = lf.style();
            // the marker as text for readers without lists (\pntext), and the list itself (\pn)
            std::string text, kind;
            if (style == QTextListFormat::ListDecimal) {
                text = num(list->itemNumber(b) + 1) + ".";
                kind = "\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}";
            } else if (style == QTextListFormat::ListLowerAlpha) {
                text = std::string(1, static_cast<char>('a' + list->itemNumber(b) % 26)) + ".";
                kind = "\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxta .}";
            } else if (style == QTextListFormat::ListUpperAlpha) {
                text = std::string(1, static_cast<char>('A' + list->itemNumber(b) % 26)) + ".";
                kind = "\\pnlvlbody\\pnucltr\\pnstart1{\\pntxta .}";
            } else {
                text = "\\u8226?";
                kind = "\\pnlvlblt{\\pntxtb\\u8226?}";
            }
            marker = "{\\pntext " + text + "\\tab}{\\*\\pn" + kind + "}";
        }
        if (left) out += "\\li" + num(left);
        if (first) out += "\\fi" + num(first);
        if (bf.topMargin() > 0) out += "\\sb" + num(twipsOfPixels(bf.topMargin()));
        if (bf.bottomMargin() > 0) out += "\\sa" + num(twipsOfPixels(bf.bottomMargin()));
        for (const auto& tab : bf.tabPositions()) {
            if (tab.type == QTextOption::RightTab) out += "\\tqr";
            else if (tab.type == QTextOption::CenterTab) out += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab) out += "\\tqdec";
            out += "\\tx" + num(twipsOfPixels(tab.position));
        }
        out += " " + marker;
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            out += "{" + charFormat(f.charFormat()) + " ";
            QString text = f.text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text.replace(QChar::ObjectReplacementCharacter, QString());
            out += rtfEscape(text.toStdString()) + "}";
        }
        return out;
    }

    std::string charFormat(const QTextCharFormat& cf) {
        std::string out;
        const QStringList families = cf.fontFamilies().toStringList();
        const QString family = !families.isEmpty() ? families.front() : doc_.defaultFont().family();
        out += "\\f" + num(tables_.font(family));
        const double pt = cf.fontPointSize() > 0 ? cf.fontPointSize() : doc_.defaultFont().pointSizeF();
        if (pt > 0) out += "\\fs" + num(static_cast<int>(std::lround(pt * 2)));
        if (cf.fontWeight() >= QFont::Bold || (cf.fontWeight() == 0 && doc_.defaultFont().bold())) out += "\\b";
        if (cf.fontItalic()) out += "\\i";
        if (cf.fontUnderline()) out += "\\ul";
        if (cf.hasProperty(QTextFormat::ForegroundBrush)) {
            const QColor c = cf.foreground().color();
            if (c.isValid()) out += "\\cf" + num(tables_.colour(c));
        }
        return out;
    }

    std::string table(const QTextTable* t, int width) {
        std::string out;
        const int cols = t->columns();
        if (cols <= 0) return out;
        for (int r = 0; r < t->rows(); ++r) {
            out += "\\trowd\\trgaph70";
            for (int c = 0; c < cols; ++c) out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + num(width * (c + 1) / cols);
            out += "\n";
            for (int c = 0; c < cols; ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                bool first = true;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (it.currentFrame()) continue;  // a table inside a cell: its text is lost to keep the row whole
                    if (!first) out += "\\par ";
                    out += block(it.currentBlock(), true);
                    first = false;
                }
                if (first) out += "\\pard\\plain\\intbl ";
                out += "\\cell";
            }
            out += "\\row\n";
        }
        return out;
    }

    const QTextDocument& doc_;
    RtfTables& tables_;
};

}  // namespace

int RtfTables::font(const QString& family) {
    const std::string f = family.toStdString();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == f) return static_cast<int>(i);
    fonts.push_back(f);
    return static_cast<int>(fonts.size() - 1);
}

int RtfTables::colour(const QColor& c) {
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i].rgb() == c.rgb()) return static_cast<int>(i + 1);
    colours.push_back(c);
    return static_cast<int>(colours.size());
}

std::string RtfTables::fontTable() const {
    std::string out = "{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) out += "{\\f" + num(static_cast<int>(i)) + "\\fswiss\\fcharset238 " + rtfEscape(fonts[i]) + ";}";
    return out + "}\n";
}

std::string RtfTables::colourTable() const {
    std::string out = "{\\colortbl;";
    for (const auto& c : colours) out += "\\red" + num(c.red()) + "\\green" + num(c.green()) + "\\blue" + num(c.blue()) + ";";
    return out + "}\n";
}

std::string rtfOfDocument(const QTextDocument& doc, RtfTables& tables, int width) { return Writer(doc, tables).frame(doc.rootFrame(), width); }

std::string rtfFileOfDocument(const QTextDocument& doc) {
    constexpr int A4Width = 11906, Margin = 1134;
    RtfTables tables;
    tables.font(doc.defaultFont().family());  // \f0, the default
    const std::string body = rtfOfDocument(doc, tables, A4Width - 2 * Margin);
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n" + tables.fontTable() + tables.colourTable() + "\\paperw" + num(A4Width) +
           "\\margl" + num(Margin) + "\\margr" + num(Margin) + "\n" + body + "}\n";
}

}  // namespace orv::output
