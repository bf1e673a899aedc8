// The online refresh against a real HTTPS server (and proxy) started by the tests.
#include "Peers.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "store/FileCopy.h"
#include "rates/RateExport.h"
#include "rates/RateRefresh.h"
#include "rates/RateTexts.h"
#include "rates/TableFileCheck.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace orv;
using namespace orv::rates;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// The second part is seconds since midnight: 10 * 3600 + 11 * 60 + 12 = 36672, which is 10:11:12.
// The success test expects this moment both in the Osvezeno field and in the label text, so
// changing it means changing the label there too.
const DateTime kNow{Date::fromYmd(2026, 12, 17), 10 * 3600 + 11 * 60 + 12};

// Each test gets its own temporary root with a working directory, a shared directory and a
// directory the server offers. refresh() runs one refresh on them with its own connections and
// returns what the user would have seen; the helpers then judge the files on disk through new
// connections. The parameterized suites below derive from this class to reuse the same
// installation.
class Refresh : public ::testing::Test {
protected:
    // The order matters: the installation is provisioned first, the server's files are built
    // beside it, and the baselines are taken last. A test that changes the shared directory
    // afterwards must take before_ again, or expectNothingReplaced will blame the refresh for the
    // test's own change.
    void SetUp() override {
        const fs::path data = fs::path(OBRESTI_SOURCE_DATA);
        records::provisionInstallation(work(), shared(), data);
        // What the server offers: the shipped rates and one new row in each table.
        fs::create_directories(root / "csv");
        // The rates are copied before rows are added, so the shipped CSV files in the source tree
        // stay as they are.
        for (const char* t : {"ZOBREST", "TOM", "ROBREST"}) fs::copy_file(data / "rates" / (std::string(t) + ".csv"), root / "csv" / (std::string(t) + ".csv"));
        // One row per table is enough to tell old from new: the success test expects the counts of
        // ZOBREST and TOM to rise by exactly one.
        append(root / "csv" / "ZOBREST.csv", "2027-01-01;2027-06-30;10.5\n");
        append(root / "csv" / "TOM.csv", "2026-12-01;2026-12-31;0.3;3.6\n");
        // ROBREST is expected to hold exactly one row after the refresh, namely this one. If the
        // shipped CSV ever gains rows, that expected count has to follow.
        append(root / "csv" / "ROBREST.csv", "1992-03-28;1992-03-31;20.1\n");
        exportRateTablesFromCsv(root / "csv", server());
        test::writeBytes(server() / "OrvenaNovice.txt", "[Novice]\nNaslov=Nove obrestne mere\n");
        test::writeBytes(server() / "Verzija.txt", "[Verzija]\nDatum=2026-12-16\n");
        before_ = snapshot();
        oldOsvezeno_ = osvezeno();
    }

    // Rewrites the whole file with the line at its end. When the last line has no newline, one is
    // put in first; otherwise the new row would run into the last one, "a;b" and "c;d" becoming
    // "a;bc;d". The caller supplies the newline that ends the new line.
    static void append(const fs::path& p, const std::string& line) {
        std::string s = test::readBytes(p);
        if (!s.empty() && s.back() != '\n') s += '\n';
        test::writeBytes(p, s + line);
    }
    fs::path work() const { return root / "Delovna"; }
    fs::path shared() const { return root / "Skupna"; }
    fs::path server() const { return root / "streznik"; }

    // Every file of the shared directory (not the download directory) with its bytes.
    std::map<std::string, std::string> snapshot() const { return test::folderBytes(shared()); }
    // Reads through a connection of its own, so it sees what was stored and not what a
    // ConfigRecord still holds in memory. at() throws if Config has no row, which fails the test
    // instead of comparing a missing value.
    std::optional<DateTime> osvezeno() const {
        auto db = store::Database::open(work(), store::DatabaseKind::Working);
        return db->query("SELECT \"Osvezeno\" FROM \"Config\".\"Config\"").rows.at(0).at(0).asDateTime();
    }
    // Opens the shared database anew for each count. A connection that was open before the refresh
    // can go on seeing the old rows, as the peer process shows, so reusing one here could hide the
    // replacement. The table's name serves as the schema name as well.
    long long rows(const std::string& table) const {
        auto db = store::Database::open(shared(), store::DatabaseKind::Shared);
        return db->scalarInt("SELECT count(*) FROM \"" + table + "\".\"" + table + "\"");
    }

    // The outcome of one refresh. The recorder lives in here because RateRefresh writes to it
    // while running and the tests read it after the connections are closed.
    struct Run {
        bool ok = false;
        test::RecordingMessages messages;
        std::vector<std::string> labels;
        bool tablesOpenAfter = false;
    };
    // Sets up what the refresh needs, runs it once and collects the result. An empty caFile means
    // that no test authority is configured. With no proxy host given, the stored proxy settings
    // are left alone; the unreadable password test relies on this, since it writes those fields
    // itself beforehand.
    Run refresh(const std::string& baseUrl, fs::path caFile, int timeoutMs = DefaultReadTimeoutMs, ProxySettings proxy = {}) {
        Run r;
        auto sharedDb = store::Database::open(shared(), store::DatabaseKind::Shared);
        auto workDb = store::Database::open(work(), store::DatabaseKind::Working);
        // The same key path as in the unreadable password test, so what that test does to the key
        // file decides whether this vault can read the stored password.
        PasswordVault vault(root / "kljuc" / "geslo.kljuc");
        ConfigRecord config(*workDb, vault);
        if (!proxy.host.empty()) {
            config.dataSet().edit();
            config.dataSet().setField("Proxy", proxy.host);
            config.dataSet().setField("Port", proxy.port);
            config.dataSet().setField("User", proxy.user);
            config.dataSet().setField("Pass", proxy.password);
            config.dataSet().setField("BAuth", proxy.basicAuth);
            config.dataSet().post();
        }
        FixedClock clock(kNow);
        RateRefresh refresh(*sharedDb, config, clock, r.messages, {baseUrl, std::move(caFile), timeoutMs});
        // Checked after the run for failures as well as successes: stopFollowing has to be called
        // even when the refresh ends before any transfer, as it does when the download directory
        // cannot be made.
        bool closedDuring = false;
        refresh.stopFollowing = [&] { closedDuring = true; };
        refresh.refreshed = [&](const std::string& label) { r.labels.push_back(label); };
        r.ok = refresh.run();
        EXPECT_TRUE(closedDuring);
        r.tablesOpenAfter = true;
        // Asks the connection the refresh itself worked on, not a new one, because the point is
        // that it was left usable. A count is never negative, so the comparison only serves to
        // make the query run; a table that cannot be read shows up as an exception.
        for (const auto& t : RateTables()) r.tablesOpenAfter = r.tablesOpenAfter && sharedDb->tableExists(t) && sharedDb->scalarInt("SELECT count(*) FROM \"" + t + "\".\"" + t + "\"") >= 0;
        return r;
    }

    // A refresh cleans up after itself whatever its outcome: nothing downloaded stays.
    void expectNoDownloadsLeft() const {
        std::string left;
        // With an error code the iterator does not throw when the directory is absent, which is
        // the normal case here; it is simply empty. A plain file named temp also passes, because
        // the check below asks for a directory, and one test puts such a file there on purpose.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(shared() / "temp", ec)) left += " " + e.path().filename().string();
        EXPECT_FALSE(fs::is_directory(shared() / "temp")) << "the download directory was left behind with" << left;
    }

    // The common check for every refused refresh: the shared files are the same byte for byte, the
    // time of the last refresh has not moved, no label was announced and the rate tables can still
    // be read. The wording of the message is left to each test.
    void expectNothingReplaced(const Run& r) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(snapshot(), before_) << "a shared file was changed";
        expectNoDownloadsLeft();
        EXPECT_EQ(osvezeno(), oldOsvezeno_);
        EXPECT_TRUE(r.labels.empty());
        EXPECT_TRUE(r.tablesOpenAfter);
    }

    test::TempDir root;
    // The baselines SetUp takes before any refresh: the shared files with their bytes, and the
    // stored time of the last refresh, which may be empty.
    std::map<std::string, std::string> before_;
    std::optional<DateTime> oldOsvezeno_;
};

TEST_F(Refresh, ReplacesTheTablesWhileAnotherProcessHasThemOpen) {
    const long long oldZom = rows("ZOBREST"), oldTom = rows("TOM");
    // The peer is a separate process, so its open files are independent of this one's. Its "ready"
    // line is read before the refresh starts; without that wait the tables might be replaced
    // before the peer had opened them, and the test would prove nothing.
    test::Process peer({RATES_PEER, "hold", shared().string(), (root / "sprozilec").string()});
    ASSERT_EQ(peer.readLine(), "ready " + std::to_string(oldZom) + " " + std::to_string(oldTom));

    test::HttpsServer srv(server());
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem");
    ASSERT_TRUE(r.ok) << r.messages.last();
    // A successful refresh shows no message at all; the user learns of it from the label alone.
    EXPECT_TRUE(r.messages.shown.empty()) << r.messages.last();
    EXPECT_TRUE(r.tablesOpenAfter);
    EXPECT_EQ(rows("ZOBREST"), oldZom + 1);
    EXPECT_EQ(rows("TOM"), oldTom + 1);
    EXPECT_EQ(rows("ROBREST"), 1);
    EXPECT_EQ(osvezeno(), kNow);
    EXPECT_EQ(r.labels, std::vector<std::string>{"Zadnjič osveženo: 17.12.2026 10:11:12"});
    EXPECT_EQ(test::readBytes(shared() / "Verzija.txt"), test::readBytes(server() / "Verzija.txt"));
    EXPECT_EQ(test::readBytes(shared() / "OrvenaNovice.txt"), test::readBytes(server() / "OrvenaNovice.txt"));
    // One file per table, under the name it already had; no temporary file left behind.
    std::map<std::string, int> perTable;
    // Names are counted in upper case because a case-sensitive file system would keep Zobrest.dat
    // beside ZOBREST.DAT. Such a leftover pair gives a count of 2 here, though each name on its
    // own looks right.
    for (const auto& [name, bytes] : snapshot()) perTable[toUpperAscii(name)]++;
    for (const char* f : {"ZOBREST.DAT", "TOM.DAT", "ROBREST.DAT"}) EXPECT_EQ(perTable[f], 1) << f;
    for (const auto& [name, bytes] : snapshot()) EXPECT_EQ(name.find(".nova-"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(shared() / store::PendingInstallFileName));
    expectNoDownloadsLeft();

    const auto requests = srv.lines();
    // The files must be asked for once each and in the order of RateFiles(). Other tests build on
    // that order: Robrest.dat is the first file to fail on a bad certificate, and Zobrest.dat is
    // the third.
    ASSERT_EQ(requests.size(), RateFiles().size());
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_THAT(requests[i], StartsWith("GET /Downloads/UpdateObresti/Data/" + RateFiles()[i] + " 200 "));
        EXPECT_THAT(requests[i], HasSubstr(std::string("ua=") + UserAgent + " accept=" + AcceptHeader));
    }

    // The other workstation keeps working on what it had open, and sees the new rows after reopening.
    test::writeBytes(root / "sprozilec", "");
    EXPECT_EQ(peer.readLine(), "still " + std::to_string(oldZom) + " " + std::to_string(oldTom));
    EXPECT_EQ(peer.readLine(), "wrote");
    EXPECT_EQ(peer.readLine(), "after " + std::to_string(oldZom + 1) + " " + std::to_string(oldTom + 1));
    EXPECT_EQ(peer.wait(), 0);
}

// By the time the third file is missed, two have arrived in full. Neither may be installed,
// because a refresh takes over all the files or none.
TEST_F(Refresh, AMissingThirdFileStopsTheRefreshAndReplacesNothing) {
    fs::remove(server() / "Zobrest.dat");
    test::HttpsServer srv(server());
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem");
    expectNothingReplaced(r);
    EXPECT_EQ(r.messages.lastKind(), "info");
    EXPECT_THAT(r.messages.last(), StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "Zobrest.dat : Datoteke na strežniku ni."));
    EXPECT_THAT(r.messages.last(), ::testing::EndsWith("(HTTP/1.1 404 Not Found)"));
    EXPECT_EQ(srv.lines().size(), 3u) << "the files after the missing one are not fetched";
}

// One way for the connection to be untrusted: which certificate the server presents, and whether
// the refresh is given the test authority's file or an empty path.
struct CertCase {
    const char* name;
    const char* serverCert;
    bool trustTestCa;
};

class UntrustedCertificate : public Refresh, public ::testing::WithParamInterface<CertCase> {};

// The message names Robrest.dat because the first connection already fails. The explanation for
// the user comes first and curl's own text follows in parentheses.
TEST_P(UntrustedCertificate, IsRefusedAndNothingIsReplaced) {
    test::HttpsServer srv(server(), GetParam().serverCert);
    const Run r = refresh(srv.baseUrl(), GetParam().trustTestCa ? test::testCa() / "ca.pem" : fs::path());
    expectNothingReplaced(r);
    EXPECT_THAT(r.messages.last(), StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "Robrest.dat : "
                                              "Strežnikovemu potrdilu (certifikatu) ni mogoče zaupati"));
    EXPECT_THAT(r.messages.last(), HasSubstr(". (SSL certificate problem: "));
    EXPECT_THAT(r.messages.last(), ::testing::EndsWith(")"));
    // The server may log lines other than requests, so only those that begin with GET count
    // against the refresh.
    for (const auto& line : srv.lines()) EXPECT_EQ(line.rfind("GET", 0), std::string::npos) << "no request may pass an untrusted connection: " << line;
}

// The two cases fail from opposite sides. In the first the refresh trusts the test authority but
// the server's certificate does not come from it; in the second the certificate is the usual one
// but the refresh has not been told of its authority.
INSTANTIATE_TEST_SUITE_P(Certificates, UntrustedCertificate,
                         ::testing::Values(CertCase{"SignedByAnUnknownAuthority", "rogue-server", true},
                                           CertCase{"TestAuthorityNotConfigured", "server", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Damaged or wrong table files the server might deliver as Zobrest.dat.
struct CorruptCase {
    const char* name;
    // Gets the good Zobrest.dat that SetUp exported and either damages it in place or puts another
    // file there. scratch is a directory in which a case can build a table of its own.
    std::function<void(const fs::path& file, const fs::path& scratch)> make;
};

// Builds a real ZOBREST table file with the given rows and moves it to file. Each row needs three
// values in the order ODDAT, DODAT, STOPNJA; they are read by index with no check. The inner block
// closes the database before the move, so that the file is complete and no longer open. Both paths
// must lie on one file system, because rename does not copy.
void writeZobrestWith(const fs::path& file, const fs::path& scratch, const std::vector<std::vector<store::Value>>& rows) {
    fs::create_directories(scratch);
    {
        auto db = store::Database::open(scratch, store::DatabaseKind::Shared);
        db->createTable("ZOBREST");
        for (const auto& r : rows) db->insert("ZOBREST", {{"ODDAT", r[0]}, {"DODAT", r[1]}, {"STOPNJA", r[2]}});
    }
    fs::rename(store::findTableFile(scratch, "ZOBREST"), file);
}

class CorruptTable : public Refresh, public ::testing::WithParamInterface<CorruptCase> {};

// The damage is done before the server starts, and the transfer itself succeeds. The refusal
// therefore has to come from checking the downloaded file, and the message must name the file's
// address and the table and say that the tables were not replaced.
TEST_P(CorruptTable, IsRefusedBeforeAnyTableIsReplaced) {
    GetParam().make(server() / "Zobrest.dat", root / "izdelava");
    test::HttpsServer srv(server());
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem");
    expectNothingReplaced(r);
    EXPECT_THAT(r.messages.last(), StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "Zobrest.dat : "));
    EXPECT_THAT(r.messages.last(), HasSubstr("ZOBREST"));
    EXPECT_THAT(r.messages.last(), HasSubstr("niso bile zamenjane"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptTable,
    ::testing::Values(
        CorruptCase{"NotATableFile", [](const fs::path& f, const fs::path&) { test::writeBytes(f, std::string(5000, 'x')); }},
        CorruptCase{"TruncatedInTransfer",
                    [](const fs::path& f, const fs::path&) {
                        // Half the file still begins as a table file should, so looking at its
                        // beginning alone would not reveal that the rest is missing.
                        const std::string whole = test::readBytes(f);
                        test::writeBytes(f, whole.substr(0, whole.size() / 2));
                    }},
        CorruptCase{"PagesOverwritten",
                    [](const fs::path& f, const fs::path&) {
                        std::string bytes = test::readBytes(f);
                        // The first 4096 bytes stay intact and then every seventh byte changes:
                        // 4096, 4103, 4110 and so on. XOR with a value other than zero always
                        // alters the byte. The length and the beginning are still right, so only a
                        // check that reads further into the file can notice. A file of 4096 bytes
                        // or less would come out unchanged.
                        for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
                        test::writeBytes(f, bytes);
                    }},
        CorruptCase{"AnotherTableInside",
                    [](const fs::path& f, const fs::path& scratch) {
                        fs::create_directories(scratch);
                        {
                            // The result is an undamaged table file, only for TOM instead of
                            // ZOBREST, so it must be refused for what it contains. The block
                            // closes the database before the file is moved.
                            auto db = store::Database::open(scratch, store::DatabaseKind::Shared);
                            db->createTable("TOM");
                        }
                        fs::remove(f);
                        fs::rename(store::findTableFile(scratch, "TOM"), f);
                    }},
        CorruptCase{"RepeatedStartDay",
                    [](const fs::path& f, const fs::path& scratch) {
                        fs::remove(f);
                        // The file is sound and has the right table, but two rows start on
                        // 2027-01-01, one with 10.5 and one with 11.0, which leaves the rate from
                        // that day undecided. The check must look at the rows as well as the
                        // structure.
                        writeZobrestWith(f, scratch,
                                         {{Date::fromYmd(2027, 1, 1), Date::fromYmd(2027, 6, 30), 10.5},
                                          {Date::fromYmd(2027, 1, 1), Date::fromYmd(2027, 7, 31), 11.0}});
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

// The server's third argument names the file whose transfer stalls. The short timeout of 1500 ms
// keeps the test quick and has to appear in the message, which shows that the configured value was
// used. Robrest.dat, fetched first, has already arrived by then and must still not be installed.
TEST_F(Refresh, AStalledTransferEndsAfterTheReadTimeout) {
    test::HttpsServer srv(server(), "server", "Verzija.txt");
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem", 1500);
    expectNothingReplaced(r);
    EXPECT_THAT(r.messages.last(), StartsWith("Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() + "Verzija.txt : "));
    EXPECT_THAT(r.messages.last(), HasSubstr("1500 ms"));
}

// Whether the server announces the length matters because an announced size can be refused from
// the header, while without one the limit can only be noticed as the bytes come in.
struct SizeCase {
    const char* name;
    bool serverSendsLength;
};

class OversizedFile : public Refresh, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OversizedFile, IsRefusedAndLeavesNothingBehind) {
    {
        std::ofstream big(server() / "Zobrest.dat", std::ios::binary | std::ios::trunc);
        const std::string block(1 << 20, 'z');
        // The <= gives one block more than fit into the limit, so the file is too large whether or
        // not the limit is a multiple of 1 MiB. A limit of 20 such blocks gives i = 0 to 20, that
        // is 21 blocks. The stream is closed by the end of the block, before the server offers the
        // file.
        for (std::int64_t i = 0; i <= MaxDownloadBytes / (1 << 20); ++i) big << block;
    }
    test::HttpsServer srv(server(), "server", {}, GetParam().serverSendsLength);
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem");
    expectNothingReplaced(r);
    EXPECT_EQ(r.messages.last(), "Napaka pri osveževanju obrestnih mer: " + srv.baseUrl() +
                                     "Zobrest.dat : Datoteka Zobrest.dat je prevelika (dovoljeno je največ 20 MB), zato prenos ni bil "
                                     "izveden. Preverite naslov strežnika (DownloadBaseUrl v obresti.ini).");
    const auto requests = srv.lines();
    // Looks up the logged answer to make sure the case tested what it claims: the log has
    // "length=-" when no length was sent. Without this, a server that always sent the length would
    // let both cases pass by the same route.
    const auto zobrest = std::find_if(requests.begin(), requests.end(), [](const std::string& l) { return l.find("Zobrest.dat 200") != std::string::npos; });
    ASSERT_NE(zobrest, requests.end());
    EXPECT_EQ(zobrest->find("length=-") == std::string::npos, GetParam().serverSendsLength) << *zobrest;
}

INSTANTIATE_TEST_SUITE_P(Servers, OversizedFile,
                         ::testing::Values(SizeCase{"AnnouncedByContentLength", true}, SizeCase{"SentWithoutLength", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The stored proxy password can no longer be read: the user is told to type it again, rather
// than the proxy being asked with no password and refusing for a reason that hides this one.
struct UnreadablePasswordCase {
    const char* name;
    // Returns the text to store as the password, encrypted in such a way that the vault ours
    // cannot read it back.
    std::function<std::string(const fs::path& root, const PasswordVault& ours)> stored;
};

class UnreadablePassword : public Refresh, public ::testing::WithParamInterface<UnreadablePasswordCase> {};

// The failure must come before any connection, so both the proxy's log and the server's log have
// to be empty. The test server and proxy themselves work, which leaves the password as the only
// reason to stop.
TEST_P(UnreadablePassword, IsReportedAndNothingIsFetched) {
    test::HttpsServer srv(server());
    test::HttpProxy proxy("ana", "skrivno");
    const PasswordVault ours(root / "kljuc" / "geslo.kljuc");  // the key the refresh below reads with
    {
        const std::string stored = GetParam().stored(root.path(), ours);
        // Guards the setup: the text must be recognized as encrypted, so that the refresh fails on
        // decrypting it and not on something else.
        ASSERT_TRUE(PasswordVault::isProtected(stored));
        auto workDb = store::Database::open(work(), store::DatabaseKind::Working);
        // Written with SQL so that the prepared text goes into Pass exactly as it is. The block
        // closes this connection before refresh() opens its own.
        workDb->exec("UPDATE \"Config\".\"Config\" SET \"Proxy\" = '127.0.0.1', \"Port\" = :port, \"User\" = 'ana', \"BAuth\" = 1, \"Pass\" = :pass",
                     {{"port", store::Value(proxy.port())}, {"pass", store::Value(stored)}});
    }
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem");
    expectNothingReplaced(r);
    EXPECT_EQ(r.messages.last(), "Napaka pri osveževanju obrestnih mer: Shranjenega gesla ni mogoče prebrati; vnesite ga znova.");
    EXPECT_TRUE(proxy.lines().empty()) << "the proxy was asked";
    EXPECT_TRUE(srv.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UnreadablePassword,
    ::testing::Values(UnreadablePasswordCase{"EncryptedWithAnotherUsersKey",
                                             [](const fs::path& root, const PasswordVault& ours) {
                                                 // The result is not needed; the call is made so that
                                                 // the key file exists. Without it this case would
                                                 // amount to the lost key file below, and a password
                                                 // that was encrypted with a different key would go
                                                 // untested.
                                                 ours.protect("x");  // this user has a key of their own too
                                                 return PasswordVault(root / "drugi" / "geslo.kljuc").protect("skrivno");
                                             }},
                      UnreadablePasswordCase{"KeyFileLost",
                                             [](const fs::path&, const PasswordVault& ours) {
                                                 // The password has to be encrypted before the key
                                                 // file is removed. The stored text then outlives its
                                                 // key, and a key made later could not read it.
                                                 const std::string stored = ours.protect("skrivno");
                                                 fs::remove(ours.keyFile());
                                                 return stored;
                                             }}),
    [](const auto& p) { return std::string(p.param.name); });

// The counterpart to the unreadable password: here it is stored through the settings, read back by
// the refresh and must reach the proxy as typed. It shows that the check above does not turn good
// passwords away.
TEST_F(Refresh, AReadablePasswordStillReachesTheProxy) {
    test::HttpsServer srv(server());
    test::HttpProxy proxy("ana", "skrivno");
    const Run r = refresh(srv.baseUrl(), test::testCa() / "ca.pem", DefaultReadTimeoutMs, {"127.0.0.1", proxy.port(), "ana", "skrivno", true});
    EXPECT_TRUE(r.ok) << r.messages.last();
    const auto seen = proxy.lines();
    ASSERT_FALSE(seen.empty());
    EXPECT_THAT(seen.front(), HasSubstr(" auth=ana:skrivno "));
}

TEST_F(Refresh, ADownloadDirectoryThatCannotBeMadeStopsBeforeAnyTransfer) {
    // A plain file under the name of the download directory keeps the directory from being
    // created, whatever rights the user running the tests has.
    test::writeBytes(shared() / "temp", "a file where the directory should be");
    // The baseline is taken again because the line above has just changed the shared directory.
    before_ = snapshot();
    // No server is started for this address. If a transfer were tried after all, the message would
    // speak of the connection and have the kind "info" instead of "error".
    const Run r = refresh("https://127.0.0.1:9/Downloads/UpdateObresti/Data/", {});
    expectNothingReplaced(r);
    EXPECT_EQ(r.messages.lastKind(), "error");
    EXPECT_EQ(r.messages.last(), "Ne morem ustvariti " + (shared() / "temp").string() + "/");
}

// ---------------------------------------------------------------- proxy rules

TEST(ProxyRules, ResolveAsTheSettingsSay) {
    struct Row {
        const char* what;
        ProxySettings in;
        EffectiveProxy out;
    };
    // The empty {} as expected result is the default EffectiveProxy, a direct connection. The rows
    // show the chain of conditions: without a host nothing else counts, without a user the
    // password and the basic flag are dropped, and an empty password becomes no value at all. A
    // missing port becomes 80.
    const std::vector<Row> rows{
        {"no host: direct, everything else ignored", {"", 3128, "ana", "skrivno", true}, {}},
        {"blank host counts as none", {"   ", 3128, "ana", "", false}, {}},
        {"empty port is 80", {"proxy.local", std::nullopt, "", "", false}, {false, "proxy.local", 80, std::nullopt, std::nullopt, false}},
        {"port as given", {"proxy.local", 3128, "", "", false}, {false, "proxy.local", 3128, std::nullopt, std::nullopt, false}},
        {"user without password", {"proxy.local", 3128, "ana", "", true}, {false, "proxy.local", 3128, "ana", std::nullopt, true}},
        {"no user: neither password nor basic", {"proxy.local", 3128, "", "skrivno", true}, {false, "proxy.local", 3128, std::nullopt, std::nullopt, false}},
        {"user and password without the flag", {"proxy.local", 8080, "ana", "skrivno", false}, {false, "proxy.local", 8080, "ana", "skrivno", false}},
    };
    for (const auto& row : rows) EXPECT_EQ(resolveProxy(row.in), row.out) << row.what;
}

// Keeps what the proxy demands apart from what the settings say, so that a case can have the right
// password in the settings and still be refused because the rules hold it back.
struct ProxyCase {
    const char* name;
    std::string proxyUser, proxyPassword;  // what the proxy demands
    std::string user, password;            // the settings
    bool basicAuth;
    bool succeeds;
    std::string credentialsSeen;  // by the proxy: "user:password" or "-"
    // Read only for cases that fail, so the successful ones can leave it out.
    std::string failureSays = {};  // the start of the explanation of a refusal
};

class ThroughProxy : public ::testing::TestWithParam<ProxyCase> {};

// Calls DownloadFiles directly, with no database or stored settings, so the result depends only on
// the request. The proxy's own log is the evidence for what was sent.
TEST_P(ThroughProxy, SendsCredentialsOnlyAsTheRulesAllow) {
    const ProxyCase& c = GetParam();
    test::TempDir dir;
    fs::create_directories(dir / "srv");
    fs::create_directories(dir / "dl");
    test::writeBytes(dir / "srv" / "Verzija.txt", "[Verzija]\n");
    test::HttpsServer srv(dir / "srv");
    test::HttpProxy proxy(c.proxyUser, c.proxyPassword);
    DownloadRequest req{srv.baseUrl(), dir / "dl", {"Verzija.txt"}, {"127.0.0.1", proxy.port(), c.user, c.password, c.basicAuth},
                        test::testCa() / "ca.pem", 5000, "x", MaxDownloadBytes, {}};
    const DownloadResult got = DownloadFiles(req);
    EXPECT_EQ(got.ok(), c.succeeds) << got.status;
    const auto seen = proxy.lines();
    ASSERT_FALSE(seen.empty());
    // The spaces on both sides make the match exact: "auth=ana: " is not found in a line with
    // "auth=ana:skrivno ". Each logged request is checked, so credentials may not slip out on a
    // second try either.
    for (const auto& line : seen) EXPECT_THAT(line, HasSubstr(" auth=" + c.credentialsSeen + " "));
    if (c.succeeds) EXPECT_EQ(test::readBytes(dir / "dl" / "Verzija.txt"), "[Verzija]\n");
    else {
        EXPECT_THAT(got.status, StartsWith(srv.baseUrl() + "Verzija.txt : " + c.failureSays));
        EXPECT_THAT(got.status, ::testing::EndsWith("407)"));  // curl's own text last, in parentheses
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ThroughProxy,
    ::testing::Values(ProxyCase{"BasicWithUserAndPassword", "ana", "skrivno", "ana", "skrivno", true, true, "ana:skrivno"},
                      ProxyCase{"UserWithoutPassword", "ana", "", "ana", "", true, true, "ana:"},
                      ProxyCase{"NoBasicWithoutTheFlag", "ana", "skrivno", "ana", "skrivno", false, false, "-",
                                "Proxy strežnik ni sprejel prijave. Preverite uporabniško ime, geslo in izbiro BasicAuthentication"},
                      ProxyCase{"NoCredentialsWithoutAUser", "ana", "skrivno", "", "skrivno", true, false, "-",
                                "Proxy strežnik ni sprejel prijave."},
                      ProxyCase{"OpenProxyWithoutUser", "", "", "", "", false, true, "-"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProxyRulesDirect, NoHostGoesDirectEvenWhenTheEnvironmentNamesAProxy) {
    test::TempDir dir;
    fs::create_directories(dir / "srv");
    fs::create_directories(dir / "dl");
    test::writeBytes(dir / "srv" / "Verzija.txt", "[Verzija]\n");
    test::HttpsServer srv(dir / "srv");
    test::HttpProxy proxy("", "");
    const std::string viaProxy = "http://127.0.0.1:" + std::to_string(proxy.port());
    // curl reads these variables by itself when no proxy is set, so the download has to rule them
    // out explicitly. They apply to the whole process and are removed straight after the download,
    // before any check, so that later tests do not inherit them.
    for (const char* v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) setenv(v, viaProxy.c_str(), 1);
    // Only the host is empty; the port, user and password are filled in to show that they do not
    // count without it.
    DownloadRequest req{srv.baseUrl(), dir / "dl", {"Verzija.txt"}, {"", proxy.port(), "ana", "skrivno", true}, test::testCa() / "ca.pem", 5000, "x", MaxDownloadBytes, {}};
    const DownloadResult got = DownloadFiles(req);
    for (const char* v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    EXPECT_TRUE(got.ok()) << got.status;
    EXPECT_TRUE(proxy.lines().empty()) << "the proxy was used";
    EXPECT_EQ(srv.lines().size(), 1u);
}

TEST(DownloadFailures, ARefusedConnectionIsExplainedWithCurlsTextAfterIt) {
    test::TempDir dir;
    fs::create_directories(dir / "dl");
    // A real server is started just to obtain a free port, and the port is used after the server
    // has been destroyed. A fixed number might belong to some service on the machine running the
    // tests.
    int closedPort = 0;
    {
        test::TempDir srvRoot;
        test::HttpsServer srv(srvRoot.path());
        closedPort = srv.port();
    }  // the server is gone: nothing listens on its port any more
    DownloadRequest req{"https://127.0.0.1:" + std::to_string(closedPort) + "/", dir / "dl", {"Verzija.txt"}, {}, test::testCa() / "ca.pem", 5000, "x", MaxDownloadBytes, {}};
    const DownloadResult got = DownloadFiles(req);
    ASSERT_FALSE(got.ok());
    EXPECT_THAT(got.status, StartsWith(req.baseUrl + "Verzija.txt : Povezava s strežnikom ni uspela"));
    EXPECT_THAT(got.status, HasSubstr("(Failed to connect to 127.0.0.1 port " + std::to_string(closedPort)));
    EXPECT_THAT(got.status, ::testing::EndsWith(")"));
    EXPECT_FALSE(fs::exists(dir / "dl" / "Verzija.txt")) << "no empty file is left for a failed download";
}

// ---------------------------------------------------------------- start-up

TEST(StartupRates, StaleRatesRefreshOnlyWithAutoRefresh) {
    // The last day on which the rates are valid, that day included: on 2025-12-31 nothing happens
    // with either setting, and on 2026-01-01 the rates are stale. autoRefresh then decides between
    // refreshing and asking the user.
    const Date until = Date::fromYmd(2025, 12, 31);
    struct Row {
        Date today;
        bool autoRefresh;
        StartupRateAction expected;
    };
    const std::vector<Row> rows{{until, true, StartupRateAction::None},
                                {until, false, StartupRateAction::None},
                                {until.addDays(1), true, StartupRateAction::Refresh},
                                {until.addDays(1), false, StartupRateAction::AskManualRefresh}};
    for (const auto& r : rows) EXPECT_EQ(startupRateAction(r.today, until, r.autoRefresh), r.expected) << r.today.toString() << " " << r.autoRefresh;
}

TEST(StartupRates, RatesValidUntilIsTheEndOfTheLastTomRow) {
    test::TempDir dir;
    auto db = store::Database::open(dir.path(), store::DatabaseKind::Shared, true);
    db->insert("TOM", {{"TOM_OD", Date::fromYmd(2025, 12, 1)}, {"TOM_DO", Date::fromYmd(2025, 12, 31)}, {"TOM", 0.1}});
    // This row is inserted second and ends later, on 2026-03-31, but starts earlier. The expected
    // answer is 2025-12-31, so "last" means the latest TOM_OD, not the latest TOM_DO or the order
    // of insertion.
    db->insert("TOM", {{"TOM_OD", Date::fromYmd(2024, 1, 1)}, {"TOM_DO", Date::fromYmd(2026, 3, 31)}, {"TOM", 0.1}});
    EXPECT_EQ(readRatesValidUntil(*db), Date::fromYmd(2025, 12, 31));
}

// ---------------------------------------------------------------- export for an office's own server

TEST(ExportRates, TheCommandWritesTablesTheRefreshAccepts) {
    test::TempDir dir;
    records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_SOURCE_DATA);
    {
        // A row that the shipped rates do not have, so that finding it in the export proves the
        // tables came from the shared directory. The block closes the database before the command
        // runs in its own process.
        auto db = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared);
        db->insert("ZOBREST", {{"ODDAT", Date::fromYmd(2030, 1, 1)}, {"DODAT", Date::fromYmd(2030, 6, 30)}, {"STOPNJA", 9.25}});
    }
    test::Process cli({OBRESTI_CLI, "export-rates", "--out", (dir / "izvoz").string(), "--shared", (dir / "Skupna").string()});
    EXPECT_EQ(cli.wait(), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "izvoz")) names.push_back(e.path().filename().string());
    // The export holds the three tables and nothing else, under the names the refresh asks the
    // server for.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Robrest.dat", "TOM.dat", "Zobrest.dat"));
    // RateFiles() also names Verzija.txt, which the export does not write. The empty result
    // therefore shows too that the check raises no complaint about that name.
    EXPECT_TRUE(verifyRateTableFiles(dir / "izvoz", RateFiles()).empty());
    auto out = store::Database::open(dir / "izvoz", store::DatabaseKind::Shared);
    // 9.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(out->query("SELECT \"STOPNJA\" FROM \"ZOBREST\".\"ZOBREST\" WHERE \"ODDAT\" = '2030-01-01'").rows.at(0).at(0).asFloat(), 9.25);
}

}  // namespace
