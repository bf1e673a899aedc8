// The update check against the local HTTPS server of the tests: the version file and the
// updater with a good, a bad and no signature, a real working database for Config, and a
// dialog stand-in that answers the offer.
#include "Peers.h"
#include "TempDir.h"
#include "online/UpdateCheck.h"
#include "online/UpdaterSignature.h"
#include "online/VersionFile.h"
#include "rates/ConfigRecord.h"
#include "rates/RateRefresh.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace orv;
using namespace orv::online;
using orv::test::HttpsServer;
using orv::test::RecordingMessages;
using orv::test::TempDir;

namespace {

const DateTime kNow{Date::fromYmd(2026, 12, 16), 10 * 3600};
const std::int64_t kInstalled = dateTimeToPackedStamp(DateTime{Date::fromYmd(2025, 3, 1), 8 * 3600});
const std::string kUpdater = "posodobitev-4.8.bin";

struct Ed25519 {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ~Ed25519() { EVP_PKEY_free(key); }
    std::string publicBase64() const {
        unsigned char raw[32];
        size_t n = sizeof raw;
        EVP_PKEY_get_raw_public_key(key, raw, &n);
        unsigned char out[64] = {};
        const int len = EVP_EncodeBlock(out, raw, static_cast<int>(n));
        return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(len));
    }
    std::string sign(const std::string& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        unsigned char sig[64];
        size_t n = sizeof sig;
        EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MD_CTX_free(ctx);
        return std::string(reinterpret_cast<char*>(sig), n);
    }
};

// The dialog: records what it showed and answers the offer.
struct ScriptedDialog : UpdateUi {
    bool accept = true;
    std::vector<std::string> statuses;
    std::string offered;
    void showProgress(const std::string&, const std::string& status) override { statuses.push_back(status); }
    void setStatus(const std::string& status) override { statuses.push_back(status); }
    void hideProgress() override {}
    bool offer(const std::string&, const std::string& status, const std::function<bool()>& posodobi) override {
        offered = status;
        return accept && posodobi();
    }
};

std::string versionFile(std::int64_t stamp, const std::string& webLink, const std::string& debugLink = "https://127.0.0.1:1/razvoj.bin") {
    return "[ORVENA OBRESTI]\r\nfileage=" + std::to_string(stamp) + "\r\nWebDownloadLink=" + webLink + "\r\nDownloadLink=" + debugLink + "\r\n";
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "srv");
        fs::create_directories(root / "Skupna");
        work = store::Database::open(root / "Delovna", store::DatabaseKind::Working, true);
        records::insertDefaultConfig(*work, kNow);
        work->exec("UPDATE Config SET FileAge = " + std::to_string(kInstalled));
        vault = std::make_unique<rates::PasswordVault>(root / "kljuc" / "geslo.kljuc");
        config = std::make_unique<rates::ConfigRecord>(*work, *vault);
        updaterBytes = std::string(100000, 'x') + "program";
        test::writeBytes(root / "srv" / kUpdater, updaterBytes);
    }

    // Runs the whole check against a server of the files now in srv/.
    bool run(bool report = true, const std::string& publicKey = {}) {
        HttpsServer server(root / "srv");
        baseUrl = server.baseUrl();
        for (auto& [name, text] : pendingVersion) test::writeBytes(root / "srv" / name, subst(text));
        UpdateCheckSetup setup;
        setup.sharedDir = root / "Skupna";
        setup.updaterDir = updaterDir();
        setup.download.baseUrl = baseUrl;
        setup.download.caFile = test::testCa() / "ca.pem";
        setup.settings.updaterPublicKey = publicKey;
        UpdateCheck check(setup, *config, clock, messages, dialog);
        check.startProgram = [this](const fs::path& p) {
            started.push_back(p);
            return true;
        };
        check.endProgram = [this] { ended = true; };
        return check.CheckForUpdate(report);
    }
    void serveVersion(const std::string& text) { pendingVersion = {{VersionFileName, text}}; }
    std::string subst(std::string t) const {
        for (size_t at; (at = t.find("$BASE")) != std::string::npos;) t.replace(at, 5, baseUrl);
        return t;
    }
    fs::path updaterDir() const { return root / "domov" / ".cache" / "orvena-rudivud" / "posodobitev"; }
    std::int64_t storedFileAge() { return work->scalarInt("SELECT FileAge FROM Config"); }

    TempDir root;
    std::unique_ptr<store::Database> work;
    std::unique_ptr<rates::PasswordVault> vault;
    std::unique_ptr<rates::ConfigRecord> config;
    FixedClock clock{kNow};
    RecordingMessages messages;
    ScriptedDialog dialog;
    std::vector<std::pair<std::string, std::string>> pendingVersion;
    std::string baseUrl, updaterBytes;
    std::vector<fs::path> started;
    bool ended = false;
};

TEST_F(UpdateCheckTest, TheSameStampNeedsNoUpdateAndTheCheckIsStamped) {
    serveVersion(versionFile(kInstalled, "$BASE" + kUpdater));
    EXPECT_FALSE(run(true));
    EXPECT_EQ(messages.last(), "Posodobitev ni potrebna!");
    EXPECT_TRUE(dialog.offered.empty());
    EXPECT_TRUE(fs::exists(root / "Skupna" / "Verzija.txt"));
    EXPECT_EQ(work->query("SELECT Preverjeno FROM Config").rows.at(0).at(0).asDateTime(), kNow);
    EXPECT_EQ(dialog.statuses.front(), "Povezujem se na strežnik ...");
}

TEST_F(UpdateCheckTest, AFileWithoutTheSectionOffersNothingAndSaysNothingUnasked) {
    serveVersion("[DRUGI PROGRAM]\r\nFileAge=4000000000\r\n");
    EXPECT_FALSE(run(false));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(dialog.offered.empty());
}

TEST_F(UpdateCheckTest, AVersionFileTheServerDoesNotHaveIsReported) {
    EXPECT_FALSE(run(true));
    EXPECT_EQ(messages.last().rfind("Napaka pri preverjanju posodobitve : " + baseUrl + "Verzija.txt : ", 0), 0u) << messages.last();
    EXPECT_TRUE(work->query("SELECT Preverjeno FROM Config").rows.at(0).at(0).isNull());
}

TEST_F(UpdateCheckTest, AnUpdaterWithTheGoodSignatureIsStartedAndTheVersionStored) {
    Ed25519 key;
    test::writeBytes(root / "srv" / (kUpdater + ".sig"), key.sign(updaterBytes));
    serveVersion(versionFile(kInstalled + 1, "$BASE" + kUpdater));
    EXPECT_TRUE(run(true, key.publicBase64()));
    EXPECT_EQ(dialog.offered, "Na voljo je posodobitev: " + packedStampToDateTime(kInstalled + 1)->toString());
    ASSERT_EQ(started.size(), 1u);
    // Downloaded into the user's own folder, which no one else may enter, never into the share.
    EXPECT_EQ(started[0], updaterDir() / UpdaterFileName);
    EXPECT_EQ(test::readBytes(started[0]), updaterBytes);
    EXPECT_EQ(fs::status(updaterDir()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(root / "Skupna" / "temp"));
    EXPECT_TRUE(ended);
    EXPECT_EQ(storedFileAge(), kInstalled + 1);
    EXPECT_EQ(work->query("SELECT DatumVerzije FROM Config").rows.at(0).at(0).asDateTime(), packedStampToDateTime(kInstalled + 1));
}

TEST_F(UpdateCheckTest, AnUpdaterFolderOpenToOthersIsClosedBeforeTheDownload) {
    Ed25519 key;
    test::writeBytes(root / "srv" / (kUpdater + ".sig"), key.sign(updaterBytes));
    fs::create_directories(updaterDir());
    fs::permissions(updaterDir(), fs::perms::all);
    serveVersion(versionFile(kInstalled + 1, "$BASE" + kUpdater));
    EXPECT_TRUE(run(true, key.publicBase64()));
    EXPECT_EQ(fs::status(updaterDir()).permissions() & fs::perms::all, fs::perms::owner_all);
}

struct Refusal {
    const char* name;
    SignatureCheck expected;
};

class UpdaterRefused : public UpdateCheckTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdaterRefused, IsNotStartedTheUserIsToldWhyAndTheVersionIsOfferedAgain) {
    Ed25519 key, other;
    std::string publicKey = key.publicBase64();
    switch (GetParam().expected) {
        case SignatureCheck::Invalid: test::writeBytes(root / "srv" / (kUpdater + ".sig"), other.sign(updaterBytes)); break;
        case SignatureCheck::NoSignature: break;
        case SignatureCheck::NoKey:
            test::writeBytes(root / "srv" / (kUpdater + ".sig"), key.sign(updaterBytes));
            publicKey.clear();
            break;
        default: break;
    }
    serveVersion(versionFile(kInstalled + 1, "$BASE" + kUpdater));
    EXPECT_FALSE(run(true, publicKey));
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(ended);
    EXPECT_EQ(messages.last(), signatureRefusalText(GetParam().expected, updaterDir() / UpdaterFileName));
    EXPECT_EQ(storedFileAge(), kInstalled);
}

INSTANTIATE_TEST_SUITE_P(Signatures, UpdaterRefused,
                         ::testing::Values(Refusal{"bad", SignatureCheck::Invalid}, Refusal{"none", SignatureCheck::NoSignature},
                                           Refusal{"nokey", SignatureCheck::NoKey}),
                         [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(UpdateCheckTest, DecliningOrAnEmptyLinkChangesNothing) {
    serveVersion(versionFile(kInstalled + 1, "  "));
    EXPECT_FALSE(run(true, "x"));
    EXPECT_EQ(messages.last(), "Prazen Download url");
    dialog.accept = false;
    messages.shown.clear();
    EXPECT_FALSE(run(true, "x"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(storedFileAge(), kInstalled);
    EXPECT_TRUE(started.empty());
}

TEST(VersionFile, StampsLinksAndTheDebugLink) {
    TempDir dir;
    const fs::path p = dir / "Verzija.txt";
    struct Case {
        std::string text;
        std::int64_t installed;
        bool debug;
        std::int64_t stamp;
        std::string link;
    };
    const std::vector<Case> cases{
        {"[ORVENA OBRESTI]\nFileAge=1000\nWebDownloadLink=https://w/a.exe\nDownloadLink=https://d/b.exe\n", 1000, false, 0, ""},
        {"[ORVENA OBRESTI]\nFileAge=1001\nWebDownloadLink=https://w/a.exe\nDownloadLink=https://d/b.exe\n", 1000, false, 1001, "https://w/a.exe"},
        {"[orvena obresti]\nFILEAGE=1001\nwebdownloadlink=https://w/a.exe\ndownloadlink=https://d/b.exe\n", 1000, true, 1001, "https://d/b.exe"},
        {"[ORVENA OBRESTI]\nWebDownloadLink=https://w/a.exe\n", 0, false, 0, ""},
        {"[ORVENA OBRESTI]\nFileAge=12ab\n", 0, false, 0, ""},
        {"[ORVENA OBRESTI]\nFileAge=1001\n", 1000, true, 1001, ""},
    };
    for (const auto& c : cases) {
        test::writeBytes(p, c.text);
        const VersionOffer o = ReadVersionFile(p, c.installed, c.debug);
        EXPECT_EQ(o.stamp, c.stamp) << c.text;
        EXPECT_EQ(o.link, c.link) << c.text;
    }
    EXPECT_EQ(ReadVersionFile(dir / "ni.txt", 0, false).stamp, 0);
    const DateTime at{Date::fromYmd(2010, 3, 5), 14 * 3600 + 5 * 60 + 32};
    EXPECT_EQ(packedStampToDateTime(dateTimeToPackedStamp(at)), at);
    EXPECT_EQ(packedStampToDateTime(0), std::nullopt);
}

}  // namespace

namespace {

TEST(InstallationSettings, ObrestiIniIsReadWithInihCommentsAfterValuesAreNoPartOfThem) {
    TempDir dir;
    test::writeBytes(dir / "obresti.ini",
                     "; nastavitve namestitve\r\n"
                     "[Osvezevanje]\r\n"
                     "DownloadBaseUrl=https://obresti.pisarna.local/Downloads/UpdateObresti/Data   ; strežnik pisarne\r\n"
                     "CaFile=pisarna-ca.pem    ; le za strežnik z lastnim overiteljem\r\n"
                     "[posodabljanje]\r\n"
                     "updaterpublickey = MCowBQYDK2VwAyEA ; ključ\r\n");
    const rates::DownloadSettings s = rates::loadDownloadSettings(dir.path());
    EXPECT_EQ(s.baseUrl, "https://obresti.pisarna.local/Downloads/UpdateObresti/Data/");
    EXPECT_EQ(s.caFile, dir / "pisarna-ca.pem");
    EXPECT_EQ(loadUpdateSettings(dir.path()).updaterPublicKey, "MCowBQYDK2VwAyEA");
    EXPECT_EQ(loadUpdateSettings(dir / "ni").updaterPublicKey, "");
}

}  // namespace
