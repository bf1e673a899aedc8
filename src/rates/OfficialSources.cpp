#include "rates/OfficialSources.h"

#include "core/Amount.h"
#include "rates/ZomByLaw.h"

#include <cmath>
#include <cstdio>

namespace orv::rates {
namespace {

constexpr double Same = 0.005;
// No monthly rate of the tables has ever come near this; a value beyond it is not a rate.
constexpr double Implausible = 1000.0;

std::string percent(double v) { return formatAmount(v, 2) + " %"; }

std::string monthText(int key) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%04d", key % 100, key / 100);
    return text;
}

Date firstOf(int key) { return Date::fromYmd(key / 100, key % 100, 1); }
Date lastOf(int key) { return Date::fromYmd(key / 100, key % 100, Date::daysInMonth(key / 100, key % 100)); }

const MonthlySeries& seriesOf(const std::map<std::string, MonthlySeries>& s, const char* key) {
    static const MonthlySeries none;
    const auto it = s.find(key);
    return it == s.end() ? none : it->second;
}

std::optional<double> at(const MonthlySeries& s, int key) {
    const auto it = s.find(key);
    if (it == s.end()) return std::nullopt;
    return it->second;
}

bool plausible(double v, OfficialRates& out, const char* what, int key) {
    if (std::isfinite(v) && std::fabs(v) < Implausible) return true;
    out.notes.push_back(std::string(what) + " za " + monthText(key) + ": vrednost " + formatAmount(v, 2) + " ni obrestna mera; vrstica ni ponujena.");
    return false;
}

constexpr int ArchiveEnd = 200612;  // the tolar series end with 2006

}  // namespace

const char* officialSourceName(OfficialSource s) { return s == OfficialSource::Surs ? "SURS" : "Banka Slovenije"; }
const char* officialSection(OfficialSource s) { return s == OfficialSource::Surs ? SursSection : BsiSection; }
const char* officialTimeVariable(OfficialSource s) { return s == OfficialSource::Surs ? "Mesec" : "Datum"; }
const char* officialItemVariable(OfficialSource s) { return s == OfficialSource::Surs ? "Meritve" : "Postavke"; }

const std::vector<PxWanted>& officialWanted(OfficialSource s) {
    static const std::vector<PxWanted> surs{{"Mesecna", "Mesečna temeljna obrestna mera"}, {"Letna", "Letna temeljna obrestna mera"}};
    static const std::vector<PxWanted> bsi{{"TOM", "Temeljna obrestna mera - mesečna"},
                                           {"TOMLetna", "Temeljna obrestna mera - letna"},
                                           {"R", "Revalorizacijska stopnja"},
                                           {"ZOM", "Predpisana obrestna mera zamudnih obresti"},
                                           {"Eskontna", "Eskontna stopnja"}};
    return s == OfficialSource::Surs ? surs : bsi;
}

OfficialRates sursRows(const std::map<std::string, MonthlySeries>& series) {
    OfficialRates out;
    const MonthlySeries& annual = seriesOf(series, "Letna");
    for (const auto& [key, monthly] : seriesOf(series, "Mesecna")) {
        if (!plausible(monthly, out, "TOM", key)) continue;
        const double byRule = conformalAnnual(monthly, key / 100, key % 100);
        const auto published = at(annual, key);
        if (published && std::fabs(*published - byRule) > Same) {
            out.notes.push_back("TOM za " + monthText(key) + ": objavljena letna " + percent(*published) + ", iz mesečne " + percent(monthly) +
                                " po pravilu " + percent(byRule) + "; vrstica ni ponujena.");
            continue;
        }
        OfficialRow row{RateTable::Tom, firstOf(key), lastOf(key), monthly, byRule, "SURS", !published, {}};
        if (!published) row.basis = "letna iz mesečne, konformno z dejanskim številom dni";
        out.rows.push_back(row);
    }
    return out;
}

OfficialRates bsiRows(const std::map<std::string, MonthlySeries>& series) {
    OfficialRates out;
    const std::string source = officialSourceName(OfficialSource::Bsi);
    const MonthlySeries &tom = seriesOf(series, "TOM"), &tomAnnual = seriesOf(series, "TOMLetna"), &r = seriesOf(series, "R"),
                        &zom = seriesOf(series, "ZOM"), &discount = seriesOf(series, "Eskontna");
    // the annual TOM of a month: as published, else from the monthly one (and then said)
    auto annualOf = [&](int key, bool& computed) -> std::optional<double> {
        computed = false;
        if (const auto a = at(tomAnnual, key)) return a;
        if (const auto m = at(tom, key)) {
            computed = true;
            return conformalAnnual(*m, key / 100, key % 100);
        }
        return std::nullopt;
    };

    for (const auto& [key, monthly] : tom) {
        if (key > ArchiveEnd || !plausible(monthly, out, "TOM", key)) continue;
        bool computed = false;
        const auto annual = annualOf(key, computed);
        OfficialRow row{RateTable::Tom, firstOf(key), lastOf(key), monthly, annual, source, computed, {}};
        if (computed) row.basis = "letna iz mesečne, konformno z dejanskim številom dni";
        out.rows.push_back(row);
    }
    for (const auto& [key, rate] : r) {
        if (key > ArchiveEnd || !plausible(rate, out, "R", key)) continue;
        out.rows.push_back({RateTable::Robrest, firstOf(key), lastOf(key), rate, std::nullopt, source, false, {}});
    }

    // ZOM: the real part inside the window, then month by month as published or by law
    for (const auto& row : realPartRows(source)) out.rows.push_back(row);
    std::vector<int> lacking, unknown17;  // months without the law's inputs; months of the 17 % regime not published
    for (int year = 1995; year <= 2006; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int key = monthKey(year, month);
            if (lastOf(key) < zpomzoFirstDay()) continue;
            const auto pieces = derivablePieces(year, month);
            const auto published = at(zom, key);
            if (published && !plausible(*published, out, "ZOM", key)) continue;
            bool computed = false;
            const auto annual = annualOf(key, computed);
            std::vector<OfficialRow> derived;
            for (const auto& p : pieces)
                if (auto d = derivedZom(p, annual, at(discount, key), source)) {
                    if (computed) d->basis += "; letna TOM iz mesečne";
                    derived.push_back(*d);
                }
            // a published month covers the whole month, or from 5.8.1995 on; the month of the
            // change to 17 % is taken by law, the published figure cannot say which part it is
            if (published && pieces.size() <= 1) {
                const Date from = firstOf(key) < zpomzoFirstDay() ? zpomzoFirstDay() : firstOf(key);
                out.rows.push_back({RateTable::Zobrest, from, lastOf(key), *published, std::nullopt, source, false, {}});
                if (derived.size() == 1 && std::fabs(derived.front().rate - *published) > Same)
                    out.notes.push_back("ZOM za " + monthText(key) + ": objavljena " + percent(*published) + ", po zakonu bi bila " +
                                        percent(derived.front().rate) + " (" + derived.front().basis + "); ponujena je objavljena.");
                continue;
            }
            if (derived.size() < pieces.size()) lacking.push_back(key);
            if (pieces.empty()) unknown17.push_back(key);
            for (const auto& d : derived) out.rows.push_back(d);
        }
    }
    auto months = [](const std::vector<int>& keys) {
        return std::to_string(keys.size()) + (keys.size() == 1 ? " mesec, " : " mesecev, ") + monthText(keys.front()) + " – " + monthText(keys.back());
    };
    if (!lacking.empty())
        out.notes.push_back("ZOM: za " + months(lacking) + " arhiv nima letne TOM ali eskontne stopnje, iz katerih jo določa zakon; teh vrstic ni.");
    if (!unknown17.empty())
        out.notes.push_back("ZOM: za " + months(unknown17) +
                            " arhiv nima objavljene vrednosti; 17 % iz ZPOMZO-1 je vlada spreminjala, datumi sprememb pa tu niso znani, zato teh vrstic ni.");
    return out;
}

}  // namespace orv::rates
