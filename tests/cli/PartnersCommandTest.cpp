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

namespace {

// Files that would lose or spoil the register: each refused with exit 2, with a Slovenian
// message that names the line where there is one, and the register exactly as it was.
struct HostileFile {
    const char* name;
    std::string bytes;
    std::string expected;  // in the message
};

class HostilePartnerFile : public PartnersCommand, public ::testing::WithParamInterface<HostileFile> {};

const std::string kHeader = "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n";

std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST_P(HostilePartnerFile, IsRefusedAndTheRegisterStaysAsItWas) {
    const fs::path file = dir / "partnerji.csv";
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    const auto before = orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->query("SELECT * FROM Partnerji ORDER BY Sifra").rows;
    const auto r = runCli({"partners", "import", file.string(), "--shared", shared()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.err.find(GetParam().expected), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\0'), std::string::npos) << "a control character was echoed";
    EXPECT_EQ(orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->query("SELECT * FROM Partnerji ORDER BY Sifra").rows, before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePartnerFile,
    ::testing::Values(HostileFile{"OnlyTheHeader", kHeader, "uvozite z možnostjo --allow-empty"},
                      // line 2 in code page 1250 (0x8A Š), line 3 in UTF-8 (C5 A0 Š)
                      HostileFile{"MixedEncodings", kHeader + "1;\"\x8A" "uster\";;;;;;;;;;;\r\n2;\"\xC5\xA0" "uster\";;;;;;;;;;;\r\n",
                                  "Vrstica 3: vrstica je zapisana v UTF-8"},
                      HostileFile{"Utf16", utf16le(kHeader + "1;\"A\";;;;;;;;;;;\r\n"), "Datoteka je v UTF-16; shranite jo kot UTF-8 ali Windows-1250."},
                      HostileFile{"Utf16WithoutMark", utf16le(kHeader + "1;\"A\";;;;;;;;;;;\r\n").substr(2),
                                  "Datoteka je v UTF-16; shranite jo kot UTF-8 ali Windows-1250."},
                      HostileFile{"Nul", kHeader + "1;\"A" + std::string(1, '\0') + "B\";;;;;;;;;;;\r\n", "Vrstica 2: polje 2 vsebuje nedovoljen kontrolni znak (koda 0x00)"}),
    [](const ::testing::TestParamInfo<HostileFile>& p) { return std::string(p.param.name); });

TEST_F(PartnersCommand, AnEmptyFileEmptiesTheRegisterOnlyWhenAskedTo) {
    const fs::path file = dir / "prazno.csv";
    std::ofstream(file, std::ios::binary) << kHeader;
    const auto r = runCli({"partners", "import", file.string(), "--shared", shared(), "--allow-empty"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->scalarInt("SELECT count(*) FROM Partnerji"), 0);
}

}  // namespace

namespace {

// The disk fills up while the import writes (every write from the n-th on fails with ENOSPC,
// injected by strace): the message says so in Slovenian with SQLite's words after it, not what
// a rollback after the fact said, and the register is as it was.
TEST_F(PartnersCommand, ADiskThatFillsUpDuringTheImportIsNamedAndLosesNothing) {
    const fs::path file = dir / "veliko.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << kHeader;
        for (int i = 1; i <= 3000; ++i) out << i << ";\"Partner " << i << std::string(200, 'x') << "\";;;;;;;;;;;\r\n";
    }
    const std::string sql = "SELECT Sifra, KNaziv FROM Partnerji ORDER BY Sifra";
    const auto before = orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->query(sql).rows;
    bool sawFull = false;
    for (const int n : {3, 10, 40}) {
        const auto r = orv::test::runProgram("/usr/bin/strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64,write", "-e",
                                                                "inject=pwrite64:error=ENOSPC:when=" + std::to_string(n) + "+", OBRESTI_CLI,
                                                                "partners", "import", file.string(), "--shared", shared()});
        if (r.status == 0) continue;  // the injection came after the last write
        sawFull = true;
        EXPECT_NE(r.err.find("Na disku z bazo ni več prostora"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("no transaction is active"), std::string::npos) << r.err;
        EXPECT_EQ(orv::store::Database::open(shared(), orv::store::DatabaseKind::Shared)->query(sql).rows, before) << "at write " << n;
    }
    EXPECT_TRUE(sawFull);
}

}  // namespace
