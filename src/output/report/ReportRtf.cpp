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

class RtfBuilder {
public:
    explicit RtfBuilder(const FilledReport& r) : r_(r) {
        const auto& d = r.def;
        pageW_ = d.landscape ? 297 : 210;
        pageH_ = d.landscape ? 210 : 297;
        double sum = 0;
        for (const auto& c : d.columns) sum += c.widthMm;
        const double content = pageW_ - 2 * d.marginMm;
        for (const auto& c : d.columns) widths_.push_back(content * c.widthMm / sum);
    }

    std::string build() {
        const auto& d = r_.def;
        s_ = rtfDocumentStart(d.font);
        s_ += "{\\colortbl;\\red0\\green0\\blue0;\\red228\\green228\\blue228;\\red210\\green210\\blue210;}\n";
        s_ += "\\paperw" + std::to_string(twips(pageW_)) + "\\paperh" + std::to_string(twips(pageH_));
        const std::string m = std::to_string(twips(d.marginMm));
        s_ += "\\margl" + m + "\\margr" + m + "\\margt" + m + "\\margb" + m + (d.landscape ? "\\landscape" : "") + "\n";
        s_ += "\\sectd" + std::string(d.landscape ? "\\lndscpsxn" : "") + "\n";
        footer();
        header();
        paragraphs(r_.upper, d.textPt, false);
        if (!r_.upper.empty()) blank();
        table();
        if (!r_.owed.empty()) {
            blank();
            paragraphs(r_.owed, d.textPt, false);
        }
        if (!r_.lower.empty()) {
            blank();
            paragraphs(r_.lower, d.textPt, false);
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

    void paragraphs(const std::string& block, double pt, bool bold) {
        if (block.empty()) return;
        size_t start = 0;
        while (true) {
            const size_t nl = block.find('\n', start);
            const std::string line = block.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            s_ += "\\pard\\ql\\f0" + size(pt) + (bold ? "\\b " : " ") + rtfEscape(line) + (bold ? "\\b0" : "") + "\\par\n";
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }

    void header() {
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
        if (!r_.subtitle.empty()) paragraphs(r_.subtitle, d.textPt + 1, true);
        blank();
    }

    // One table row; the header row repeats on every page (\trhdr) and no row splits (\trkeep).
    void row(const std::vector<std::string>& cells, bool header, bool shaded, bool totals, bool keepNext) {
        const auto& d = r_.def;
        s_ += "\\trowd\\trgaph57\\trkeep";
        if (header) s_ += "\\trhdr";
        s_ += "\n";
        double x = 0;
        for (double w : widths_) {
            x += w;
            if (header) s_ += "\\clcbpat3\\clbrdrb\\brdrs\\brdrw10";
            else if (shaded) s_ += "\\clcbpat2";
            if (totals) s_ += "\\clbrdrt\\brdrs\\brdrw10";
            s_ += "\\cellx" + std::to_string(twips(x));
        }
        s_ += "\n";
        for (size_t c = 0; c < cells.size(); ++c) {
            s_ += "\\pard\\intbl";
            s_ += header ? "\\qc" : alignWord(d.columns[c].align);
            if (keepNext) s_ += "\\keepn";
            s_ += "\\f0" + size(d.tablePt) + (header || totals ? "\\b " : " ") + rtfEscape(cells[c]) + (header || totals ? "\\b0" : "") + "\\cell";
        }
        s_ += "\\row\n";
    }

    void table() {
        std::vector<std::string> captions;
        for (const auto& c : r_.def.columns) captions.push_back(c.caption);
        row(captions, true, false, false, false);
        const size_t n = r_.cells.size();
        for (size_t i = 0; i < n; ++i) row(r_.cells[i], false, r_.marked[i], false, r_.hasTotals() && i + 2 >= n);
        if (r_.hasTotals()) row(r_.totals, false, false, true, false);
    }

    const FilledReport& r_;
    double pageW_ = 210, pageH_ = 297;
    std::vector<double> widths_;
    std::string s_;
};

}  // namespace

void writeRtf(const FilledReport& report, QIODevice& out) {
    const std::string rtf = RtfBuilder(report).build();
    if (out.write(rtf.data(), static_cast<qint64>(rtf.size())) != static_cast<qint64>(rtf.size()))
        throw ReportError("Datoteke RTF ni mogoče zapisati (" + out.errorString().toStdString() + ").");
}

}  // namespace orv::output
