// The two requests of the PxWeb API over the refresh's HTTPS transfer (the same proxy, CA file,
// timeout and size limit): GET of a table's metadata and POST of a query for its data. The
// answers come back as text for PxWeb.h to read; nothing here knows what the tables hold.
#pragma once

#include "rates/HttpDownload.h"
#include "rates/PxWebSettings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orv::rates {

struct PxFetch {
    std::string body;                    // the answer as the server sent it
    std::optional<std::string> failure;  // the message for the user, "Napaka pri osveževanju obrestnih mer: " first
};

// Both go through a file in `directory` (the download directory, made by the caller), which is
// deleted before they return.
PxFetch fetchPxMetadata(const PxWebSettings& table, const DownloadSettings& download, const std::filesystem::path& directory,
                        const ProxySettings& proxy, DownloadObserver* observer = nullptr);
// `query` as pxQuery writes it.
PxFetch fetchPxData(const PxWebSettings& table, const std::string& query, const DownloadSettings& download,
                    const std::filesystem::path& directory, const ProxySettings& proxy, DownloadObserver* observer = nullptr);

}  // namespace orv::rates
