#include "output/report/ReportFiles.h"
#include "output/rtf/RtfText.h"

#include <cmath>
#include <string>

namespace orv::output {

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;

int twips(double mmValue) { return static_cast<int>(std::lround(mmValue * TwipsPerMm)); }
int halfPoints(double pt) { return static_cast<int>(std::lround(pt * 2)); }

const char* alignWord(CellAlign a) {
    switch (a) {
    case CellAlign::Center: return "\\qc";
    case CellAlign::Right: return "\\qr";
    default: return "\\ql";
    }
}

// The RTF follows the laid-out pages: the columns as wide as fitted for the PDF, the table's
// font size after fitting, the same bands in the same order; the word processor breaks the
// pages itself, with the column header repeated, no row split, the totals, the owed block and
// the closing note kept with the rows above them, and the running header from the second page.
class RtfBuilder {
public:
    RtfBuilder(const FilledReport& r, const LaidOutReport& laid) : r_(r), tablePt_(laid.tablePt > 0 ? laid.tablePt : r.def.tablePt) {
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
    }

    std::string build() {
        const auto& d = r_.def;
        s_ = rtfDocumentStart(d.font);
        s_ += "{\\colortbl;\\red0\\green0\\blue0;\\red228\\green228\\blue228;\\red210\\green210\\blue210;}\n";
        s_ += "\\paperw" + std::to_string(twips(pageW_)) + "\\paperh" + std::to_string(twips(pageH_));
        const std::string m = std::to_string(twips(d.marginMm));
        s_ += "\\margl" + m + "\\margr" + m + "\\margt" + m + "\\margb" + m + (d.landscape ? "\\landscape" : "") + "\n";
        s_ += "\\sectd" + std::string(d.landscape ? "\\lndscpsxn" : "") + "\n";
        bool pageHeader = false, pageFooter = false;
        for (const auto& b : d.bands) {
            pageHeader = pageHeader || b.kind == BandKind::PageHeader;
            pageFooter = pageFooter || b.kind == BandKind::PageFooter;
        }
        if (pageFooter) footer();
        if (pageHeader && !r_.runningHeader.empty())
            s_ += "\\titlepg{\\headerf\\pard\\par}{\\header\\pard\\ql\\f0" + size(d.smallPt) + " " + rtfEscape(r_.runningHeader) + "\\par}\n";
        const auto& bands = d.bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            keepWithNext_ = bands[i].keepWithNext;
            band(bands[i]);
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
        s_ += "{\\footer\\pard\\qr\\f0" + size(r_.def.smallPt) + " " + f + "\\par}\n";
    }

    void blank() { s_ += "\\pard\\f0" + size(r_.def.textPt) + "\\par\n"; }

    void paragraphs(const std::string& block, double pt, bool bold, bool keep) {
        if (block.empty()) return;
        size_t start = 0;
        while (true) {
            const size_t nl = block.find('\n', start);
            const std::string line = block.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            const bool last = nl == std::string::npos;
            s_ += "\\pard\\ql" + std::string(keep && (!last || keepWithNext_) ? "\\keepn" : "") + "\\f0" + size(pt) + (bold ? "\\b " : " ") +
                  rtfEscape(line) + (bold ? "\\b0" : "") + "\\par\n";
            if (last) break;
            start = nl + 1;
        }
    }

    void band(const ReportBand& b) {
        const auto& d = r_.def;
        switch (b.kind) {
        case BandKind::Title: title(); return;
        case BandKind::Text:
            paragraphs(r_.upper, d.textPt, false, b.keepTogether);
            if (!r_.upper.empty()) blank();
            return;
        case BandKind::Coverage:
            paragraphs(r_.coverage, d.textPt, true, true);
            if (!r_.coverage.empty()) blank();
            return;
        case BandKind::ColumnHeader: {
            std::vector<std::string> captions;
            for (const auto& c : d.columns) captions.push_back(c.caption);
            row(captions, Line::Header, false, true);
            return;
        }
        case BandKind::Detail: rows(); return;
        case BandKind::Summary:
            if (r_.hasTotals()) row(r_.totals, Line::Totals, false, b.keepWithNext);
            return;
        case BandKind::Owed:
            if (r_.owed.empty()) return;
            blank();
            owed(b.keepWithNext);
            return;
        case BandKind::Closing:
            if (r_.lower.empty()) return;
            blank();
            paragraphs(r_.lower, d.textPt, false, b.keepTogether);
            return;
        default: return;
        }
    }

    void title() {
        const auto& d = r_.def;
        const double content = pageW_ - 2 * d.marginMm;
        if (!r_.company.empty() || !r_.addressee.empty()) {
            s_ += "\\trowd\\trgaph0\\cellx" + std::to_string(twips(content * 0.52)) + "\\cellx" + std::to_string(twips(content)) + "\n";
            s_ += "\\pard\\intbl\\ql\\f0" + size(d.textPt) + " " + rtfEscape(r_.company) + "\\cell";
            s_ += "\\pard\\intbl\\ql\\f0" + size(d.textPt) + " " + rtfEscape(r_.addressee) + "\\cell\\row\n";
            blank();
        }
        if (!r_.title.empty() || !r_.date.empty()) {
            s_ += "\\pard\\ql\\tqr\\tx" + std::to_string(twips(content)) + "\\f0" + size(d.titlePt) + "\\b " + rtfEscape(r_.title) +
                  "\\b0" + size(d.textPt) + "\\tab " + rtfEscape(r_.date) + "\\par\n";
        }
        if (!r_.subtitle.empty()) paragraphs(r_.subtitle, d.textPt + 1, true, false);
        blank();
    }

    enum class Line { Header, Row, GroupHeader, GroupFooter, Totals };

    // One table row; the header row repeats on every page (\trhdr) and no row splits (\trkeep).
    void row(const std::vector<std::string>& cells, Line kind, bool shaded, bool keepNext) {
        const auto& d = r_.def;
        const bool bold = kind != Line::Row;
        s_ += "\\trowd\\trgaph57\\trkeep";
        if (kind == Line::Header) s_ += "\\trhdr";
        s_ += "\n";
        double x = 0;
        for (double w : widths_) {
            x += w;
            if (kind == Line::Header) s_ += "\\clvertalb\\clcbpat3\\clbrdrb\\brdrs\\brdrw10";
            else if (shaded) s_ += "\\clcbpat2";
            if (kind == Line::Totals || kind == Line::GroupFooter) s_ += "\\clbrdrt\\brdrs\\brdrw10";
            s_ += "\\cellx" + std::to_string(twips(x));
        }
        s_ += "\n";
        for (size_t c = 0; c < cells.size(); ++c) {
            s_ += "\\pard\\intbl";
            s_ += alignWord(d.columns[c].align);
            if (keepNext) s_ += "\\keepn";
            s_ += "\\f0" + size(tablePt_) + (bold ? "\\b " : " ") + rtfEscape(cells[c]) + (bold ? "\\b0" : "") + "\\cell";
        }
        s_ += "\\row\n";
    }

    void rows() {
        const ReportBand* gh = nullptr;
        const ReportBand* gf = nullptr;
        const ReportBand* totals = nullptr;
        for (const auto& b : r_.def.bands) {
            if (b.kind == BandKind::GroupHeader) gh = &b;
            if (b.kind == BandKind::GroupFooter) gf = &b;
            if (b.kind == BandKind::Summary) totals = &b;
        }
        const size_t keepLast = totals && r_.hasTotals() ? static_cast<size_t>(totals->minRows) : 0;
        const size_t n = r_.cells.size();
        for (size_t gi = 0; gi < r_.groups.size(); ++gi) {
            const auto& g = r_.groups[gi];
            const bool lastGroup = gi + 1 == r_.groups.size();
            if (gh && !g.header.empty()) row(g.header, Line::GroupHeader, false, true);
            const bool footer = gf && !g.footer.empty();
            const size_t keep = footer ? static_cast<size_t>(gf->minRows) : lastGroup ? keepLast : 0;
            for (size_t i = g.begin; i < std::min(g.end, n); ++i) row(r_.cells[i], Line::Row, r_.marked[i], i + keep >= g.end);
            if (footer) row(g.footer, Line::GroupFooter, false, lastGroup && keepLast > 0);
        }
    }

    // "label<Tab>amount" lines: the amounts at one right tab stop.
    void owed(bool keepWithNext) {
        const auto& d = r_.def;
        const std::string& block = r_.owed;
        size_t start = 0;
        while (true) {
            const size_t nl = block.find('\n', start);
            const std::string line = block.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            const bool last = nl == std::string::npos;
            const size_t tab = line.find('\t');
            s_ += "\\pard\\ql\\tqr\\tx" + std::to_string(twips(70)) + (!last || keepWithNext ? "\\keepn" : "") + "\\f0" + size(d.textPt);
            if (tab == std::string::npos) s_ += "\\b " + rtfEscape(line) + "\\b0\\par\n";
            else s_ += " " + rtfEscape(line.substr(0, tab)) + "\\tab " + rtfEscape(line.substr(tab + 1)) + "\\par\n";
            if (last) break;
            start = nl + 1;
        }
    }

    const FilledReport& r_;
    double tablePt_;
    double pageW_ = 210, pageH_ = 297;
    std::vector<double> widths_;
    std::string s_;
    bool keepWithNext_ = false;
};

}  // namespace

void writeRtf(const FilledReport& report, const LaidOutReport& laid, QIODevice& out) {
    const std::string rtf = RtfBuilder(report, laid).build();
    if (out.write(rtf.data(), static_cast<qint64>(rtf.size())) != static_cast<qint64>(rtf.size()))
        throw ReportError("Datoteke RTF ni mogoče zapisati (" + out.errorString().toStdString() + ").");
}

}  // namespace orv::output
