#include "rates/HttpDownload.h"

#include "core/ErrorText.h"
#include "core/Text.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace orv::rates {

namespace codes = errortext::curl;
static_assert(codes::UnsupportedProtocol == CURLE_UNSUPPORTED_PROTOCOL && codes::UrlMalformat == CURLE_URL_MALFORMAT &&
              codes::CouldntResolveProxy == CURLE_COULDNT_RESOLVE_PROXY && codes::CouldntResolveHost == CURLE_COULDNT_RESOLVE_HOST &&
              codes::CouldntConnect == CURLE_COULDNT_CONNECT && codes::WeirdServerReply == CURLE_WEIRD_SERVER_REPLY &&
              codes::WriteError == CURLE_WRITE_ERROR && codes::OperationTimedOut == CURLE_OPERATION_TIMEDOUT &&
              codes::SslConnectError == CURLE_SSL_CONNECT_ERROR && codes::GotNothing == CURLE_GOT_NOTHING && codes::SendError == CURLE_SEND_ERROR &&
              codes::RecvError == CURLE_RECV_ERROR && codes::PeerFailedVerification == CURLE_PEER_FAILED_VERIFICATION &&
              codes::FileSizeExceeded == CURLE_FILESIZE_EXCEEDED && codes::SslCacertBadFile == CURLE_SSL_CACERT_BADFILE &&
              codes::SslIssuerError == CURLE_SSL_ISSUER_ERROR && codes::SslPinnedPubKeyNotMatch == CURLE_SSL_PINNEDPUBKEYNOTMATCH &&
              codes::SslInvalidCertStatus == CURLE_SSL_INVALIDCERTSTATUS && codes::Proxy == CURLE_PROXY);

EffectiveProxy resolveProxy(const ProxySettings& s) {
    EffectiveProxy p;
    const std::string host = trimmed(s.host);
    if (host.empty()) return p;  // direct: port, user, password and the flag are ignored
    p.direct = false;
    p.host = host;
    p.port = s.port && *s.port > 0 && *s.port <= 65535 ? *s.port : DefaultProxyPort;
    if (!s.user.empty()) {
        p.user = s.user;
        if (!s.password.empty()) p.password = s.password;
        p.basicAuth = s.basicAuth;
    }
    return p;
}

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::FILE* file = nullptr;
    int writeErrno = 0;
    std::int64_t written = 0;
    std::int64_t maxBytes = MaxDownloadBytes;
    bool tooLarge = false;
    int index = 0;
    DownloadObserver* observer = nullptr;
    std::string statusLine;  // the last "HTTP/..." line received
    int timeoutMs = DefaultReadTimeoutMs;
    curl_off_t lastReceived = -1;
    std::chrono::steady_clock::time_point lastActivity;
    bool timedOut = false;
    const fs::path* caFile = nullptr;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n == 0) return 0;
    // A server that announces no length is stopped here, before the disk fills.
    if (t->written + static_cast<std::int64_t>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->written += static_cast<std::int64_t>(n);
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeErrno = errno ? errno : EIO;
        return 0;
    }
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) t->statusLine = trimmed(line);
    return n;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != t->lastReceived) {
        t->lastReceived = dlnow;
        t->lastActivity = now;
        if (t->observer) t->observer->fileProgress(t->index, static_cast<std::int64_t>(dlnow), static_cast<std::int64_t>(dltotal));
    } else if (std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastActivity).count() > t->timeoutMs) {
        t->timedOut = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

// Adds the settings' CA file to the roots OpenSSL already trusts (the system's).
CURLcode onSslContext(CURL*, void* sslctx, void* user) {
    const auto* t = static_cast<const Transfer*>(user);
    if (!t->caFile || t->caFile->empty()) return CURLE_OK;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    if (!store || X509_STORE_load_file(store, t->caFile->c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

std::string localFileError(const fs::path& file, int err) {
    return "Datoteke " + file.string() + " ni mogoče ustvariti: " + std::strerror(err);
}

std::string tooLargeError(const std::string& name, std::int64_t maxBytes, const std::string& addressSetting) {
    const std::int64_t mb = maxBytes / (1024 * 1024);
    const std::string limit = mb > 0 ? std::to_string(mb) + " MB" : std::to_string(maxBytes) + " B";
    return "Datoteka " + name + " je prevelika (dovoljeno je največ " + limit + "), zato prenos ni bil izveden. Preverite naslov strežnika (" +
           addressSetting + ").";
}

}  // namespace

DownloadResult DownloadFiles(const DownloadRequest& request, DownloadObserver* observer) {
    globalInit();
    DownloadResult result;
    if (observer) observer->started(request.baseUrl, request.caption, static_cast<int>(request.files.size()));
    auto fail = [&](DownloadFailure kind, int index, std::string status) {
        result.failure = kind;
        result.failedIndex = index;
        result.status = std::move(status);
        if (observer) observer->finished(false);
        return result;
    };

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return fail(DownloadFailure::Transfer, 0, request.baseUrl + " : libcurl ni na voljo");
    CURL* h = curl.get();
    Transfer t;
    t.observer = observer;
    t.timeoutMs = request.readTimeoutMs;
    t.caFile = &request.caFile;
    char errbuf[CURL_ERROR_SIZE];

    curl_slist* headers = curl_slist_append(nullptr, (std::string("Accept: ") + AcceptHeader).c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerGuard(headers, curl_slist_free_all);
    if (!request.postBody.empty()) {
        if (curl_slist* more = curl_slist_append(headers, ("Content-Type: " + request.postContentType).c_str())) headers = more;
        // Copied by libcurl: the body is sent the same for every file of the list.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.postBody.c_str());
    }

    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &t);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.readTimeoutMs));
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxFileBytes));
    t.maxBytes = request.maxFileBytes;

    const EffectiveProxy proxy = resolveProxy(request.proxy);
    if (proxy.direct) {
        curl_easy_setopt(h, CURLOPT_PROXY, "");  // also ignores proxies named in the environment
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.host.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
        curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (proxy.user) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.user->c_str());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password ? proxy.password->c_str() : "");
            // Basic sends the password readable by anyone on the way to the proxy: only when asked for.
            const unsigned long schemes = proxy.basicAuth ? CURLAUTH_BASIC : (CURLAUTH_ANY & ~CURLAUTH_BASIC);
            curl_easy_setopt(h, CURLOPT_PROXYAUTH, schemes);
        }
    }

    for (size_t i = 0; i < request.files.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string& name = request.files[i];
        const std::string url = request.baseUrl + name;
        const fs::path local = fs::absolute(request.directory / (i < request.localNames.size() ? request.localNames[i] : name));
        std::FILE* f = std::fopen(local.c_str(), "wb");
        if (!f) return fail(DownloadFailure::LocalFile, index, localFileError(local, errno));
        if (observer) observer->fileStarted(index, name);

        t.file = f;
        t.writeErrno = 0;
        t.written = 0;
        t.tooLarge = false;
        t.index = index;
        t.statusLine.clear();
        t.lastReceived = -1;
        t.lastActivity = std::chrono::steady_clock::now();
        t.timedOut = false;
        errbuf[0] = 0;
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        const CURLcode rc = curl_easy_perform(h);
        long status = 0, connectStatus = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
        const bool closed = std::fclose(f) == 0;
        const int closeErrno = errno;

        std::string failure;
        if (t.timedOut) {
            failure = "Čas branja je potekel (" + std::to_string(request.readTimeoutMs) +
                      " ms): strežnik je med prenosom prenehal pošiljati. Preverite povezavo z internetom in poskusite znova pozneje.";
        } else if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            failure = tooLargeError(name, request.maxFileBytes, request.addressSetting);
        } else if (t.writeErrno) {
            failure = localFileError(local, t.writeErrno);
        } else if (rc != CURLE_OK && connectStatus >= 300) {
            // The proxy answered the tunnel request with a refusal of its own.
            failure = explainProxyStatus(static_cast<int>(connectStatus), errbuf[0] ? std::string(errbuf) : curl_easy_strerror(rc));
        } else if (rc != CURLE_OK) {
            failure = explainCurlError(static_cast<int>(rc), errbuf[0] ? std::string(errbuf) : curl_easy_strerror(rc));
        } else if (status != 200) {
            failure = explainHttpStatus(static_cast<int>(status), t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine);
        } else if (!closed) {
            failure = localFileError(local, closeErrno);
        }
        if (!failure.empty()) {
            std::error_code ec;
            fs::remove(local, ec);  // half a file is of no use to anyone
            return fail(DownloadFailure::Transfer, index, url + " : " + failure);
        }
        if (observer) observer->fileDone(index, name);
    }
    if (observer) observer->finished(true);
    return result;
}

}  // namespace orv::rates
