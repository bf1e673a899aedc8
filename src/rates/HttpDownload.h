// HTTPS GET (or POST of a query) of a list of files into a directory, with libcurl over OpenSSL: the server's
// certificate verified against the system's trusted roots (plus an optional CA file), a read
// timeout, the proxy rules of the settings and progress reported to an observer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::rates {

inline constexpr const char* UserAgent = "Orvena-Rudivud/4.7.1";
inline constexpr const char* AcceptHeader = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr int DefaultReadTimeoutMs = 30000;
inline constexpr int DefaultProxyPort = 80;
// The European Central Bank's public data API: main refinancing operations, fixed rate, the
// level at each change, as SDMX CSV (the source ZOM is derived from).
inline constexpr const char* DefaultEcbUrl = "https://data-api.ecb.europa.eu/service/data/FM/B.U2.EUR.4F.KR.MRR_FR.LEV?format=csvdata";
// No file of the refresh comes near this; a server that sends more is not sending rate tables,
// and a disk filled by it would stop every workstation.
inline constexpr std::int64_t MaxDownloadBytes = std::int64_t{20} * 1024 * 1024;

// The proxy fields of Config as stored (an empty field is an empty text / no port).
struct ProxySettings {
    std::string host;
    std::optional<int> port;
    std::string user;
    std::string password;
    bool basicAuth = false;
};

// What the transfer really uses after the rules: no host → direct and the other fields
// ignored; no port → 80; without a user neither password nor basic authentication.
struct EffectiveProxy {
    bool direct = true;
    std::string host;
    int port = DefaultProxyPort;
    std::optional<std::string> user;
    std::optional<std::string> password;
    bool basicAuth = false;

    bool operator==(const EffectiveProxy&) const = default;
};

EffectiveProxy resolveProxy(const ProxySettings& settings);

struct DownloadRequest {
    std::string baseUrl;                  // ends with '/'; a file's URL is baseUrl + name
    std::filesystem::path directory;      // where the files go (created by the caller)
    std::vector<std::string> files;
    ProxySettings proxy;
    std::filesystem::path caFile;         // extra trusted CA certificates (PEM); empty: system roots only
    int readTimeoutMs = DefaultReadTimeoutMs;
    std::string caption;                  // status text on entry (the dialog's caption)
    std::int64_t maxFileBytes = MaxDownloadBytes;  // a larger file is refused, announced or not
    // Names of the local files where they differ from the names fetched (a URL with a query).
    std::vector<std::string> localNames;
    // When set, every file is asked for with POST of this body (a PxWeb query is JSON) instead
    // of GET; the answer is written to the file as any other.
    std::string postBody;
    std::string postContentType = "application/json";
    // The setting that holds the address, named when a file is refused as too large.
    std::string addressSetting = "DownloadBaseUrl v obresti.ini";
};

// Told about the transfer as it goes; called on the thread that runs DownloadFiles.
class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    virtual void started(const std::string& /*baseUrl*/, const std::string& /*caption*/, int /*fileCount*/) {}
    virtual void fileStarted(int /*index*/, const std::string& /*name*/) {}
    virtual void fileProgress(int /*index*/, std::int64_t /*received*/, std::int64_t /*total*/) {}
    virtual void fileDone(int /*index*/, const std::string& /*name*/) {}
    virtual void finished(bool /*ok*/) {}
    // After a successful transfer the files were refused or could not be put in place.
    virtual void notInstalled(const std::string& /*why*/) {}
};

// Settings of the installation for the refresh.
struct DownloadSettings {
    std::string baseUrl;             // DownloadBaseUrl: https://host/Downloads/UpdateObresti/Data/
    std::filesystem::path caFile;    // an office's own CA (PEM), trusted besides the system's roots
    int readTimeoutMs = DefaultReadTimeoutMs;
    std::string ecbUrl = DefaultEcbUrl;  // EcbUrl: the series ZOM is derived from
};

enum class DownloadFailure { None, LocalFile, Transfer };

struct DownloadResult {
    DownloadFailure failure = DownloadFailure::None;
    // On a transfer failure: the file's URL + " : " + the failure, which for an error of the
    // connection or an HTTP status is a Slovenian sentence with the library's text in
    // parentheses. On a local file failure: that error's own message. Empty on success.
    std::string status;
    int failedIndex = -1;
    bool ok() const { return failure == DownloadFailure::None; }
};

// Fetches every file in list order and stops at the first failure (the files after it are
// not fetched, and the partly written file of the one that failed is deleted).
DownloadResult DownloadFiles(const DownloadRequest& request, DownloadObserver* observer = nullptr);

}  // namespace orv::rates
