// The proxy password at rest: protected in the Config file, readable by its user only.
#include "Peers.h"
#include "rates/ConfigRecord.h"
#include "rates/PasswordVault.h"
#include "records/Installation.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orv;
using namespace orv::rates;
namespace fs = std::filesystem;

namespace {

// Each test gets a freshly provisioned installation and a key path of its own, so no key or
// password carries over.
class Password : public ::testing::Test {
protected:
    void SetUp() override { records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_SOURCE_DATA); }
    fs::path configFile() const { return store::findTableFile(dir / "Delovna", "Config"); }
    // Reads the column by plain SQL, past ConfigRecord and the vault, so the tests see what is
    // really stored. A missing row makes at() throw, which fails the test.
    std::string storedPass() const {
        auto db = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        return db->query("SELECT \"Pass\" FROM \"Config\".\"Config\"").rows.at(0).at(0).asText();
    }
    test::TempDir dir;
    // Has to stay below dir: members are initialised in the order of declaration, and this path is
    // built from dir.
    fs::path keyFile = dir / "uporabnik" / "config" / "Orvena Software" / "Rudivud" / "geslo.kljuc";
};

// The three letters outside ASCII take two bytes each in UTF-8, so a round trip that damages such
// bytes would show.
const std::string kSecret = "Zelo-Tajno-Geslo-čšž-42";

// The inner block ends the first connection before the file's bytes are searched and the record is
// opened anew.
TEST_F(Password, SavedThroughTheSettingsItIsAbsentInClearFromTheConfigFile) {
    PasswordVault vault(keyFile);
    {
        auto work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        ConfigRecord config(*work, vault);
        config.dataSet().edit();
        config.dataSet().setField("User", "ana");
        config.dataSet().setField("Pass", kSecret);
        ASSERT_TRUE(config.dataSet().post());
        EXPECT_EQ(config.proxy().password, kSecret);  // the record in use gives the password back
    }
    const std::string bytes = test::readBytes(configFile());
    EXPECT_EQ(bytes.find(kSecret), std::string::npos);
    // Looks for a piece too, in case part of the password were stored in clear.
    EXPECT_EQ(bytes.find("Zelo-Tajno"), std::string::npos);
    EXPECT_TRUE(PasswordVault::isProtected(storedPass()));

    auto work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
    // A new record on a new connection has nothing in memory from the save, so the password must
    // come from the file and the key.
    ConfigRecord again(*work, vault);
    EXPECT_EQ(again.password(), kSecret);
}

TEST_F(Password, TheKeyIsReadableByItsUserOnly) {
    PasswordVault vault(keyFile);
    // Using the vault once makes sure the key file is there before its mode is read.
    vault.protect("x");
    struct stat st{};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    // The mask 0777 drops the file type bits from st_mode; 0600 is reading and writing for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(keyFile.parent_path().c_str(), &st), 0);
    // Checks just the bits of group and others, leaving the owner's bits on the directory open.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(fs::file_size(keyFile), 32u);
    ::chmod(keyFile.c_str(), 0644);  // loosened by someone: tightened again on the next use
    vault.protect("y");
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Password, APlainValueIsStillUsedAndProtectedOnTheNextSave) {
    {
        auto work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
        // Writes the password in clear by SQL, past the vault, as a record saved without
        // protection would hold it.
        work->exec("UPDATE \"Config\".\"Config\" SET \"Pass\" = :p", {{"p", store::Value(kSecret)}});
    }
    PasswordVault vault(keyFile);
    auto work = store::Database::open(dir / "Delovna", store::DatabaseKind::Working);
    ConfigRecord config(*work, vault);
    EXPECT_EQ(config.proxy().password, kSecret);
    // The call has nothing to do with the password, yet saving the record must replace the clear
    // value.
    config.markRefreshed(DateTime{Date::fromYmd(2026, 1, 2), 3600});  // any save of the record
    EXPECT_TRUE(PasswordVault::isProtected(storedPass()));
    EXPECT_EQ(config.password(), kSecret);
    // Lets go of the connection before the raw file is read. The search covers the whole file, so
    // a clear copy left in unused space of the database would be found as well.
    work.reset();
    EXPECT_EQ(test::readBytes(configFile()).find(kSecret), std::string::npos);
}

TEST_F(Password, EachSaveUsesAFreshNonceAndTamperingIsDetected) {
    PasswordVault vault(keyFile);
    const std::string a = vault.protect(kSecret), b = vault.protect(kSecret);
    // Same password, same key, different results: equal stored values would give away equal
    // passwords.
    EXPECT_NE(a, b);
    EXPECT_EQ(vault.reveal(a), kSecret);
    std::string tampered = a;
    // Picks 'B' when the character is already 'A', so the text is certain to differ from the
    // original.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(vault.reveal(tampered), std::nullopt);
    PasswordVault otherUser(dir / "drugi" / "geslo.kljuc");
    // A vault with another key file gets nullopt, the same answer as for a changed text, and not a
    // garbled password.
    EXPECT_EQ(otherUser.reveal(a), std::nullopt);
    // An empty password stays empty both ways, so "none set" remains distinct from nullopt, "can't
    // be read".
    EXPECT_EQ(vault.protect(""), "");
    EXPECT_EQ(vault.reveal(""), "");
}

}  // namespace
