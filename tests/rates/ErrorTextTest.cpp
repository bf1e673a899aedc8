// What the user reads when SQLite or libcurl refuses: a Slovenian sentence saying what happened
// and what to do, the library's own words after it in parentheses.
#include "TempDir.h"
#include "core/ErrorText.h"
#include "store/SqliteStatement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

using namespace orv;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// One row of the table below. explain already carries its error code, so rows for SQLite, libcurl,
// HTTP and the proxy can share one type and one loop; original is passed to it only when the row
// is checked. The two phrases are fragments, not whole sentences, so the wording around them may
// change without touching the table.
struct Case {
    const char* what;
    std::function<std::string(const std::string&)> explain;
    std::string original;
    std::string sentenceStart;  // the opening words of the sentence the user reads
    std::string tellsToDo;      // a phrase of what to do about it
};

// The code is captured by value, since the returned function runs long after this call has ended.
// Primary and extended codes both go through here: an extended code keeps its primary in the low
// byte, so SQLITE_BUSY_SNAPSHOT, 517, is 2 * 256 + 5, where 5 is SQLITE_BUSY, and the table
// expects the same opening words for both.
std::function<std::string(const std::string&)> sqlite(int code) {
    return [code](const std::string& o) { return explainSqliteError(code, o); };
}
// Takes an int, to which the CURLE_ constants convert implicitly.
std::function<std::string(const std::string&)> curl(int code) {
    return [code](const std::string& o) { return explainCurlError(code, o); };
}
std::function<std::string(const std::string&)> http(int status) {
    return [status](const std::string& o) { return explainHttpStatus(status, o); };
}
// Kept apart from http because the same number means something else when the proxy answers: 403
// from the server is about the file, 403 from the proxy is about the connection, and the table
// expects a different sentence for each.
std::function<std::string(const std::string&)> proxy(int status) {
    return [status](const std::string& o) { return explainProxyStatus(status, o); };
}

TEST(ErrorText, EachKnownFailureGetsASentenceAndKeepsTheOriginalInParentheses) {
    // Originals as SQLite 3.40, libcurl 7.88 with OpenSSL 3 and an HTTP server word them.
    const std::vector<Case> cases{
        {"not a table file", sqlite(SQLITE_NOTADB), "file is not a database", "Datoteka ni tabela baze", "popravi"},
        {"damaged file", sqlite(SQLITE_CORRUPT), "database disk image is malformed", "Datoteka tabele je poškodovana", "varnostne kopije"},
        {"damaged file, extended code", sqlite(SQLITE_CORRUPT_INDEX), "database disk image is malformed", "Datoteka tabele je poškodovana",
         "popravi"},
        {"read-only", sqlite(SQLITE_READONLY), "attempt to write a readonly database", "V bazo ni mogoče pisati", "pravico pisanja"},
        {"cannot open", sqlite(SQLITE_CANTOPEN), "unable to open database file", "Datoteke baze ni mogoče odpreti", "omrežni disk priključen"},
        {"locked", sqlite(SQLITE_BUSY), "database is locked", "Baza je zaklenjena", "poskusite znova"},
        {"locked, extended code", sqlite(SQLITE_BUSY_SNAPSHOT), "database is locked", "Baza je zaklenjena", "poskusite znova"},
        {"disk I/O", sqlite(SQLITE_IOERR), "disk I/O error", "Pri branju ali pisanju datoteke baze", "dovolj prostora"},
        {"disk I/O, extended code", sqlite(SQLITE_IOERR_FSYNC), "disk I/O error", "Pri branju ali pisanju datoteke baze", "dosegljiva"},
        {"disk full", sqlite(SQLITE_FULL), "database or disk is full", "Na disku z bazo ni več prostora", "Sprostite prostor"},
        {"unknown host", curl(CURLE_COULDNT_RESOLVE_HOST), "Could not resolve host: obresti.pisarna.local", "Imena strežnika ni mogoče najti",
         "DownloadBaseUrl"},
        {"unknown proxy", curl(CURLE_COULDNT_RESOLVE_PROXY), "Could not resolve proxy: proxy.local", "Imena strežnika proxy ni mogoče najti",
         "Proxy strežnik"},
        {"refused", curl(CURLE_COULDNT_CONNECT), "Failed to connect to 127.0.0.1 port 9 after 0 ms: Connection refused",
         "Povezava s strežnikom ni uspela", "poskusite znova pozneje"},
        {"timeout", curl(CURLE_OPERATION_TIMEDOUT), "Timeout was reached", "Strežnik se ni odzval", "povezavo z internetom"},
        {"untrusted certificate", curl(CURLE_PEER_FAILED_VERIFICATION), "SSL certificate problem: unable to get local issuer certificate",
         "Strežnikovemu potrdilu (certifikatu) ni mogoče zaupati", "CaFile"},
        {"certificate not OK", curl(CURLE_PEER_FAILED_VERIFICATION), "SSL peer certificate or SSH remote key was not OK",
         "Strežnikovemu potrdilu (certifikatu) ni mogoče zaupati", "datum in uro"},
        {"TLS handshake", curl(CURLE_SSL_CONNECT_ERROR), "OpenSSL SSL_connect: SSL_ERROR_SYSCALL in connection to 127.0.0.1:443",
         "Varne povezave (TLS) s strežnikom ni bilo mogoče vzpostaviti", "skrbnika"},
        {"CA file", curl(CURLE_SSL_CACERT_BADFILE), "error setting certificate file: /x/pisarna-ca.pem", "Datoteke z overitelji", "PEM"},
        {"proxy handshake", curl(CURLE_PROXY), "Proxy handshake error", "Proxy strežnik ni vzpostavil povezave", "geslo"},
        {"connection dropped", curl(CURLE_RECV_ERROR), "Recv failure: Connection reset by peer", "Povezava s strežnikom se je med prenosom prekinila",
         "poskusite znova"},
        {"not found", http(404), "HTTP/1.1 404 Not Found", "Datoteke na strežniku ni", "DownloadBaseUrl"},
        {"forbidden", http(403), "HTTP/1.1 403 Forbidden", "Strežnik ne dovoli prenosa datoteke", "skrbnika strežnika"},
        {"server error", http(500), "HTTP/1.1 500 Internal Server Error", "Strežnik ima težave", "pozneje"},
        {"server unavailable", http(503), "HTTP/1.1 503 Service Unavailable", "Strežnik ima težave", "pozneje"},
        {"proxy wants credentials", proxy(407), "CONNECT tunnel failed, response 407", "Proxy strežnik ni sprejel prijave",
         "uporabniško ime, geslo"},
        {"proxy forbids", proxy(403), "CONNECT tunnel failed, response 403", "Proxy strežnik ne dovoli povezave", "skrbnika omrežja"},
        {"proxy cannot reach", proxy(502), "CONNECT tunnel failed, response 502", "Proxy strežnik ne more vzpostaviti povezave",
         "poskusite znova pozneje"},
    };
    // The checks are EXPECT, not ASSERT, so one wrong sentence does not hide the rows after it;
    // what names the row in the failure.
    for (const auto& c : cases) {
        const std::string text = c.explain(c.original);
        EXPECT_THAT(text, StartsWith(c.sentenceStart)) << c.what;
        // Fixes the joint as well as the original: the sentence ends with a full stop, then a
        // space, then the library's words in parentheses, with nothing after them.
        EXPECT_THAT(text, EndsWith(". (" + c.original + ")")) << c.what;
        // Cuts as many characters from the end as the original has, so that the advice must stand
        // in our own sentence and cannot be matched in the library's words. With "disk I/O error",
        // 14 characters, the cut takes "isk I/O error)" and leaves the text up to "(d".
        EXPECT_THAT(text.substr(0, text.size() - c.original.size()), HasSubstr(c.tellsToDo)) << c.what;
    }
}

// A code without a sentence of its own must not lose information or gain empty wrapping: the text
// comes back unchanged, without parentheses. Status 200 stands here for a status that is no
// failure.
TEST(ErrorText, AnUnknownCodeKeepsTheOriginalAsItIs) {
    EXPECT_EQ(explainSqliteError(SQLITE_CONSTRAINT, "UNIQUE constraint failed: ZOBREST.ODDAT"), "UNIQUE constraint failed: ZOBREST.ODDAT");
    EXPECT_EQ(explainCurlError(CURLE_FAILED_INIT, "Failed initialization"), "Failed initialization");
    EXPECT_EQ(explainHttpStatus(200, "HTTP/1.1 200 OK"), "HTTP/1.1 200 OK");
}

// An empty original must not leave "()" behind. The second check ties both forms together: the
// text with an original is exactly the text without one, plus a space and the parentheses.
TEST(ErrorText, WithoutAnOriginalOnlyTheSentenceIsGiven) {
    const std::string alone = explainCurlError(CURLE_OPERATION_TIMEDOUT, "");
    EXPECT_THAT(alone, StartsWith("Strežnik se ni odzval"));
    EXPECT_EQ(explainCurlError(CURLE_OPERATION_TIMEDOUT, "Timeout was reached"), alone + " (Timeout was reached)");
}

// The store's messages come from real SQLite situations through sqliteMessage.
struct SqliteSituation {
    // Names the situation in the failure message.
    const char* what;
    // Leaves the returned connection with the error; other connections it needs go to keep.
    std::function<sqlite3*(const fs::path& dir, std::vector<sqlite3*>& keep)> fail;
    // original is compared word for word with what the linked SQLite really reports, so a library
    // that words an error differently fails here.
    std::string sentenceStart, original;
};

// The result code is dropped because a failed open normally still yields a connection, which holds
// the error and must be closed like any other; it is null only when SQLite cannot allocate it.
// Without SQLITE_OPEN_CREATE in flags the file must already exist.
sqlite3* openFile(const fs::path& file, int flags) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    return db;
}

// Each situation provokes a genuine error and hands back the connection that met it, so the code
// and the words both come from SQLite rather than from a table.
TEST(ErrorText, TheStoreExplainsWhatSqliteReports) {
    const std::vector<SqliteSituation> situations{
        {"a file that is no database",
         [](const fs::path& dir, std::vector<sqlite3*>&) {
             // The temporary stream closes at the end of this statement, so the bytes are in the
             // file before SQLite opens it.
             std::ofstream(dir / "ZOBREST.dat", std::ios::binary) << std::string(4096, 'x');
             sqlite3* db = openFile(dir / "ZOBREST.dat", SQLITE_OPEN_READWRITE);
             // Opening does not read the header, so the open above succeeds; this first query
             // reads it and meets the error.
             sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
             return db;
         },
         "Datoteka ni tabela baze", "file is not a database"},
        {"a file opened for reading only",
         [](const fs::path& dir, std::vector<sqlite3*>&) {
             // The table is made through a writable connection first. Without it the INSERT below
             // would fail for want of t, not because the connection is read-only.
             sqlite3* w = openFile(dir / "TOM.dat", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
             sqlite3_exec(w, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
             sqlite3_close(w);
             sqlite3* db = openFile(dir / "TOM.dat", SQLITE_OPEN_READONLY);
             sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
             return db;
         },
         "V bazo ni mogoče pisati", "attempt to write a readonly database"},
        {"a directory that is not there",
         [](const fs::path& dir, std::vector<sqlite3*>&) { return openFile(dir / "ni-je" / "Config.dat", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); },
         "Datoteke baze ni mogoče odpreti", "unable to open database file"},
        {"a file another connection is writing",
         [](const fs::path& dir, std::vector<sqlite3*>& keep) {
             sqlite3* holder = openFile(dir / "ROBREST.dat", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
             keep.push_back(holder);  // holds its write lock while the other connection reads
             // CREATE TABLE commits on its own before the exclusive transaction begins. That
             // transaction is left open on purpose, as ending it would release the lock.
             sqlite3_exec(holder, "CREATE TABLE t(x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
             sqlite3* db = openFile(dir / "ROBREST.dat", SQLITE_OPEN_READWRITE);
             // No busy timeout is set on this connection, so the read fails at once instead of
             // waiting for the holder.
             sqlite3_exec(db, "SELECT * FROM t", nullptr, nullptr, nullptr);
             return db;
         },
         "Baza je zaklenjena", "database is locked"},
    };
    for (const auto& s : situations) {
        // A new folder for each situation, so no file or lock of one can affect the next.
        test::TempDir dir;
        std::vector<sqlite3*> keep;
        sqlite3* db = s.fail(dir.path(), keep);
        ASSERT_NE(db, nullptr) << s.what;
        // Read before closing, because the error belongs to the connection and is gone with it.
        const std::string message = store::sqliteMessage(db);
        EXPECT_THAT(message, StartsWith(s.sentenceStart)) << s.what;
        EXPECT_THAT(message, EndsWith(". (" + s.original + ")")) << s.what;
        sqlite3_close(db);
        // Closed only now, since closing the holder rolls back its transaction and frees the lock
        // the situation depends on.
        for (sqlite3* k : keep) sqlite3_close(k);
    }
}

}  // namespace

// A table file replaced under an open connection (a restore on another workstation) is not a
// read-only folder: the text says what happened.
TEST(ErrorText, AFileReplacedUnderneathIsNotCalledReadOnly) {
    // Same original text as for plain SQLITE_READONLY, so only the extended code tells the two
    // apart: 1032 is 4 * 256 + 8, and reducing it to its low byte would give 8, the ordinary
    // read-only case.
    const std::string t = explainSqliteError(SQLITE_READONLY_DBMOVED, "attempt to write a readonly database");
    EXPECT_NE(t.find("zamenjala druga delovna postaja"), std::string::npos) << t;
    // The phrase is Slovenian, so the English "readonly" kept in the parentheses does not trip
    // this check.
    EXPECT_EQ(t.find("samo za branje"), std::string::npos) << t;
    EXPECT_NE(t.find("(attempt to write a readonly database)"), std::string::npos) << t;
}
