// obresti-cli partners export / import, run as a user would, on real table files.
#include "CliRun.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using orv::test::runCli;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PartnersCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runCli({"init", "--work", (dir / "w").string(), "--shared", shared(), "--data", OBRESTI_DATA}).status, 0);
        auto db = orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared);
        db->insert("Partnerji", {{"Sifra", 12}, {"KNaziv", "Gostilna \"Pri Zvezdi\""}, {"Kraj", "Črnomelj"}});
        db->insert("Partnerji", {{"Sifra", 3}, {"KNaziv", "Šuštar"}});
    }
    std::string shared() const { return (dir / "s").string(); }
    orv::test::TempDir dir;
};

TEST_F(PartnersCommand, ExportThenImportIntoAnotherOfficeKeepsEveryPartner) {
    const std::string file = (dir / "partnerji.csv").string();
    auto r = runCli({"partners", "export", file, "--shared", shared()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytesOf(file).substr(bytesOf(file).find("\r\n") + 2, 5), "3;\"\x8Au");

    ASSERT_EQ(runCli({"init", "--work", (dir / "w2").string(), "--shared", (dir / "s2").string(), "--data", OBRESTI_DATA}).status, 0);
    r = runCli({"partners", "import", file, "--shared", (dir / "s2").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Uvoženih partnerjev: 2"), std::string::npos);
    auto a = orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared);
    auto b = orv::store::Database::open(dir / "s2", orv::store::DatabaseKind::Shared);
    const std::string sql = "SELECT Sifra, KNaziv, DNaziv, Oseba, Ulica, Kraj, Drzava, Tel, Fax, Email, Davcna, Racun, Opomba FROM Partnerji ORDER BY Sifra";
    EXPECT_EQ(a->query(sql).rows, b->query(sql).rows);
}

TEST_F(PartnersCommand, DamagedFileIsRefusedWithExitTwoAndTheRegisterUntouched) {
    const fs::path table = orv::store::findTableFile(shared(), "Partnerji");
    const std::string before = bytesOf(table);
    const std::string file = (dir / "bad.csv").string();
    std::ofstream(file, std::ios::binary) << "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n1;\"A\";;;\r\n";
    const auto r = runCli({"partners", "import", file, "--shared", shared()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Vrstica 2: pričakovanih 13 polj, najdenih 5\n");
    EXPECT_EQ(bytesOf(table), before);
}

TEST_F(PartnersCommand, MissingFileAndWrongWordsAreRefused) {
    EXPECT_EQ(runCli({"partners", "import", (dir / "ni.csv").string(), "--shared", shared()}).status, 2);
    EXPECT_EQ(runCli({"partners", "delete", "x.csv", "--shared", shared()}).status, 2);
    EXPECT_EQ(runCli({"partners", "export", "--shared", shared()}).status, 2);
}

}  // namespace
