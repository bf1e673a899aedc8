#include "output/report/ReportFiles.h"
#include "output/rtf/RtfDocument.h"
#include "output/rtf/RtfText.h"
#include "output/payment/QrDraw.h"

#include <algorithm>
#include <vector>

#include <cmath>
#include <string>

namespace orv::output {

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;

int twips(double mmValue) { return static_cast<int>(std::lround(mmValue * TwipsPerMm)); }

// Bytes as the hexadecimal lines of an RTF picture.
std::string hexLines(const QByteArray& bytes) {
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()) * 2 + static_cast<size_t>(bytes.size()) / 32 + 2);
    static const char* digits = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
        if (i % 64 == 63) out.push_back('\n');
    }
    return out + "\n";
}
int halfPoints(double pt) { return static_cast<int>(std::lround(pt * 2)); }

const char* alignWord(CellAlign a) {
    switch (a) {
    case CellAlign::Center: return "\\qc";
    case CellAlign::Right: return "\\qr";
    default: return "\\ql";
    }
}

int layoutTwips(double units) { return static_cast<int>(std::lround(units / UnitsPerMm * TwipsPerMm)); }

std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl = s.find('\n'); nl != std::string::npos; nl = s.find('\n', start)) {
        out.push_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    out.push_back(s.substr(start));
    return out;
}

// The RTF is written from the laid-out pages: every page of the PDF starts a page of the RTF and
// holds the same pieces, the table of each page is a table of its own with the column header
// first, rows as high as laid out and columns as wide as fitted, texts with the line height and
// the spacing of the layout, the running header from the second page and the page numbers in
// the footer. A word processor then has nothing to break across pages itself, which also keeps
// a document of ten thousand rows quick to open.
class RtfBuilder {
public:
    RtfBuilder(const FilledReport& r, const LaidOutReport& laid)
        : r_(r), laid_(laid), tablePt_(laid.tablePt > 0 ? laid.tablePt : r.def.tablePt) {
        const auto& d = r.def;
        pageW_ = d.landscape ? 297 : 210;
        pageH_ = d.landscape ? 210 : 297;
        for (const double w : laid.columnWidths) widths_.push_back(w / UnitsPerMm);
        if (widths_.size() != d.columns.size()) {  // no layout: the project's proportions
            widths_.clear();
            double sum = 0;
            for (const auto& c : d.columns) sum += c.widthMm;
            for (const auto& c : d.columns) widths_.push_back((pageW_ - 2 * d.marginMm) * c.widthMm / sum);
        }
        coverage_ = linesOf(r.coverage);
        owed_ = linesOf(r.owed);
        // the report's font is \f0; the shades of the rows and of the header are colours 2 and 3
        tables_.font(QString::fromStdString(d.font));
        for (const QColor& c : {QColor(0, 0, 0), QColor(228, 228, 228), QColor(210, 210, 210)}) tables_.colour(c);
        const int width = twips(pageW_ - 2 * d.marginMm);
        if (r.upperDocument) upper_ = rtfOfDocument(*r.upperDocument, tables_, width);
        if (r.lowerDocument) lower_ = rtfOfDocument(*r.lowerDocument, tables_, width);
    }

    std::string build() {
        const auto& d = r_.def;
        s_ = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n" + tables_.fontTable() + tables_.colourTable();
        s_ += "\\paperw" + std::to_string(twips(pageW_)) + "\\paperh" + std::to_string(twips(pageH_));
        const std::string m = std::to_string(twips(d.marginMm));
        s_ += "\\margl" + m + "\\margr" + m + "\\margt" + m + "\\margb" + m + (d.landscape ? "\\landscape" : "") + "\n";
        s_ += "\\sectd" + std::string(d.landscape ? "\\lndscpsxn" : "") + "\\headery" + std::to_string(twips(d.marginMm / 2)) + "\\footery" +
              std::to_string(twips(d.marginMm / 2)) + "\n";
        bool pageHeader = false, pageFooter = false;
        for (const auto& b : d.bands) {
            pageHeader = pageHeader || b.kind == BandKind::PageHeader;
            pageFooter = pageFooter || b.kind == BandKind::PageFooter;
        }
        if (pageFooter) footer();
        if (pageHeader && !r_.runningHeader.empty())
            s_ += "\\titlepg{\\headerf\\pard\\par}{\\header\\pard\\ql\\f0" + size(d.smallPt) + " " + rtfEscape(r_.runningHeader) + "\\par}\n";
        for (size_t p = 0; p < laid_.pages.size(); ++p) {
            const auto& flow = laid_.pages[p].flow;
            double bottom = flow.empty() ? 0 : flow.front().top;
            inTable_ = false;
            for (size_t i = 0; i < flow.size(); ++i) {
                const FlowPiece& piece = flow[i];
                pageBreak_ = p > 0 && i == 0;
                spaceBefore_ = std::max(0, layoutTwips(piece.top - bottom));
                this->piece(piece);
                bottom = piece.top + piece.height;
            }
        }
        s_ += "}\n";
        return std::move(s_);
    }

private:
    std::string size(double pt) const { return "\\fs" + std::to_string(halfPoints(pt)); }

    void footer() {
        if (r_.footer.empty()) return;
        std::string f = rtfEscape(r_.footer);
        auto field = [](const char* what) { return std::string("{\\field{\\*\\fldinst ") + what + "}{\\fldrslt 1}}"; };
        for (const auto& [token, what] : {std::pair{"{Stran}", "PAGE"}, std::pair{"{Strani}", "NUMPAGES"}}) {
            const std::string esc = rtfEscape(token);
            for (size_t at = f.find(esc); at != std::string::npos; at = f.find(esc, at)) {
                const std::string repl = field(what);
                f.replace(at, esc.size(), repl);
                at += repl.size();
            }
        }
        // the first page has a footer of its own where it has no running header (\titlepg)
        for (const char* which : {"\\footer", "\\footerf"}) s_ += std::string("{") + which + "\\pard\\qr\\f0" + size(r_.def.smallPt) + " " + f + "\\par}\n";
    }

    // A paragraph's opening: the page break, the space above it as laid out, the line height.
    std::string pard(double lineHeight) {
        std::string p = "\\pard\\plain\\ql";
        if (pageBreak_) p += "\\pagebb";
        if (spaceBefore_ > 0) p += "\\sb" + std::to_string(spaceBefore_);
        if (lineHeight > 0) p += "\\sl-" + std::to_string(layoutTwips(lineHeight)) + "\\slmult0";
        pageBreak_ = false;
        spaceBefore_ = 0;
        return p;
    }

    static const std::string& lineAt(const std::vector<std::string>& lines, int i) {
        static const std::string none;
        return i >= 0 && static_cast<size_t>(i) < lines.size() ? lines[static_cast<size_t>(i)] : none;
    }

    void paragraph(const FlowPiece& piece, const std::string& text, double pt, bool bold) {
        endTable();
        s_ += pard(piece.lineHeight) + "\\f0" + size(pt) + (bold ? "\\b " : " ") + rtfEscape(text) + (bold ? "\\b0" : "") + "\\par\n";
    }

    // A rich text, whole where its first piece stands; a word processor breaks it where it must.
    void document(const FlowPiece& piece, const std::string& rtf) {
        if (piece.line == 0) {
            endTable();
            // the page break and the space above go on an empty paragraph of no height before it
            if (pageBreak_ || spaceBefore_ > 0) s_ += pard(0) + "\\fs2\\sl-20\\slmult0\\par\n";
            s_ += rtf;
        }
        pageBreak_ = false;
        spaceBefore_ = 0;
    }

    // Rows in a row: a page's table. Anything else ends it.
    void startRow() {
        if (!inTable_ && (pageBreak_ || spaceBefore_ > 0)) s_ += pard(0) + "\\fs2\\sl-20\\slmult0\\par\n";
        inTable_ = true;
        pageBreak_ = false;
        spaceBefore_ = 0;
    }
    void endTable() { inTable_ = false; }

    void piece(const FlowPiece& piece) {
        const auto& d = r_.def;
        switch (piece.band) {
        case BandKind::Title: title(); return;
        case BandKind::Text: document(piece, upper_); return;
        case BandKind::Coverage: paragraph(piece, lineAt(coverage_, piece.line), d.textPt, true); return;
        case BandKind::Closing: document(piece, lower_); return;
        case BandKind::Owed: owedLine(piece, lineAt(owed_, piece.line)); return;
        case BandKind::ColumnHeader: {
            std::vector<std::string> captions;
            for (const auto& c : d.columns) captions.push_back(c.caption);
            row(captions, Line::Header, false, piece.height);
            return;
        }
        case BandKind::Detail:
            if (piece.line >= 0 && static_cast<size_t>(piece.line) < r_.cells.size())
                row(r_.cells[static_cast<size_t>(piece.line)], Line::Row, r_.marked[static_cast<size_t>(piece.line)], piece.height);
            return;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter: {
            if (piece.line < 0 || static_cast<size_t>(piece.line) >= r_.groups.size()) return;
            const auto& g = r_.groups[static_cast<size_t>(piece.line)];
            if (piece.band == BandKind::GroupHeader) row(g.header, Line::GroupHeader, false, piece.height);
            else row(g.footer, Line::GroupFooter, false, piece.height);
            return;
        }
        case BandKind::Summary: row(r_.totals, Line::Totals, false, piece.height); return;
        case BandKind::Payment: {
            if (!r_.payment) return;
            // the codes as pictures in their size on paper (a mailed letter is scanned from the
            // screen or its print), their captions under them, then the order in words
            endTable();
            std::string pictures, captions;
            for (const auto& code : r_.payment->codes) {
                const int w = twips(code.widthMm);
                pictures += "{\\pict\\pngblip\\picwgoal" + std::to_string(w) + "\\pichgoal" + std::to_string(w) + "\n" +
                            hexLines(payment::qrPng(code.symbol)) + "}\\tab ";
                captions += rtfEscape(code.caption) + "\\tab ";
            }
            std::string tabs;
            double x = 0;
            for (const auto& code : r_.payment->codes) {
                x += code.widthMm + 6;
                tabs += "\\tx" + std::to_string(twips(x));
            }
            s_ += pard(0) + tabs + "\\sb" + std::to_string(twips(4)) + " " + pictures + "\\par\n";
            s_ += pard(0) + tabs + "\\f0" + size(d.smallPt) + " " + captions + "\\par\n";
            std::string text;
            for (const auto& l : r_.payment->lines) text += (text.empty() ? "" : "\n") + l;
            paragraph(piece, text, d.textPt, false);
            return;
        }
        default: return;
        }
    }

    void title() {
        endTable();
        const auto& d = r_.def;
        const double content = pageW_ - 2 * d.marginMm;
        if (!r_.company.empty() || !r_.addressee.empty()) {
            s_ += "\\trowd\\trgaph0\\cellx" + std::to_string(twips(content * 0.52)) + "\\cellx" + std::to_string(twips(content)) + "\n";
            s_ += "\\pard\\intbl\\ql\\f0" + size(d.textPt) + " " + rtfEscape(r_.company) + "\\cell";
            s_ += "\\pard\\intbl\\ql\\f0" + size(d.textPt) + " " + rtfEscape(r_.addressee) + "\\cell\\row\n";
            s_ += "\\pard\\plain\\sl-" + std::to_string(twips(8)) + "\\slmult0\\fs2\\par\n";
        }
        if (!r_.title.empty() || !r_.date.empty()) {
            s_ += "\\pard\\plain\\ql\\tqr\\tx" + std::to_string(twips(content)) + "\\f0" + size(d.titlePt) + "\\b " + rtfEscape(r_.title) +
                  "\\b0" + size(d.textPt) + "\\tab " + rtfEscape(r_.date) + "\\par\n";
        }
        if (!r_.subtitle.empty())
            for (const auto& l : linesOf(r_.subtitle)) s_ += "\\pard\\plain\\ql\\f0" + size(d.textPt + 1) + "\\b " + rtfEscape(l) + "\\b0\\par\n";
    }

    enum class Line { Header, Row, GroupHeader, GroupFooter, Totals };

    // One row of a page's table, at least as high as laid out (a word processor that wraps a note
    // more gives it the room rather than cutting it off); the header row would repeat (\trhdr) and
    // no row splits (\trkeep) should a word processor still break the page inside the table.
    void row(const std::vector<std::string>& cells, Line kind, bool shaded, double height) {
        startRow();
        const auto& d = r_.def;
        const bool bold = kind != Line::Row;
        s_ += "\\trowd\\trgaph40\\trkeep\\trrh" + std::to_string(layoutTwips(height));
        if (kind == Line::Header) s_ += "\\trhdr";
        s_ += "\n";
        // a group's caption spans the cells up to the next one with content
        std::vector<bool> merged(cells.size(), false);
        if (kind == Line::GroupHeader)
            for (size_t c = 0; c < cells.size(); ++c)
                if (!cells[c].empty() && d.columns[c].format != CellFormat::Amount)
                    for (size_t k = c + 1; k < cells.size() && cells[k].empty() && d.columns[k].format != CellFormat::Amount; ++k) merged[k] = true;
        double x = 0;
        for (size_t c = 0; c < widths_.size(); ++c) {
            x += widths_[c];
            if (kind == Line::Header) s_ += "\\clvertalb\\clcbpat3\\clbrdrb\\brdrs\\brdrw10";
            else if (shaded) s_ += "\\clcbpat2";
            if (kind == Line::Totals || kind == Line::GroupFooter) s_ += "\\clbrdrt\\brdrs\\brdrw10";
            if (c + 1 < widths_.size() && merged[c + 1] && !merged[c]) s_ += "\\clmgf";
            if (merged[c]) s_ += "\\clmrg";
            s_ += "\\cellx" + std::to_string(twips(x));
        }
        s_ += "\n";
        for (size_t c = 0; c < cells.size(); ++c) {
            s_ += "\\pard\\plain\\intbl";
            s_ += kind == Line::GroupHeader && !merged[c] && c + 1 < cells.size() && merged[c + 1] ? "\\ql" : alignWord(d.columns[c].align);
            s_ += "\\f0" + size(tablePt_) + (bold ? "\\b " : " ") + rtfEscape(cells[c]) + (bold ? "\\b0" : "") + "\\cell";
        }
        s_ += "\\row\n";
    }

    // "label<Tab>amount": the amounts at one right tab stop.
    void owedLine(const FlowPiece& piece, const std::string& line) {
        endTable();
        const auto& d = r_.def;
        const size_t tab = line.find('\t');
        s_ += pard(piece.lineHeight) + "\\tqr\\tx" + std::to_string(twips(75)) + "\\f0" + size(d.textPt);
        if (tab == std::string::npos) s_ += "\\b " + rtfEscape(line) + "\\b0\\par\n";
        else s_ += " " + rtfEscape(line.substr(0, tab)) + "\\tab " + rtfEscape(line.substr(tab + 1)) + "\\par\n";
    }

    const FilledReport& r_;
    const LaidOutReport& laid_;
    double tablePt_;
    double pageW_ = 210, pageH_ = 297;
    std::vector<double> widths_;
    RtfTables tables_;
    std::vector<std::string> coverage_, owed_;
    std::string upper_, lower_;
    std::string s_;
    bool inTable_ = false, pageBreak_ = false;
    int spaceBefore_ = 0;
};

}  // namespace

void writeRtf(const FilledReport& report, const LaidOutReport& laid, QIODevice& out) {
    const std::string rtf = RtfBuilder(report, laid).build();
    if (out.write(rtf.data(), static_cast<qint64>(rtf.size())) != static_cast<qint64>(rtf.size()))
        throw ReportError("Datoteke RTF ni mogoče zapisati (" + out.errorString().toStdString() + ").");
}

}  // namespace orv::output
