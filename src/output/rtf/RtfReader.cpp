#include "output/rtf/RtfReader.h"

#include "core/Cp1250.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::output {

namespace {

// Groups deeper than this share the state of the deepest one: hostile nesting costs a counter,
// not memory.
constexpr int MaxDepth = 256;

// ---- code pages ----

// The Windows code page of an RTF \fcharset.
int codePageOfCharset(int charset) {
    switch (charset) {
        case 0: return 1252;
        case 77: return 10000;
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;  // the document's own
    }
}

// Bytes of a code page as text, through iconv; a byte the code page lacks becomes U+FFFD.
QString decode(int codePage, std::string_view bytes) {
    if (bytes.empty()) return {};
    const std::string name = codePage == 10000 ? "MACINTOSH" : "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromStdString(cp1250ToUtf8(bytes).text);
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;
        // a byte without a character, or a lead byte at the end: U+FFFD and on
        if (outLeft < 3) break;
        *o++ = '\xEF';
        *o++ = '\xBF';
        *o++ = '\xBD';
        outLeft -= 3;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return QString::fromStdString(out);
}

// ---- what is read ----

struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int colour = 0;
};

enum class ListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha };

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    std::vector<QTextOption::Tab> tabs;
    QTextOption::TabType nextTab = QTextOption::LeftTab;  // \tqr, \tqc, \tqdec before a \tx
    bool inTable = false;
    ListKind list = ListKind::None;
};

enum class Dest { Text, Skip, FontTable, ColourTable, ListText, ListDef };

struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Run {
    QString text;
    CharState chr;
};

struct Para {
    ParaState para;
    std::vector<Run> runs;
    bool cellEnd = false;
    bool rowEnd = false;
};

struct Font {
    QString name;
    int codePage = 0;
};

class Parser {
public:
    explicit Parser(const QByteArray& bytes) : s_(bytes.constData(), static_cast<size_t>(bytes.size())) {}

    void run() {
        groups_.push_back({});
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '{') {
                ++i_;
                flush();
                if (static_cast<int>(groups_.size()) < MaxDepth) groups_.push_back(groups_.back());
                else ++overflow_;
                startOfGroup_ = true;
                continue;
            }
            if (c == '}') {
                ++i_;
                flush();
                endGroup();
                startOfGroup_ = false;
                continue;
            }
            if (c == '\\') {
                ++i_;
                const bool star = i_ < s_.size() && s_[i_] == '*';
                control();
                startOfGroup_ = startOfGroup_ && star;  // "{\*\word": the word still opens the group
                continue;
            }
            ++i_;
            startOfGroup_ = false;
            if (c == '\r' || c == '\n') continue;
            byte(c);
        }
        flush();
        if (!current_.runs.empty()) endParagraph();
    }

    std::vector<Para> paras;
    std::map<int, Font> fonts;
    std::vector<QColor> colours;
    int defaultFont = 0;

private:
    Group& g() { return groups_.back(); }

    void endGroup() {
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (groups_.size() <= 1) return;  // an unbalanced brace closes nothing
        const Group closed = groups_.back();
        groups_.pop_back();
        if (closed.dest == Dest::FontTable && g().dest == Dest::FontTable) endFontEntry();
        if (closed.dest == Dest::ListText && g().dest != Dest::ListText) {
            // the number or bullet a reader without lists shows: it says which kind of list
            const bool digit = std::any_of(listText_.begin(), listText_.end(), [](QChar ch) { return ch.isDigit(); });
            // Word writes it before the paragraph's \pard, which \ls then follows
            listTextKind_ = digit ? ListKind::Decimal : ListKind::Bullet;
            g().para.list = listTextKind_;
            current_.para.list = listTextKind_;
            listText_.clear();
        }
    }

    // ---- text ----

    int codePage() const {
        if (groups_.back().dest == Dest::FontTable) return docCodePage_;
        const auto it = fonts.find(groups_.back().chr.font >= 0 ? groups_.back().chr.font : defaultFont);
        if (it != fonts.end() && it->second.codePage) return it->second.codePage;
        return docCodePage_;
    }

    void byte(char c) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (g().dest) {
            case Dest::Skip:
            case Dest::ListDef:
                return;
            case Dest::ColourTable:
                if (c == ';') endColour();
                return;
            case Dest::FontTable:
                if (c == ';') endFontEntry();
                else fontName_.push_back(c);
                return;
            case Dest::Text:
            case Dest::ListText:
                pending_.push_back(c);
                pendingPage_ = codePage();
                return;
        }
    }

    void flush() {
        if (pending_.empty()) return;
        const QString text = decode(pendingPage_, pending_);
        pending_.clear();
        append(text);
    }

    void append(const QString& text) {
        if (text.isEmpty()) return;
        if (g().dest == Dest::ListText) {
            listText_ += text;
            return;
        }
        if (g().dest != Dest::Text) return;
        if (current_.runs.empty()) current_.para = g().para;
        const CharState& c = g().chr;
        if (!current_.runs.empty()) {
            const CharState& last = current_.runs.back().chr;
            if (last.font == c.font && last.halfPoints == c.halfPoints && last.bold == c.bold && last.italic == c.italic &&
                last.underline == c.underline && last.strike == c.strike && last.colour == c.colour) {
                current_.runs.back().text += text;
                return;
            }
        }
        current_.runs.push_back({text, c});
    }

    void character(char16_t ch) {
        flush();
        append(QString(QChar(ch)));
    }

    void endParagraph() {
        flush();
        if (current_.runs.empty()) current_.para = g().para;
        paras.push_back(std::move(current_));
        current_ = {};
        current_.para = g().para;
    }

    // ---- tables of the head ----

    void endFontEntry() {
        if (fontEntry_ >= 0) {
            Font& f = fonts[fontEntry_];
            f.name = decode(docCodePage_, fontName_).trimmed();
            if (f.name.endsWith(QLatin1Char(';'))) f.name.chop(1);
        }
        fontEntry_ = -1;
        fontName_.clear();
    }

    void endColour() {
        colours.push_back(colourSet_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colourSet_ = false;
    }

    // ---- control words ----

    void control() {
        if (i_ >= s_.size()) return;
        const char c = s_[i_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++i_;
            symbol(c);
            return;
        }
        std::string word;
        while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_])) && word.size() < 32) word.push_back(s_[i_++]);
        while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;  // an absurdly long word ends here
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (i_ < s_.size() && s_[i_] == '-' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
            negative = true;
            ++i_;
        }
        int digits = 0;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            if (digits++ < 10) param = param * 10 + (s_[i_] - '0');
            hasParam = true;
            ++i_;
        }
        if (negative) param = -param;
        if (i_ < s_.size() && s_[i_] == ' ') ++i_;
        if (word == "bin") {  // binary data: skipped whole, never further than there is
            flush();
            const auto n = static_cast<size_t>(std::max(0LL, param));
            i_ += std::min(n, s_.size() - i_);
            return;
        }
        if (skip_ > 0) {  // the fallback of a \u counts a control word as one character
            --skip_;
            return;
        }
        flush();
        word_(word, hasParam, static_cast<int>(std::clamp(param, -2147483647LL, 2147483647LL)));
    }

    void symbol(char c) {
        switch (c) {
            case '\'': {
                if (i_ + 2 > s_.size()) {
                    i_ = s_.size();
                    return;
                }
                const auto hex = [](char h) -> int {
                    if (h >= '0' && h <= '9') return h - '0';
                    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                    return -1;
                };
                const int hi = hex(s_[i_]), lo = hex(s_[i_ + 1]);
                i_ += 2;
                if (hi < 0 || lo < 0) return;
                byte(static_cast<char>(hi * 16 + lo));
                return;
            }
            case '*':
                // an optional destination (only at the start of a group): skipped unless read below
                starred_ = startOfGroup_;
                return;
            case '~': return skip_ > 0 ? void(--skip_) : character(0x00A0);
            case '_': return skip_ > 0 ? void(--skip_) : character(0x2011);
            case '-': return;  // optional hyphen
            case '\r':
            case '\n': return skip_ > 0 ? void(--skip_) : endParagraph();
            case '\\':
            case '{':
            case '}':
                byte(c);
                return;
            default: return;
        }
    }

    void destination(Dest d) {
        g().dest = d;
        starred_ = false;
    }

    void word_(const std::string& w, bool has, int p) {
        Group& gr = g();
        const bool starred = starred_;
        starred_ = false;
        // ---- destinations ----
        static const std::array<std::string_view, 40> skipped{
            "stylesheet", "info",     "pict",        "object",      "header",         "headerl",     "headerr",   "headerf",
            "footer",     "footerl",  "footerr",     "footerf",     "footnote",       "fldinst",     "themedata", "colorschememapping",
            "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator", "mmathPr",
            "bkmkstart",  "bkmkend",  "shp",         "shpinst",     "nonshppict",     "revtbl",      "filetbl",   "docvar",
            "pgdsctbl",   "template", "userprops",   "xe",          "tc",             "annotation",  "atnid",     "comment"};
        if (std::find(skipped.begin(), skipped.end(), w) != skipped.end()) return destination(Dest::Skip);
        if (w == "fonttbl") return destination(Dest::FontTable);
        if (w == "colortbl") {
            destination(Dest::ColourTable);
            colours.clear();
            return;
        }
        if (w == "pntext" || w == "listtext") return destination(Dest::ListText);
        if (w == "pn") return destination(Dest::ListDef);
        if (w == "fldrslt" || w == "field") return;  // the field's result is its text
        if (starred && gr.dest != Dest::ListDef) return destination(Dest::Skip);  // \*\unknown: the group goes
        if (gr.dest == Dest::Skip) return;

        // ---- the head ----
        if (w == "ansicpg" && has) {
            docCodePage_ = p;
            return;
        }
        if (w == "deff" && has) {
            defaultFont = p;
            return;
        }
        if (gr.dest == Dest::FontTable) {
            if (w == "f" && has) fontEntry_ = p;
            else if (w == "fcharset" && has && fontEntry_ >= 0) fonts[fontEntry_].codePage = codePageOfCharset(p);
            else if (w == "cpg" && has && fontEntry_ >= 0) fonts[fontEntry_].codePage = p;
            return;
        }
        if (gr.dest == Dest::ColourTable) {
            if (w == "red") red_ = std::clamp(p, 0, 255);
            else if (w == "green") green_ = std::clamp(p, 0, 255);
            else if (w == "blue") blue_ = std::clamp(p, 0, 255);
            else return;
            colourSet_ = true;
            return;
        }
        if (gr.dest == Dest::ListDef) {
            if (w == "pnlvlblt") setList(ListKind::Bullet);
            else if (w == "pndec" || w == "pnlvlbody") setList(ListKind::Decimal);
            else if (w == "pnlcltr") setList(ListKind::LowerAlpha);
            else if (w == "pnucltr") setList(ListKind::UpperAlpha);
            if (w == "pntxtb" || w == "pntxta") destination(Dest::Skip);
            return;
        }

        // ---- text ----
        if (w == "u" && has) {
            character(static_cast<char16_t>(p < 0 ? p + 65536 : p));
            skip_ = gr.uc;
            return;
        }
        if (w == "uc" && has) {
            gr.uc = std::clamp(p, 0, 8);
            return;
        }
        if (w == "par") return endParagraph();
        if (w == "line") return character(0x2028);
        if (w == "tab") return character(u'\t');
        if (w == "emdash") return character(0x2014);
        if (w == "endash") return character(0x2013);
        if (w == "bullet") return character(0x2022);
        if (w == "lquote") return character(0x2018);
        if (w == "rquote") return character(0x2019);
        if (w == "ldblquote") return character(0x201C);
        if (w == "rdblquote") return character(0x201D);
        if (w == "emspace" || w == "enspace" || w == "qmspace") return character(u' ');

        // ---- characters ----
        CharState& c = gr.chr;
        const bool on = !has || p != 0;
        if (w == "plain") c = CharState{};
        else if (w == "f" && has) c.font = p;
        else if (w == "fs" && has) c.halfPoints = std::clamp(p, 2, 3276);
        else if (w == "b") c.bold = on;
        else if (w == "i") c.italic = on;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulwave" || w == "ulth") c.underline = on;
        else if (w == "ulnone") c.underline = false;
        else if (w == "strike" || w == "striked") c.strike = on;
        else if (w == "cf" && has) c.colour = std::max(0, p);
        // ---- paragraphs ----
        else if (w == "pard") {
            gr.para = ParaState{};
            current_.para = gr.para;
        } else if (w == "ql") setAlign(Qt::AlignLeft);
        else if (w == "qc") setAlign(Qt::AlignHCenter);
        else if (w == "qr") setAlign(Qt::AlignRight);
        else if (w == "qj") setAlign(Qt::AlignJustify);
        else if (w == "li" && has) setPara([p](ParaState& s) { s.li = p; });
        else if (w == "ri" && has) setPara([p](ParaState& s) { s.ri = p; });
        else if (w == "fi" && has) setPara([p](ParaState& s) { s.fi = p; });
        else if (w == "sb" && has) setPara([p](ParaState& s) { s.sb = p; });
        else if (w == "sa" && has) setPara([p](ParaState& s) { s.sa = p; });
        else if (w == "tqr") setPara([](ParaState& s) { s.nextTab = QTextOption::RightTab; });
        else if (w == "tqc") setPara([](ParaState& s) { s.nextTab = QTextOption::CenterTab; });
        else if (w == "tqdec") setPara([](ParaState& s) { s.nextTab = QTextOption::DelimiterTab; });
        else if (w == "tx" && has) setPara([p](ParaState& s) {
            if (s.tabs.size() < 64) {
                QTextOption::Tab tab(p / 15.0, s.nextTab);
                if (s.nextTab == QTextOption::DelimiterTab) tab.delimiter = QLatin1Char(',');
                s.tabs.push_back(tab);
            }
            s.nextTab = QTextOption::LeftTab;
        });
        else if (w == "intbl") setPara([](ParaState& s) { s.inTable = true; });
        else if (w == "cell") {
            endParagraph();
            paras.back().cellEnd = true;
            paras.back().para.inTable = true;
        } else if (w == "row") {
            // the row ends at its last cell; a \row without one ends nothing
            if (!paras.empty() && paras.back().cellEnd) paras.back().rowEnd = true;
        } else if (w == "nestcell") character(u'\t');
        else if (w == "ls" && has) {
            if (gr.para.list == ListKind::None) setList(listTextKind_ != ListKind::None ? listTextKind_ : ListKind::Bullet);
        }
    }

    void setAlign(Qt::Alignment a) {
        setPara([a](ParaState& s) { s.align = a; });
    }
    void setList(ListKind k) {
        // \pn sits in its own group: the paragraph outside it is the one listed
        for (auto& gr : groups_)
            if (gr.dest == Dest::Text || gr.dest == Dest::ListDef) gr.para.list = k;
        current_.para.list = k;
    }
    // A paragraph's properties hold for all of it, wherever they stand before its \par.
    template <typename F>
    void setPara(F f) {
        f(g().para);
        f(current_.para);
    }

    std::string_view s_;
    size_t i_ = 0;
    std::vector<Group> groups_;
    int overflow_ = 0;
    bool startOfGroup_ = false;
    bool starred_ = false;
    int skip_ = 0;  // fallback characters of a \u still to skip
    std::string pending_;
    int pendingPage_ = 1252;
    int docCodePage_ = 1252;
    Para current_;
    QString listText_;
    ListKind listTextKind_ = ListKind::None;
    int fontEntry_ = -1;
    std::string fontName_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
};

// ---- the document ----

double pixelsOfTwips(int twips) { return twips / 15.0; }

class Builder {
public:
    Builder(const Parser& p, QTextDocument& doc) : p_(p), doc_(doc), cursor_(&doc) {}

    void build() {
        const auto def = p_.fonts.find(p_.defaultFont);
        QFont font = doc_.defaultFont();
        if (def != p_.fonts.end() && !def->second.name.isEmpty()) font.setFamily(def->second.name);
        font.setPointSizeF(12);
        doc_.setDefaultFont(font);
        size_t k = 0;
        while (k < p_.paras.size()) {
            if (p_.paras[k].para.inTable) k = table(k);
            else paragraph(p_.paras[k++], cursor_, false);
        }
    }

private:
    QTextCharFormat charFormat(const CharState& c) const {
        QTextCharFormat f;
        const auto it = p_.fonts.find(c.font >= 0 ? c.font : p_.defaultFont);
        if (it != p_.fonts.end() && !it->second.name.isEmpty()) f.setFontFamilies(QStringList{it->second.name});
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        // \cfN is entry N of the table, whose first entry is usually the automatic colour (empty)
        if (c.colour < static_cast<int>(p_.colours.size()) && p_.colours[static_cast<size_t>(c.colour)].isValid())
            f.setForeground(p_.colours[static_cast<size_t>(c.colour)]);
        return f;
    }

    QTextBlockFormat blockFormat(const ParaState& s) const {
        QTextBlockFormat b;
        b.setAlignment(s.align);
        int left = s.li, first = s.fi;
        if (s.list != ListKind::None) {
            // the list's indent holds the paragraph's: its marker hangs in it
            left = 0;
            first = 0;
        }
        b.setLeftMargin(pixelsOfTwips(left));
        b.setRightMargin(pixelsOfTwips(s.ri));
        b.setTextIndent(pixelsOfTwips(first));
        b.setTopMargin(pixelsOfTwips(s.sb));
        b.setBottomMargin(pixelsOfTwips(s.sa));
        b.setTabPositions(QList<QTextOption::Tab>(s.tabs.begin(), s.tabs.end()));
        return b;
    }

    // A paragraph at the cursor; the first of the document (or of a cell) uses the block there.
    void paragraph(const Para& para, QTextCursor& c, bool firstInCell) {
        const QTextBlockFormat bf = blockFormat(para.para);
        if ((first_ || afterTable_) && !firstInCell) {
            // the document's first block, or the one a table always leaves after itself
            c.setBlockFormat(bf);
            first_ = afterTable_ = false;
        } else if (firstInCell) {
            c.setBlockFormat(bf);
        } else {
            c.insertBlock(bf);
        }
        if (para.para.list != ListKind::None) {
            const auto style = para.para.list == ListKind::Decimal      ? QTextListFormat::ListDecimal
                               : para.para.list == ListKind::LowerAlpha ? QTextListFormat::ListLowerAlpha
                               : para.para.list == ListKind::UpperAlpha ? QTextListFormat::ListUpperAlpha
                                                                        : QTextListFormat::ListDisc;
            QTextList* prev = c.block().previous().textList();
            if (!firstInCell && prev && prev->format().style() == style && list_ == prev) {
                prev->add(c.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(style);
                lf.setIndent(1 + std::max(0, para.para.li - 360) / 720);
                list_ = c.createList(lf);
            }
        } else {
            list_ = nullptr;
        }
        for (const Run& r : para.runs) {
            QString text = r.text;
            c.insertText(text, charFormat(r.chr));
        }
        if (para.runs.empty()) c.setBlockCharFormat(QTextCharFormat());
    }

    // The rows from paragraph k on; returns the first paragraph after the table.
    size_t table(size_t k) {
        std::vector<std::vector<std::vector<const Para*>>> rows(1);
        rows.back().emplace_back();
        while (k < p_.paras.size() && p_.paras[k].para.inTable) {
            const Para& para = p_.paras[k++];
            rows.back().back().push_back(&para);
            if (para.cellEnd) {
                if (para.rowEnd) {
                    rows.emplace_back();
                    rows.back().emplace_back();
                } else {
                    rows.back().emplace_back();
                }
            }
        }
        // the open cell and row after the last \cell / \row hold nothing
        while (!rows.empty()) {
            auto& row = rows.back();
            while (!row.empty() && row.back().empty()) row.pop_back();
            if (row.empty()) rows.pop_back();
            else break;
        }
        if (rows.empty()) return k;
        size_t cols = 1;
        for (const auto& r : rows) cols = std::max(cols, r.size());
        first_ = afterTable_ = false;
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable* t = cursor_.insertTable(static_cast<int>(rows.size()), static_cast<int>(cols), tf);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t col = 0; col < rows[r].size(); ++col) {
                QTextCursor c = t->cellAt(static_cast<int>(r), static_cast<int>(col)).firstCursorPosition();
                bool firstInCell = true;
                for (const Para* para : rows[r][col]) {
                    Para inCell = *para;
                    inCell.para.list = ListKind::None;
                    paragraph(inCell, c, firstInCell);
                    firstInCell = false;
                }
            }
        cursor_ = QTextCursor(&doc_);
        cursor_.movePosition(QTextCursor::End);
        afterTable_ = true;
        list_ = nullptr;
        return k;
    }

    const Parser& p_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    bool first_ = true;
    bool afterTable_ = false;
    QTextList* list_ = nullptr;
};

void readPlain(const QByteArray& bytes, QTextDocument& doc) {
    const std::string_view s(bytes.constData(), static_cast<size_t>(bytes.size()));
    doc.setPlainText(isValidUtf8(s) ? QString::fromUtf8(bytes) : QString::fromStdString(cp1250ToUtf8(s).text));
}

}  // namespace

bool looksLikeRtf(const QByteArray& bytes) { return bytes.trimmed().startsWith("{\\rtf"); }

void readRtf(const QByteArray& bytes, QTextDocument& doc) {
    doc.clear();
    if (!looksLikeRtf(bytes)) {
        readPlain(bytes, doc);
        return;
    }
    Parser parser(bytes);
    parser.run();
    Builder(parser, doc).build();
}

std::unique_ptr<QTextDocument> readRtf(const QByteArray& bytes) {
    auto doc = std::make_unique<QTextDocument>();
    readRtf(bytes, *doc);
    return doc;
}

}  // namespace orv::output
