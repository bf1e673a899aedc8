#include "rates/OfficialFetch.h"

#include "rates/PxWebFetch.h"
#include "rates/RateTexts.h"

#include <set>

namespace orv::rates {
namespace {

// The values still wanted after the tables read so far.
std::vector<PxWanted> stillWanted(OfficialSource source, const std::map<std::string, MonthlySeries>& found,
                                  const std::set<std::string>& keys) {
    std::vector<PxWanted> out;
    for (const auto& w : officialWanted(source))
        if (!keys.count(w.key) && !found.count(w.key)) out.push_back(w);
    return out;
}

PxSeriesQuery planFor(OfficialSource source, const PxWebSettings& table, const PxTableMeta& meta, const std::vector<PxWanted>& wanted) {
    return planSeriesQuery(meta, table, officialTimeVariable(source), officialItemVariable(source), wanted);
}

OfficialRates ratesOf(OfficialSource source, const std::map<std::string, MonthlySeries>& series, const std::set<std::string>& keys,
                      const PxWebSettings& table) {
    OfficialRates out = source == OfficialSource::Surs ? sursRows(series) : bsiRows(series);
    std::vector<std::string> absent;
    for (const auto& w : officialWanted(source))
        if (!keys.count(w.key))
            absent.push_back("Tabela nima vrednosti »" + table.value(w.key, w.text) + "« (Vrednost." + w.key + " v razdelku [" + table.section +
                             "] datoteke obresti.ini).");
    out.notes.insert(out.notes.begin(), absent.begin(), absent.end());
    return out;
}

void merge(std::map<std::string, MonthlySeries>& into, std::map<std::string, MonthlySeries>&& more) {
    for (auto& [key, series] : more) into[key].merge(series);
}

}  // namespace

OfficialRates officialRatesFrom(OfficialSource source, const PxWebSettings& table, const std::vector<PxAnswers>& answers) {
    std::map<std::string, MonthlySeries> series;
    std::set<std::string> keys;
    for (const auto& a : answers) {
        const std::vector<PxWanted> wanted = stillWanted(source, series, keys);
        if (wanted.empty()) break;
        const PxTableMeta meta = parsePxMetadata(a.metadata);
        const PxSeriesQuery plan = planFor(source, table, meta, wanted);
        merge(series, readSeries(a.data, meta, plan));
        for (const auto& [key, code] : plan.items) keys.insert(key);
    }
    return ratesOf(source, series, keys, table);
}

OfficialFetch fetchOfficialRates(OfficialSource source, const PxWebSettings& table, const DownloadSettings& download,
                                 const std::filesystem::path& directory, const ProxySettings& proxy, DownloadObserver* observer) {
    OfficialFetch out;
    std::map<std::string, MonthlySeries> series;
    std::set<std::string> keys;
    std::vector<std::string> tables = table.tables();
    if (tables.empty()) tables.push_back({});  // the fetch names the missing setting
    for (const std::string& name : tables) {
        const std::vector<PxWanted> wanted = stillWanted(source, series, keys);
        if (wanted.empty()) break;
        PxWebSettings one = table;
        one.table = name;
        const PxFetch meta = fetchPxMetadata(one, download, directory, proxy, observer);
        if (meta.failure) {
            out.failure = meta.failure;
            return out;
        }
        std::string step = "metapodatki tabele";
        try {
            const PxTableMeta parsed = parsePxMetadata(meta.body);
            const PxSeriesQuery plan = planFor(source, one, parsed, wanted);
            const PxFetch data = fetchPxData(one, plan.query, download, directory, proxy, observer);
            if (data.failure) {
                out.failure = data.failure;
                return out;
            }
            step = "podatki tabele";
            merge(series, readSeries(data.body, parsed, plan));
            for (const auto& [key, code] : plan.items) keys.insert(key);
        } catch (const PxFormatError& e) {
            out.failure = std::string(text::RefreshErrorPrefix) + one.tableUrl() + " : " + step + " niso v pričakovani obliki (" + e.what() +
                          "). Obrestne mere niso bile spremenjene.";
            if (observer) observer->notInstalled(*out.failure);
            return out;
        }
    }
    out.rates = ratesOf(source, series, keys, table);
    return out;
}

std::string noNewOfficialRows(OfficialSource source, bool refusedMonths) {
    if (refusedMonths)
        return std::string("Ni novih vrstic, ki bi jih bilo mogoče prevzeti od ") + officialSourceName(source) +
               ": opombe navajajo mesece, ki niso ponujeni, in zakaj.";
    return std::string("Ni novih vrstic: tabele obrestnih mer imajo vse mesece, ki jih daje ") + officialSourceName(source) + ".";
}

}  // namespace orv::rates
