#include "rates/OfficialFetch.h"

#include "rates/PxWebFetch.h"
#include "rates/RateTexts.h"

namespace orv::rates {
namespace {

PxSeriesQuery planFor(OfficialSource source, const PxWebSettings& table, const PxTableMeta& meta) {
    return planSeriesQuery(meta, table, officialTimeVariable(source), officialItemVariable(source), officialWanted(source));
}

OfficialRates ratesOf(OfficialSource source, const std::map<std::string, MonthlySeries>& series) {
    return source == OfficialSource::Surs ? sursRows(series) : bsiRows(series);
}

}  // namespace

OfficialRates officialRatesFrom(OfficialSource source, const PxWebSettings& table, std::string_view metadata, std::string_view data) {
    const PxTableMeta meta = parsePxMetadata(metadata);
    const PxSeriesQuery plan = planFor(source, table, meta);
    return ratesOf(source, readSeries(data, meta, plan));
}

OfficialFetch fetchOfficialRates(OfficialSource source, const PxWebSettings& table, const DownloadSettings& download,
                                 const std::filesystem::path& directory, const ProxySettings& proxy, DownloadObserver* observer) {
    OfficialFetch out;
    const PxFetch meta = fetchPxMetadata(table, download, directory, proxy, observer);
    if (meta.failure) {
        out.failure = meta.failure;
        return out;
    }
    std::string step = "metapodatki tabele";
    try {
        const PxTableMeta parsed = parsePxMetadata(meta.body);
        const PxSeriesQuery plan = planFor(source, table, parsed);
        const PxFetch data = fetchPxData(table, plan.query, download, directory, proxy, observer);
        if (data.failure) {
            out.failure = data.failure;
            return out;
        }
        step = "podatki tabele";
        out.rates = ratesOf(source, readSeries(data.body, parsed, plan));
        for (const auto& key : plan.absent)
            out.rates.notes.insert(out.rates.notes.begin(), "Tabela nima vrednosti »" + table.value(key, key) + "« (Vrednost." + key +
                                                                 " v razdelku [" + table.section + "] datoteke obresti.ini).");
    } catch (const PxFormatError& e) {
        out.failure = std::string(text::RefreshErrorPrefix) + table.tableUrl() + " : " + step + " niso v pričakovani obliki (" + e.what() +
                      "). Obrestne mere niso bile spremenjene.";
        if (observer) observer->notInstalled(*out.failure);
    }
    return out;
}

std::string noNewOfficialRows(OfficialSource source) {
    return std::string("Ni novih vrstic: tabele obrestnih mer imajo vse mesece, ki jih daje ") + officialSourceName(source) + ".";
}

}  // namespace orv::rates
