// Texts for the errors that reach the user from the libraries underneath (SQLite, libcurl with
// OpenSSL): a Slovenian sentence that says what happened and what to do, followed by the
// library's own text in parentheses, so that the user can act and support can still search
// for the original. Pure functions on the numeric codes; the codes are spelled here as numbers
// so that core stays free of those libraries (the callers check them against the headers).
#pragma once

#include <string>

namespace orv {
namespace errortext {

// SQLite primary result codes this file explains.
namespace sqlite {
inline constexpr int Perm = 3, Busy = 5, Locked = 6, NoMem = 7, ReadOnly = 8, IoErr = 10, Corrupt = 11, Full = 13, CantOpen = 14,
                     Protocol = 15, NotADb = 26;
inline constexpr int ReadOnlyDbMoved = ReadOnly | (4 << 8);  // an extended code: the file was renamed or replaced
}

// libcurl result codes this file explains.
namespace curl {
inline constexpr int UnsupportedProtocol = 1, UrlMalformat = 3, CouldntResolveProxy = 5, CouldntResolveHost = 6, CouldntConnect = 7,
                     WeirdServerReply = 8, WriteError = 23, OperationTimedOut = 28, SslConnectError = 35, GotNothing = 52, SendError = 55,
                     RecvError = 56, PeerFailedVerification = 60, FileSizeExceeded = 63, SslCacertBadFile = 77, SslIssuerError = 83,
                     SslPinnedPubKeyNotMatch = 90, SslInvalidCertStatus = 91, Proxy = 97;
}

}  // namespace errortext

// "<sentence> (<original>)" for the codes above (an extended SQLite code counts as its primary
// code, but for ReadOnlyDbMoved); the original alone for any other code, and the sentence alone when there is no original.
std::string explainSqliteError(int primaryCode, const std::string& original);
std::string explainCurlError(int curlCode, const std::string& original);

// The same for an error of the operating system (errno): a full disk, a missing permission, a
// read-only disk, … get their sentence; strerror's text follows in parentheses.
std::string explainSystemError(int err);

// The same for an HTTP status other than 200 from the server, and for the answer of a proxy
// that refused to open the tunnel (its CONNECT status). original is the status line.
std::string explainHttpStatus(int status, const std::string& original);
std::string explainProxyStatus(int status, const std::string& original);

}  // namespace orv
