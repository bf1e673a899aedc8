#include "output/report/ReportProject.h"

#include "core/Cp1250.h"
#include "core/Number.h"
#include "core/Text.h"

#include <ini.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace orv::output {

namespace {

// inih reads lines into a buffer of this many bytes and cuts longer ones into pieces that it
// then takes for lines of their own; such a line is refused before inih sees it.
constexpr size_t MaxLineBytes = 199;
const char* const ProjectSection = "PROJEKT";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

double positiveNumber(const std::string& v, const char* what) {
    std::string t = trimmed(v);
    for (char& c : t)
        if (c == ',') c = '.';
    const auto n = parseNumber(t);
    if (!n || *n <= 0 || *n > 1000) throw ReportError(std::string(what) + " mora biti pozitivno število, ne \"" + v + "\"");
    return *n;
}

CellFormat formatOf(const std::string& v) {
    const std::string f = lower(trimmed(v));
    if (f == "besedilo") return CellFormat::Text;
    if (f == "datum") return CellFormat::Date;
    if (f == "dnevi") return CellFormat::Days;
    if (f == "znesek") return CellFormat::Amount;
    if (f == "mera") return CellFormat::Rate;
    if (f == "celo") return CellFormat::Integer;
    throw ReportError("neznana oblika stolpca \"" + v + "\" (dovoljene: besedilo, datum, dnevi, znesek, mera, celo)");
}

std::vector<std::string> parts(const std::string& v) {
    std::vector<std::string> out;
    for (const auto& p : split(v, '|')) out.push_back(trimmed(p));
    return out;
}

// Dates centred; numbers right, so their digits stand under each other.
CellAlign defaultAlign(CellFormat f) {
    switch (f) {
    case CellFormat::Date: return CellAlign::Center;
    case CellFormat::Days: case CellFormat::Rate: case CellFormat::Amount: case CellFormat::Integer: return CellAlign::Right;
    default: return CellAlign::Left;
    }
}

struct BandNameOf {
    BandKind kind;
    const char* name;
};
constexpr BandNameOf BandNames[] = {
    {BandKind::PageHeader, "glavastrani"}, {BandKind::Title, "naslov"},           {BandKind::Text, "besedilo"},
    {BandKind::Coverage, "opozorilo"},     {BandKind::ColumnHeader, "glavatabele"}, {BandKind::GroupHeader, "glavaskupine"},
    {BandKind::Detail, "vrstice"},         {BandKind::GroupFooter, "nogaskupine"},  {BandKind::Summary, "vsote"},
    {BandKind::Owed, "dolg"},              {BandKind::Closing, "zaključek"},        {BandKind::PageFooter, "nogastrani"},
    {BandKind::Payment, "plačilo"},
};

std::string allBandNames() {
    std::string out;
    for (const auto& b : BandNames) out += (out.empty() ? "" : ", ") + std::string(b.name);
    return out;
}

// "vsote | skupaj | z naslednjim | vrstic 2"
ReportBand bandOf(const std::string& v) {
    const auto p = parts(v);
    ReportBand b;
    const std::string name = lower(p.empty() ? std::string() : p[0]);
    bool known = false;
    for (const auto& n : BandNames)
        if (name == n.name) {
            b.kind = n.kind;
            known = true;
        }
    if (!known) throw ReportError("neznan pas \"" + v + "\" (pasovi: " + allBandNames() + ")");
    for (size_t i = 1; i < p.size(); ++i) {
        const std::string o = lower(p[i]);
        if (o == "skupaj") b.keepTogether = true;
        else if (o == "z naslednjim") b.keepWithNext = true;
        else if (o.rfind("vrstic ", 0) == 0) {
            const auto n = parseNumber(trimmed(o.substr(7)));
            if (!n || *n < 0 || *n > 100 || *n != static_cast<int>(*n)) throw ReportError("\"" + p[i] + "\" ni število vrstic od 0 do 100");
            b.minRows = static_cast<int>(*n);
        } else
            throw ReportError("neznana možnost pasu \"" + p[i] + "\" (dovoljene: skupaj, z naslednjim, vrstic N)");
    }
    return b;
}

GroupTotal groupTotalOf(const std::string& v) {
    const auto p = parts(v);
    if (p.size() != 2 || p[0].empty()) throw ReportError("vsota skupine ima obliko: polje | vsota, zadnja ali besedilo");
    GroupTotal t;
    t.field = p[0];
    const std::string w = lower(p[1]);
    if (w == "vsota") t.what = GroupTotal::What::Sum;
    else if (w == "zadnja") t.what = GroupTotal::What::Last;
    else t.text = p[1];
    return t;
}

CellAlign alignOf(const std::string& v) {
    const std::string a = lower(trimmed(v));
    if (a == "levo") return CellAlign::Left;
    if (a == "sredina") return CellAlign::Center;
    if (a == "desno") return CellAlign::Right;
    throw ReportError("neznana poravnava \"" + v + "\" (dovoljene: levo, sredina, desno)");
}

ReportColumn columnOf(const std::string& v) {
    const auto p = parts(v);
    if (p.size() < 4 || p.size() > 5 || p[0].empty())
        throw ReportError("stolpec ima obliko: polje | napis | širina v mm | oblika [| poravnava]");
    ReportColumn c;
    c.field = p[0];
    c.caption = p[1];
    c.widthMm = positiveNumber(p[2], "Širina stolpca");
    c.format = formatOf(p[3]);
    c.align = p.size() == 5 ? alignOf(p[4]) : defaultAlign(c.format);
    return c;
}

bool yesNo(const std::string& v) {
    const std::string a = lower(trimmed(v));
    if (a == "da") return true;
    if (a == "ne") return false;
    throw ReportError("vrednost mora biti \"da\" ali \"ne\", ne \"" + v + "\"");
}

// Applies one key of a section to a report (or to the project's defaults). A key met again in
// the same section adds a line to a text, or another column or total; met first, it replaces
// what the report inherited.
void applyKey(ReportDef& r, const std::string& key, const std::string& value, bool repeated) {
    const std::string k = lower(key);
    auto textKey = [&](std::string& field) { field = repeated ? field + "\n" + value : value; };
    if (k == "usmeritev") {
        const std::string o = lower(trimmed(value));
        if (o == "pokončno") r.landscape = false;
        else if (o == "ležeče") r.landscape = true;
        else throw ReportError("usmeritev je \"pokončno\" ali \"ležeče\", ne \"" + value + "\"");
    } else if (k == "robovi") r.marginMm = positiveNumber(value, "Rob");
    else if (k == "pisava") r.font = trimmed(value);
    else if (k == "velikostbesedila") r.textPt = positiveNumber(value, "Velikost pisave");
    else if (k == "velikosttabele") r.tablePt = positiveNumber(value, "Velikost pisave");
    else if (k == "velikostnaslova") r.titlePt = positiveNumber(value, "Velikost pisave");
    else if (k == "velikostmala") r.smallPt = positiveNumber(value, "Velikost pisave");
    else if (k == "vir") r.source = trimmed(value);
    else if (k == "podjetje") textKey(r.company);
    else if (k == "naslovnik") textKey(r.addressee);
    else if (k == "naslov") textKey(r.title);
    else if (k == "podnaslov") textKey(r.subtitle);
    else if (k == "datum") textKey(r.date);
    else if (k == "zgornjibesedilo") textKey(r.upper);
    else if (k == "dolg") textKey(r.owed);
    else if (k == "spodnjibesedilo") textKey(r.lower);
    else if (k == "noga") textKey(r.footer);
    else if (k == "glava") textKey(r.runningHeader);
    else if (k == "opozorilo") textKey(r.coverage);
    else if (k == "pas") {
        if (!repeated) r.bands.clear();
        const ReportBand b = bandOf(value);
        for (const auto& have : r.bands)
            if (have.kind == b.kind) throw ReportError("pas \"" + std::string(bandName(b.kind)) + "\" je naveden dvakrat");
        r.bands.push_back(b);
    } else if (k == "skupina") r.groupField = trimmed(value);
    else if (k == "glavaskupine") {
        const auto p = parts(value);
        if (p.size() != 2 || p[0].empty()) throw ReportError("glava skupine ima obliko: polje | besedilo");
        r.groupCaption = {p[0], p[1]};
    } else if (k == "vsotaskupine") {
        if (!repeated) r.groupTotals.clear();
        r.groupTotals.push_back(groupTotalOf(value));
    }
    else if (k == "senčenje") r.shadeMarkedRows = yesNo(value);
    else if (k == "stolpec") {
        if (!repeated) r.columns.clear();
        r.columns.push_back(columnOf(value));
    }
    else if (k == "vsota") {
        const auto p = parts(value);
        if (p.size() != 2 || p[0].empty()) throw ReportError("vsota ima obliko: polje | besedilo");
        if (!repeated) r.totals.clear();
        r.totals.push_back({p[0], p[1]});
    } else
        throw ReportError("neznan ključ \"" + key + "\"");
}

struct ParseState {
    ReportProject project;
    ReportDef defaults;
    std::string firstError;  // of the first key the handler refused
    std::set<std::string> seen;  // section + key already met
};

int onKey(void* user, const char* section, const char* name, const char* value) {
    auto& st = *static_cast<ParseState*>(user);
    const std::string sec = toUpperAscii(section);
    const bool repeated = !st.seen.insert(sec + "\x1f" + lower(name)).second;
    try {
        if (sec.empty()) throw ReportError("ključ \"" + std::string(name) + "\" stoji pred prvim razdelkom [..]");
        if (sec == ProjectSection) {
            if (!st.project.reports.empty()) throw ReportError("razdelek [Projekt] mora biti pred poročili");
            applyKey(st.defaults, name, value, repeated);
            return 1;
        }
        auto it = st.project.reports.find(sec);
        if (it == st.project.reports.end()) {
            ReportDef r = st.defaults;
            r.name = section;
            it = st.project.reports.emplace(sec, std::move(r)).first;
        }
        applyKey(it->second, name, value, repeated);
        return 1;
    } catch (const ReportError& e) {
        if (st.firstError.empty()) st.firstError = e.what();
        return 0;
    }
}

std::string lineAt(const std::string& text, int lineNo) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i < lineNo && std::getline(in, line); ++i) {
    }
    return line;
}

[[noreturn]] void failAt(const std::string& file, int line, const std::string& what) {
    throw ReportError("Datoteka poročil " + file + ", vrstica " + std::to_string(line) + ": " + what);
}

}  // namespace

std::vector<ReportBand> defaultBands() {
    return {{BandKind::PageHeader},
            {BandKind::Title, true},
            {BandKind::Text},
            {BandKind::Coverage, true},
            {BandKind::ColumnHeader, false, true, 2},
            {BandKind::GroupHeader, false, true, 2},
            {BandKind::Detail},
            {BandKind::GroupFooter, true, false, 2},
            {BandKind::Summary, true, true, 2},
            {BandKind::Owed, true, true},
            {BandKind::Payment, true},
            {BandKind::Closing, true},
            {BandKind::PageFooter}};
}

const char* bandName(BandKind kind) {
    for (const auto& b : BandNames)
        if (b.kind == kind) return b.name;
    return nullptr;
}

const ReportDef* ReportProject::find(const std::string& name) const {
    const auto it = reports.find(toUpperAscii(name));
    return it == reports.end() ? nullptr : &it->second;
}

ReportProject parseReportProject(const std::string& text, const std::string& file) {
    if (const size_t bad = invalidUtf8At(text); bad != std::string::npos) {
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(bad), '\n'));
        failAt(file, line, "besedilo ni zapisano v UTF-8");
    }
    {
        std::istringstream in(text);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (line.size() > MaxLineBytes) failAt(file, n, "vrstica je daljša od " + std::to_string(MaxLineBytes) + " bajtov");
    }
    ParseState st;
    const int result = ini_parse_string(text.c_str(), onKey, &st);
    if (result < 0) throw ReportError("Datoteke poročil " + file + " ni mogoče prebrati.");
    if (result > 0) {
        const std::string line = lineAt(text, result);
        const bool keyLine = line.find('=') != std::string::npos || line.find(':') != std::string::npos;
        failAt(file, result, keyLine && !st.firstError.empty() ? st.firstError : "vrstica ni ne razdelek [ime] ne ključ = vrednost");
    }
    for (const auto& [name, r] : st.project.reports) {
        if (r.source != "RvObracun" && r.source != "RvAmnac")
            throw ReportError("Datoteka poročil " + file + ": poročilo " + r.name + " nima vira RvObracun ali RvAmnac (Vir = ...)");
        // the table's parts in the only order that makes a table
        auto at = [&](BandKind k) {
            for (size_t i = 0; i < r.bands.size(); ++i)
                if (r.bands[i].kind == k) return static_cast<int>(i);
            return -1;
        };
        // a report of text alone (a letter) has no table and needs no columns
        const bool table = at(BandKind::ColumnHeader) >= 0 || at(BandKind::Detail) >= 0 || at(BandKind::GroupHeader) >= 0 ||
                           at(BandKind::GroupFooter) >= 0 || at(BandKind::Summary) >= 0;
        if (r.columns.empty() && table) throw ReportError("Datoteka poročil " + file + ": poročilo " + r.name + " nima nobenega stolpca");
        const int detail = at(BandKind::Detail);
        for (const BandKind before : {BandKind::ColumnHeader, BandKind::GroupHeader})
            if (at(before) >= 0 && detail >= 0 && at(before) > detail)
                throw ReportError("Datoteka poročil " + file + ": v poročilu " + r.name + " mora pas " + bandName(before) + " stati pred pasom vrstice");
        for (const BandKind after : {BandKind::GroupFooter, BandKind::Summary})
            if (at(after) >= 0 && detail >= 0 && at(after) < detail)
                throw ReportError("Datoteka poročil " + file + ": v poročilu " + r.name + " mora pas " + bandName(after) + " stati za pasom vrstice");
    }
    st.project.file = file;
    return std::move(st.project);
}

ReportProject loadReportProject(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReportError("Datoteka poročil " + path + " ne obstaja ali je ni mogoče odpreti.");
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw ReportError("Datoteke poročil " + path + " ni mogoče prebrati.");
    return parseReportProject(s.str(), path);
}

}  // namespace orv::output
