// The refresh from a publisher's PxWeb table: the table's metadata, the query for the series
// the rate tables need, the answer read into rows (OfficialSources.h). Files only, no database:
// a window runs it on a worker thread and plans the acceptance on its own thread afterwards.
#pragma once

#include "rates/HttpDownload.h"
#include "rates/OfficialSources.h"
#include "rates/PxWebSettings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orv::rates {

struct OfficialFetch {
    OfficialRates rates;
    std::optional<std::string> failure;  // the message for the user, "Napaka pri osveževanju obrestnih mer: " first
};

// One table's answers as recorded: its metadata (JSON) and its data (in table.format).
struct PxAnswers {
    std::string_view metadata, data;
};

// The rows of the answers: what the fetch does after its transfers. With several tables each
// gives the values the ones before it did not; a value none has is named in the notes. Throws
// PxFormatError.
OfficialRates officialRatesFrom(OfficialSource source, const PxWebSettings& table, const std::vector<PxAnswers>& answers);
inline OfficialRates officialRatesFrom(OfficialSource source, const PxWebSettings& table, std::string_view metadata, std::string_view data) {
    return officialRatesFrom(source, table, std::vector<PxAnswers>{{metadata, data}});
}

// Each table of table.tables() in turn, through files in `directory` (the download directory,
// made by the caller), deleted before it returns.
OfficialFetch fetchOfficialRates(OfficialSource source, const PxWebSettings& table, const DownloadSettings& download,
                                 const std::filesystem::path& directory, const ProxySettings& proxy, DownloadObserver* observer = nullptr);

// "Ni novih vrstic: tabele imajo vse mesece, ki jih daje SURS."
// refusedMonths: the answer had months that were not offered (the notes say why), so the
// tables do not have everything the source gives.
std::string noNewOfficialRows(OfficialSource source, bool refusedMonths = false);

}  // namespace orv::rates
