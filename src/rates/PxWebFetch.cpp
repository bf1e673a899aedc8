#include "rates/PxWebFetch.h"

#include "rates/RateTexts.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace orv::rates {
namespace {

PxFetch fetch(const PxWebSettings& table, const std::string& query, const DownloadSettings& download, const fs::path& directory,
              const ProxySettings& proxy, DownloadObserver* observer) {
    PxFetch out;
    if (table.apiBase.empty() || table.table.empty()) {
        // Says which key to fill in: the program cannot guess a publisher's table.
        out.failure = std::string(text::RefreshErrorPrefix) + "tabela PxWeb ni nastavljena (" + (table.apiBase.empty() ? "ApiBase" : "Tabela") +
                      " v razdelku [" + table.section + "] datoteke obresti.ini)";
        return out;
    }
    DownloadRequest r;
    r.baseUrl = table.apiBase;
    r.files = {table.table};
    r.localNames = {query.empty() ? "pxweb-metapodatki.json" : "pxweb-podatki"};
    r.directory = directory;
    r.proxy = proxy;
    r.caFile = download.caFile;
    r.readTimeoutMs = download.readTimeoutMs;
    r.caption = text::RefreshCaption;
    r.postBody = query;
    r.addressSetting = "ApiBase in Tabela v razdelku [" + table.section + "] datoteke obresti.ini";
    const fs::path local = directory / r.localNames[0];
    const DownloadResult got = DownloadFiles(r, observer);
    {
        std::ifstream in(local, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        out.body = s.str();
    }
    std::error_code ec;
    fs::remove(local, ec);
    if (got.failure == DownloadFailure::LocalFile) {
        out.body.clear();
        out.failure = got.status;
    } else if (!got.ok()) {
        out.body.clear();
        out.failure = std::string(text::RefreshErrorPrefix) + got.status;
    }
    return out;
}

}  // namespace

PxFetch fetchPxMetadata(const PxWebSettings& table, const DownloadSettings& download, const fs::path& directory, const ProxySettings& proxy,
                        DownloadObserver* observer) {
    return fetch(table, {}, download, directory, proxy, observer);
}

PxFetch fetchPxData(const PxWebSettings& table, const std::string& query, const DownloadSettings& download, const fs::path& directory,
                    const ProxySettings& proxy, DownloadObserver* observer) {
    if (query.empty()) {
        PxFetch out;
        out.failure = std::string(text::RefreshErrorPrefix) + "poizvedba PxWeb je prazna";
        return out;
    }
    return fetch(table, query, download, directory, proxy, observer);
}

}  // namespace orv::rates
