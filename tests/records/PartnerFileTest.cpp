// The partner register and its file, on real table files in a temporary directory.
#include "Process.h"
#include "PgCluster.h"
#include "TempDir.h"
#include "core/ErrorText.h"
#include "records/PartnerFile.h"
#include "records/Partners.h"
#include "store/DataSet.h"
#include "store/StoreError.h"

#include "FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orv::records {
namespace {

namespace fs = std::filesystem;
using store::Value;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}


std::vector<std::vector<Value>> partnersOf(store::Database& db) {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < PartnerFileFields.size(); ++i) sql += std::string(i ? ", " : "") + PartnerFileFields[i];
    return db.query(sql + " FROM Partnerji ORDER BY Sifra").rows;
}

class PartnerRegister : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        shared = store::Database::open(dir / "a", store::DatabaseKind::Shared, true);
    }
    std::int64_t addPartner(std::vector<std::pair<std::string, Value>> values) { return shared->insert("Partnerji", values); }
    // A second shared database of the same engine, empty.
    virtual std::unique_ptr<store::Database> openOther() { return store::Database::open(dir / "b", store::DatabaseKind::Shared, true); }

    test::TempDir dir;
    std::unique_ptr<store::Database> shared;
};

// The register on a shared database in a folder and on a server (a private cluster of this
// test process; a machine without the server programs skips that half).
enum class Engine { Folder, Server };

class PartnersOnBothEngines : public PartnerRegister, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        PartnerRegister::SetUp();
        if (GetParam() == Engine::Folder) return;
        test::PgCluster& cluster = test::processCluster();
        if (!cluster.installed()) GTEST_SKIP() << cluster.reason();
        ASSERT_TRUE(cluster.available()) << cluster.reason();
        shared = openOther();
    }
    std::unique_ptr<store::Database> openOther() override {
        if (GetParam() == Engine::Folder) return PartnerRegister::openOther();
        static int schemas = 0;
        return store::Database::openServer(test::processCluster().address(), "proba" + std::to_string(++schemas));
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, PartnersOnBothEngines, ::testing::Values(Engine::Folder, Engine::Server),
                         [](const auto& p) { return std::string(p.param == Engine::Folder ? "Folder" : "Server"); });

TEST_P(PartnersOnBothEngines, NewPartnerStartsWithASingleBlankName) {
    store::DataSet ds(*shared, "Partnerji");
    ds.onNewRecord = TPartnerNewRecord;
    ds.open();
    ds.append();
    ASSERT_TRUE(ds.post());
    const auto rows = partnersOf(*shared);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Value(" "));
    for (size_t i = 2; i < rows[0].size(); ++i) EXPECT_TRUE(rows[0][i].isNull()) << PartnerFileFields[i];
}

// Who keeps a partner from being deleted: a saved calculation or a loan, not the working header.
struct UseCase {
    const char* table;
    const char* field;
    bool blocks;
};

class PartnerInUse : public PartnerRegister, public ::testing::WithParamInterface<UseCase> {};

TEST_P(PartnerInUse, OnlySavedCalculationsAndLoansBlockTheDelete) {
    const UseCase& c = GetParam();
    const auto used = addPartner({{"KNaziv", "Kovač d.o.o."}});
    const auto other = addPartner({{"KNaziv", "Drugi"}});
    std::unique_ptr<store::Database> work;
    store::Database* db = shared.get();
    if (std::string(c.table) == "Izracun") {
        work = store::Database::open(dir / "b", store::DatabaseKind::Working, true);
        db = work.get();
    }
    std::vector<std::pair<std::string, Value>> row{{c.field, Value(used)}};
    if (std::string(c.table) == "Krediti") row.insert(row.end(), {{"Znesek", 1000.0}, {"Valid", true}});
    const auto rowId = db->insert(c.table, row);

    EXPECT_EQ(partnerInUse(*shared, used), c.blocks);
    EXPECT_FALSE(partnerInUse(*shared, other));
    // once what used it is gone, the partner may go
    db->remove(c.table, rowId);
    EXPECT_FALSE(partnerInUse(*shared, used));
}

INSTANTIATE_TEST_SUITE_P(Tables, PartnerInUse,
                         ::testing::Values(UseCase{"Izracuni", "SifStranke", true}, UseCase{"Krediti", "SifPart", true},
                                           UseCase{"Izracun", "SifStranke", false}),
                         [](const auto& p) { return std::string(p.param.table); });

TEST_P(PartnersOnBothEngines, ChoosingAPartnerCopiesTheTenFieldsIntoTheHeader) {
    const auto sifra = addPartner({{"KNaziv", "Kovač d.o.o."}, {"DNaziv", "Kovač, trgovina d.o.o."}, {"Oseba", "Ana Žagar"},
                                   {"Ulica", "Šmartinska 5"}, {"Kraj", "1000 Ljubljana"}, {"Drzava", "Slovenija"}, {"Tel", "01 123"},
                                   {"Fax", "01 124"}, {"Email", "ana@kovac.si"}, {"Davcna", "SI12345678"}, {"Racun", "SI56 0201"},
                                   {"Opomba", "ni za tisk"}});
    auto work = store::Database::open(dir / "b", store::DatabaseKind::Working, true);
    work->insert("Izracun", {{"Naziv", "prejšnji"}, {"Znesek", 100.0}});

    EXPECT_TRUE(choosePartnerForHeader(*work, *shared, sifra));
    const auto h = work->query("SELECT SifStranke, Naziv, Oseba, Ulica, Kraj, Drzava, Tel, Fax, Email, Davcna, Racun, Znesek FROM Izracun");
    ASSERT_EQ(h.rows.size(), 1u);
    const std::vector<Value> expected{Value(sifra), "Kovač d.o.o.", "Ana Žagar", "Šmartinska 5", "1000 Ljubljana", "Slovenija",
                                      "01 123",     "01 124",       "ana@kovac.si", "SI12345678", "SI56 0201",     100.0};
    EXPECT_EQ(h.rows[0], expected);

    // a number no partner has changes the number only; the copied texts stay
    EXPECT_FALSE(choosePartnerForHeader(*work, *shared, 999));
    const auto after = work->query("SELECT SifStranke, Naziv FROM Izracun");
    EXPECT_EQ(after.rows[0][0], Value(999));
    EXPECT_EQ(after.rows[0][1], Value("Kovač d.o.o."));
}

TEST_P(PartnersOnBothEngines, ExportThenImportGivesTheSamePartnersWithTheSameNumbers) {
    addPartner({{"Sifra", 3}, {"KNaziv", "Gostilna \"Pri Zvezdi\""}, {"DNaziv", "Dve\r\nvrstici"}, {"Kraj", "Črnomelj"}, {"Opomba", "a;b"}});
    addPartner({{"Sifra", 7}, {"KNaziv", " "}});
    addPartner({{"Sifra", 12}, {"KNaziv", "Šuštar in Žnidaršič"}, {"Oseba", "O'Brien"}, {"Davcna", "1234567890"}});
    const auto before = partnersOf(*shared);
    const fs::path file = dir / "partnerji.csv";
    exportPartners(*shared, file);

    const std::string bytes = bytesOf(file);
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba");
    EXPECT_NE(bytes.find("3;\"Gostilna \"\"Pri Zvezdi\"\"\";\"Dve\r\nvrstici\";;;\"\xC8rnomelj\";;;;;;;\"a;b\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("12;\"\x8Au\x9Atar in \x8Enidar\x9Ai\xE8\";;\"O'Brien\""), std::string::npos);

    auto other = openOther();
    other->insert("Partnerji", {{"KNaziv", "izbrisan ob uvozu"}});
    EXPECT_EQ(importPartners(*other, file), 3u);
    EXPECT_EQ(partnersOf(*other), before);
}

TEST_P(PartnersOnBothEngines, SingleQuotedFileImportsAsTheDoubleQuotedOne) {
    const std::string header = "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n";
    test::writeBytes(dir / "d.csv", header + "4;\"Kme\xE8ka zadruga\";;\"Janez \"\"Ivo\"\" Novak\";;;;;;;;;\r\n");
    test::writeBytes(dir / "s.csv", header + "4;'Kme\xE8ka zadruga';;'Janez \"Ivo\" Novak';;;;;;;;;\r\n");
    auto other = openOther();
    importPartners(*shared, dir / "d.csv");
    importPartners(*other, dir / "s.csv");
    const auto rows = partnersOf(*other);
    EXPECT_EQ(rows, partnersOf(*shared));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Value("Kmečka zadruga"));
    EXPECT_EQ(rows[0][3], Value("Janez \"Ivo\" Novak"));
}

TEST_P(PartnersOnBothEngines, CounterContinuesAboveTheHighestImportedNumber) {
    for (int i = 0; i < 60; ++i) addPartner({{"KNaziv", "star"}});  // the counter stood at 60
    const std::string header = "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n";
    test::writeBytes(dir / "p.csv", header + "40;\"A\";;;;;;;;;;;\r\n5;\"B\";;;;;;;;;;;\r\n");
    importPartners(*shared, dir / "p.csv");
    EXPECT_EQ(addPartner({{"KNaziv", "nov"}}), 41);
}

// A file at fault is refused before the register is touched: its table file stays byte for byte.
struct BadFile {
    std::string lines;  // after the header
    int line;
    const char* reason;
};

class MalformedFile : public PartnerRegister, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedFile, IsRefusedNamingTheLineAndTheRegisterStaysAsItWas) {
    addPartner({{"KNaziv", "Obstoječi"}, {"Kraj", "Kranj"}});
    addPartner({{"KNaziv", "Drugi"}});
    const fs::path table = store::tableFileOf(*shared, "Partnerji");
    const std::string before = bytesOf(table);
    test::writeBytes(dir / "bad.csv", "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n" + GetParam().lines);
    try {
        importPartners(*shared, dir / "bad.csv");
        FAIL() << "imported";
    } catch (const PartnerFileError& e) {
        EXPECT_EQ(e.line, GetParam().line);
        EXPECT_EQ(partnerFileErrorText(std::current_exception()), "Vrstica " + std::to_string(GetParam().line) + ": " + GetParam().reason);
    }
    shared.reset();
    EXPECT_EQ(bytesOf(table), before);
}

const std::string Good = "1;\"A\";;;;;;;;;;;\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFile,
    ::testing::Values(BadFile{Good + "2;\"B\";;;;;;;;;;\r\n", 3, "pričakovanih 13 polj, najdenih 12"},
                      BadFile{Good + "x;\"B\";;;;;;;;;;;\r\n", 3, "Sifra \"x\" ni pozitivno celo število"},
                      BadFile{"0;\"B\";;;;;;;;;;;\r\n", 2, "Sifra \"0\" ni pozitivno celo število"},
                      BadFile{Good + Good, 3, "Sifra 1 je že v vrstici 2"},
                      BadFile{Good + "2;;;;;;;;;;\"12345678901\";;\r\n", 3, "polje Davcna ima 11 znakov, dovoljenih je 10"},
                      BadFile{Good + "2;\"odprt;;;;;;;;;;;\r\n", 3, "narekovaj ni zaprt"},
                      BadFile{Good + "2;\"B\"x;;;;;;;;;;;\r\n", 3, "besedilo za zaključnim narekovajem"},
                      BadFile{Good + Good.substr(0, 4) + "\x81\";;;;;;;;;;;\r\n", 3, "bajt 0x81 ni znak ne v UTF-8 ne v kodni strani 1250"}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_P(PartnersOnBothEngines, FileWithoutTheFieldHeaderIsRefused) {
    addPartner({{"KNaziv", "Obstoječi"}});
    test::writeBytes(dir / "p.csv", "1;\"A\";;;;;;;;;;;\r\n");
    EXPECT_THROW(importPartners(*shared, dir / "p.csv"), PartnerFileError);
    EXPECT_EQ(partnersOf(*shared).size(), 1u);
}

TEST_F(PartnerRegister, ImportWhileAnotherProcessHasTheTableOpenIsRefused) {
    addPartner({{"KNaziv", "Obstoječi"}});
    exportPartners(*shared, dir / "p.csv");
    test::Process peer({STORE_PEER, "open", (dir / "a").string(), "Partnerji"});
    ASSERT_EQ(peer.readLine(), "ready");
    try {
        importPartners(*shared, dir / "p.csv");
        FAIL() << "imported";
    } catch (const store::StoreError& e) {
        EXPECT_EQ(e.code(), store::ErrorCode::AccessDenied);
        // the fixed text, then what happened in the words the restore refusal uses
        EXPECT_EQ(partnerFileErrorText(std::current_exception()),
                  "Ne morem uporabiti tabele Partnerji: tabelo Partnerji ima odprto drug program ali delovna postaja; uvoz ni mogoč, dokler je "
                  "vsi ne zaprejo.");
    }
    peer.kill();
    EXPECT_EQ(importPartners(*shared, dir / "p.csv"), 1u);
}

TEST_P(PartnersOnBothEngines, ExportRefusesATextCodePage1250CannotHold) {
    addPartner({{"Sifra", 9}, {"KNaziv", "ООО Ромашка"}});
    EXPECT_THROW(exportPartners(*shared, dir / "p.csv"), PartnerFileError);
    EXPECT_FALSE(fs::exists(dir / "p.csv"));
}

TEST(PartnerFileErrors, DatabaseErrorsAreNamedByTheirNumber) {
    EXPECT_EQ(partnerFileErrorText(std::make_exception_ptr(store::StoreError(store::ErrorCode::KeyViolation, "x"))),
              "Unknown or unexpected database engine error 9729\nx");
    // a full disk says so, in Slovenian with the engine's words after it
    const std::string full = explainSqliteError(13, "database or disk is full");
    EXPECT_EQ(partnerFileErrorText(std::make_exception_ptr(store::StoreError(store::ErrorCode::General, "Transakcije ni mogoče potrditi: " + full))),
              "Unknown or unexpected database engine error 11949\nTransakcije ni mogoče potrditi: Na disku z bazo ni več prostora. Sprostite "
              "prostor in poskusite znova. (database or disk is full)");
    EXPECT_EQ(partnerFileErrorText(std::make_exception_ptr(std::bad_alloc())), "Unknown or unexpected error has occurred");
}

}  // namespace
}  // namespace orv::records

TEST(PartnerCountText, SaysTheNumberInItsSlovenianForm) {
    struct Case {
        size_t n;
        const char *exported, *imported;
    };
    for (const Case& c : {Case{0, "Izvoženih je 0 partnerjev v p.csv.", "Uvoženih je 0 partnerjev iz p.csv."},
                          Case{1, "Izvožen je 1 partner v p.csv.", "Uvožen je 1 partner iz p.csv."},
                          Case{2, "Izvožena sta 2 partnerja v p.csv.", "Uvožena sta 2 partnerja iz p.csv."},
                          Case{4, "Izvoženi so 4 partnerji v p.csv.", "Uvoženi so 4 partnerji iz p.csv."},
                          Case{12, "Izvoženih je 12 partnerjev v p.csv.", "Uvoženih je 12 partnerjev iz p.csv."},
                          Case{101, "Izvožen je 101 partner v p.csv.", "Uvožen je 101 partner iz p.csv."},
                          Case{103, "Izvoženi so 103 partnerji v p.csv.", "Uvoženi so 103 partnerji iz p.csv."}}) {
        EXPECT_EQ(orv::records::partnersExportedText(c.n, "p.csv"), c.exported);
        EXPECT_EQ(orv::records::partnersImportedText(c.n, "p.csv"), c.imported);
    }
}
