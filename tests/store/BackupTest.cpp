// Backups and restores of real databases in a temporary directory: the archives are opened
// by Python's zipfile and their tables by SQLite itself, another workstation is a real second
// process, and "unchanged" means the same bytes in every table file.
#include "Process.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace orv;
using namespace orv::store;
using orv::test::Process;
using orv::test::TempDir;

namespace {

// 5 March 2010 at 14:05:33, which is 50733 seconds into the day. Tests that write several backups
// into one folder add seconds to it, because the time is part of the file name and equal times
// would give equal names.
const DateTime kNoon{Date::fromYmd(2010, 3, 5), 14 * 3600 + 5 * 60 + 33};


// Writes one Placila row per calculation, all in one transaction, and closes the database on
// return so that callers can reopen or copy its files. With 0 calculations just the Partnerji row
// is written.
fs::path makeShared(const fs::path& dir, int calculations) {
    auto db = Database::open(dir, DatabaseKind::Shared, true);
    db->transaction([&] {
        for (int i = 1; i <= calculations; ++i) {
            // The id returned by the insert becomes StIzracuna in the payment row, so the two
            // tables, kept in separate files, can be checked against each other later.
            const auto id = db->insert("Izracuni", {{"Naziv", Value("Stranka " + std::to_string(i))}, {"Znesek", Value(100.0 * i)}});
            db->insert("Placila", {{"StIzracuna", Value(static_cast<long long>(id))}, {"Datum", Value("2024-02-01")}, {"Znesek", Value(5.0)},
                                   {"Dolg", Value(0.0)}, {"Valuta", Value("EUR")}});
        }
        db->insert("Partnerji", {{"KNaziv", Value("Kovač d.o.o.")}});
    });
    return dir;
}

// The row's text has letters outside ASCII, so a backup of this database carries UTF-8 content.
fs::path makeWorking(const fs::path& dir) {
    auto db = Database::open(dir, DatabaseKind::Working, true);
    db->insert("Pripisi", {{"Opis", Value("Opomba ena")}, {"Pripis", Value("Besedilo č š ž")}});
    return dir;
}

// Passes the generated name twice, as the target file and as the description stored in the
// archive; a test below compares the two. The database is opened without the create flag and
// closed again before the caller touches the archive.
fs::path backupOf(const fs::path& dbDir, DatabaseKind kind, const fs::path& folder, const DateTime& at = kNoon) {
    fs::create_directories(folder);
    auto db = Database::open(dbDir, kind);
    const std::string name = backupFileName(kind, at);
    backupDatabase(*db, folder / name, name, at);
    return folder / name;
}

// Unpacks an archive with Python's zipfile; prints the comment, then "name method" per entry.
std::vector<std::string> unpackWithPython(const fs::path& archive, const fs::path& into) {
    Process p({"/usr/bin/env", "python3", "-c",
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1])\n"
               "bad = z.testzip()\n"
               "print('bad' if bad else 'sound')\n"
               "print(z.comment.decode('utf-8'))\n"
               "for i in z.infolist(): print(i.filename, i.compress_type)\n"
               "z.extractall(sys.argv[2])\n",
               archive.string(), into.string()});
    std::vector<std::string> lines;
    // An empty line ends the reading, so an archive without a comment would yield "sound" alone
    // and no entries. Callers count on the order: verdict, comment, then entries.
    for (std::string l = p.readLine(20000); !l.empty(); l = p.readLine(20000)) lines.push_back(l);
    // Python exits with a non-zero status when it cannot open or extract the archive. The check is
    // not fatal, so the lines read so far are still returned.
    EXPECT_EQ(p.wait(), 0);
    return lines;
}

// Gives -1 when the statement fails to prepare or yields no row, a value no count(*) can have.
// SQLite accepts the null statement in both step and finalize, so a failed prepare needs no early
// return.
long long scalar(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    long long v = -1;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Returns "ok" for a sound file, otherwise the reported problems run together or SQLite's error
// message. The result of the open is not tested, because a failed open shows up in the prepare
// that follows. Read-only mode keeps a missing file from being created.
std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string r;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) r += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else r = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// Day, month and hour have no leading zero, while minutes and seconds have two digits: 9 * 3600 +
// 7 seconds becomes "9-00-07".
TEST(Backup, FileNamesCarryTheDateAndTimeAndTheirOwnNameTellsTheKind) {
    EXPECT_EQ(backupFileName(DatabaseKind::Working, kNoon), "VKopijaDelovna 5.3.2010 ob 14-05-33.bkp");
    EXPECT_EQ(backupFileName(DatabaseKind::Shared, DateTime{Date::fromYmd(2024, 12, 31), 9 * 3600 + 7}), "VKopijaSkupna 31.12.2024 ob 9-00-07.bkp");
    // The folder says shared and the file says working; the file name alone decides. A name with
    // neither word, or with both, gives no kind.
    EXPECT_EQ(backupKindFromName("/x/VKopijaSkupna/VKopijaDelovna 1.1.2020 ob 1-00-00.bkp"), DatabaseKind::Working);
    EXPECT_EQ(backupKindFromName("/x/VKopijaSkupna/kopija.bkp"), std::nullopt);
    EXPECT_EQ(backupKindFromName("/x/VKopijaDelovna in VKopijaSkupna.bkp"), std::nullopt);
}

// Four backups are taken while the peer process keeps saving, then the peer is killed and the
// archives are examined. The database starts with 0 calculations because makeShared gives a
// calculation one payment row, which would upset the three rows per calculation checked below.
TEST(Backup, WhileAnotherProcessSavesEveryArchiveHoldsWholeCalculations) {
    TempDir tmp;
    const fs::path shared = makeShared(tmp / "Skupna", 0);
    Process writer({STORE_PEER, "save-loop", shared.string()});
    ASSERT_EQ(writer.readLine(), "ready");
    std::vector<fs::path> archives;
    // The offsets 0 to 3 name the archives 14-05-33 to 14-05-36, so none of them lands on
    // another's path.
    for (int i = 0; i < 4; ++i) archives.push_back(backupOf(shared, DatabaseKind::Shared, tmp / "kopije", DateTime{kNoon.date, kNoon.secondsOfDay + i}));
    writer.kill();

    // Archives are visited in the order they were taken, so the count may grow or stay but not
    // shrink. Starting at -1 lets the first one pass.
    long long previous = -1;
    for (const auto& a : archives) {
        const fs::path out = tmp / ("razpakirano-" + a.stem().string());
        const auto lines = unpackWithPython(a, out);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "sound");
        EXPECT_EQ(lines[1], a.filename().string());  // the description is the file name
        // 8 is zipfile's number for the deflate method, printed after the entry name and a space.
        for (size_t i = 2; i < lines.size(); ++i) EXPECT_NE(lines[i].find(" 8"), std::string::npos) << lines[i];  // deflated
        const std::string manifest = test::readBytes(out / "manifest.txt");
        EXPECT_NE(manifest.find("Baza=MrezaObresti"), std::string::npos);
        for (const TableDef* d : tablesOf(DatabaseKind::Shared)) {
            // A table of this kind without a file in the database is not expected in the archive
            // either.
            if (!fs::exists(shared / (d->name + ".dat"))) continue;
            EXPECT_NE(manifest.find(d->name), std::string::npos) << d->name;
            EXPECT_EQ(integrity(out / (d->name + ".dat")), "ok") << d->name;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((out / "Izracuni.dat").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // Attaching the second file lets one query span both tables. Should this fail, the queries
        // on p.Placila cannot be prepared and scalar returns -1, which fails the comparisons.
        sqlite3_exec(db, ("ATTACH '" + (out / "Placila.dat").string() + "' AS p").c_str(), nullptr, nullptr, nullptr);
        const long long calcs = scalar(db, "SELECT count(*) FROM Izracuni");
        EXPECT_GT(calcs, 0);
        EXPECT_GE(calcs, previous);
        // Were the two files copied at different moments, Izracuni could hold 4 calculations and
        // Placila 15 rows, where 12 are expected.
        previous = calcs;
        // one moment of the writer: every calculation with all three of its debt changes
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM p.Placila"), 3 * calcs);
        // Catches payments whose calculation is absent from the snapshot, which a matching total
        // alone would not rule out.
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM p.Placila WHERE StIzracuna NOT IN (SELECT StIzracuna FROM Izracuni)"), 0);
        sqlite3_close(db);
    }
}

// The table must be one that the matching make function fills, since the test empties it and
// expects its rows back: 1 row for Pripisi, 3 for Placila.
struct KindCase {
    DatabaseKind kind;
    const char* table;
};

class RestoreKind : public ::testing::TestWithParam<KindCase> {};

// Two restores in a row: the first brings back the deleted rows, the second applies the safety
// copy made by the first and so brings back the emptied table.
TEST_P(RestoreKind, PutsBackTheTablesAndKeepsASafetyCopyOfWhatItReplaced) {
    const auto [kind, table] = GetParam();
    TempDir tmp;
    const fs::path dir = kind == DatabaseKind::Shared ? makeShared(tmp / "Skupna", 3) : makeWorking(tmp / "Delovna");
    const fs::path archive = backupOf(dir, kind, tmp / "kopije");
    const auto before = test::tableBytes(dir);
    long long rowsBefore = 0;
    {
        // The inner scope closes this connection before the restore replaces the table files.
        auto db = Database::open(dir, kind);
        rowsBefore = db->scalarInt(std::string("SELECT count(*) FROM ") + table);
        db->exec(std::string("DELETE FROM ") + table);
    }
    auto prepared = PreparedRestore::prepare(archive, dir, kind);
    // One minute after the backup, and the second restore uses two minutes, so the two safety
    // copies in the same folder get different names.
    const fs::path safety = prepared->commit(tmp / "Varnostne Kopije", DateTime{kNoon.date, kNoon.secondsOfDay + 60});
    prepared.reset();

    auto db = Database::open(dir, kind);
    EXPECT_EQ(db->scalarInt(std::string("SELECT count(*) FROM ") + table), rowsBefore);
    for (const TableDef* d : tablesOf(kind)) {
        if (db->tableExists(d->name)) {
            EXPECT_TRUE(db->verify(d->name).ok) << d->name;
        }
    }
    // Compares just the number of table files, not their bytes: the restore may neither drop a
    // table file nor leave an additional one.
    EXPECT_EQ(test::tableBytes(dir).size(), before.size());
    // the safety copy holds the state the restore replaced, and can itself be restored
    ASSERT_TRUE(fs::exists(safety));
    EXPECT_EQ(safety.parent_path(), tmp / "Varnostne Kopije");
    EXPECT_EQ(backupKindFromName(safety), kind);
    EXPECT_EQ(readBackupManifest(safety).kind, kind);
    db.reset();
    PreparedRestore::prepare(safety, dir, kind)->commit(tmp / "Varnostne Kopije", DateTime{kNoon.date, kNoon.secondsOfDay + 120});
    // Zero is right here: the safety copy was taken after the DELETE and before the first restore
    // put the rows back.
    EXPECT_EQ(Database::open(dir, kind)->scalarInt(std::string("SELECT count(*) FROM ") + table), 0);
    // nothing of the restore is left in the database folder
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename().string().find(".obnova"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RestoreKind,
                         ::testing::Values(KindCase{DatabaseKind::Working, "Pripisi"}, KindCase{DatabaseKind::Shared, "Placila"}));

// Archives the restore must refuse, each against a shared database that must stay as it was.
enum class Fault { Damaged, Truncated, WorkingArchiveNamedShared, Renamed, InFolderNamedShared, NotAZip, TableOfOtherKind, Bomb, ManifestOmitsATable,
                   EntryNotInManifest };

// Zips every file of `from` (sorted) into `archive`, deflated.
void zipFolder(const fs::path& from, const fs::path& archive) {
    // Entries are stored under their bare file names, so the archive is flat like the ones
    // unpacked from a real backup.
    Process zip({"/usr/bin/env", "python3", "-c",
                 "import sys, os, zipfile\n"
                 "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                 "for n in sorted(os.listdir(sys.argv[2])): z.write(os.path.join(sys.argv[2], n), n)\n"
                 "z.close()\n",
                 archive.string(), from.string()});
    // A fatal assertion returns from this helper alone; the calling test goes on and still ends as
    // failed.
    ASSERT_EQ(zip.wait(), 0);
}

class RefusedRestore : public ::testing::TestWithParam<Fault> {};

// Each case builds one bad archive in `file`, then the common part expects BackupError and an
// untouched database. The row "Po kopiji" is added after the good backup, so a restore that went
// through by mistake would lose it.
TEST_P(RefusedRestore, LeavesTheDatabaseByteForByteAsItWasAndUsable) {
    TempDir tmp;
    const fs::path shared = makeShared(tmp / "Skupna", 5);
    const fs::path work = makeWorking(tmp / "Delovna");
    const fs::path good = backupOf(shared, DatabaseKind::Shared, tmp / "kopije");
    const fs::path goodWorking = backupOf(work, DatabaseKind::Working, tmp / "kopije");
    {
        auto db = Database::open(shared, DatabaseKind::Shared);
        db->insert("Partnerji", {{"KNaziv", Value("Po kopiji")}});
    }
    const auto before = test::tableBytes(shared);

    fs::path file;
    switch (GetParam()) {
        case Fault::Damaged: {
            std::string bytes = test::readBytes(good);
            // XOR with a non-zero value changes each of the 64 bytes, starting a third of the way
            // in: for 9000 bytes, those from 3000 to 3063. The length of the file stays the same.
            for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
            file = tmp / "VKopijaSkupna poskodovana.bkp";
            std::ofstream(file, std::ios::binary) << bytes;
            break;
        }
        case Fault::Truncated: {
            const std::string bytes = test::readBytes(good);
            file = tmp / "VKopijaSkupna odrezana.bkp";
            // A zip keeps its central directory at the end, so the first half has lost the list of
            // entries.
            std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
            break;
        }
        case Fault::WorkingArchiveNamedShared:
            file = tmp / "VKopijaSkupna 1.1.2020 ob 1-00-00.bkp";
            // The name claims a shared backup, so the mismatch can be found only in the contents.
            fs::copy_file(goodWorking, file);
            break;
        case Fault::Renamed:
            file = tmp / "kopija skupnih.bkp";
            // An unaltered copy of the good archive: its name, which tells no kind, is the sole
            // reason to refuse it.
            fs::copy_file(good, file);
            break;
        case Fault::InFolderNamedShared:
            fs::create_directories(tmp / "VKopijaSkupna");
            // The file keeps its own working name; the shared word in the folder must not count.
            file = tmp / "VKopijaSkupna" / goodWorking.filename();
            fs::copy_file(goodWorking, file);
            break;
        case Fault::NotAZip:
            file = tmp / "VKopijaSkupna prazna.bkp";
            std::ofstream(file) << "to ni arhiv";
            break;
        case Fault::TableOfOtherKind: {
            // a shared archive whose manifest also names a working table
            const fs::path out = tmp / "razpakirano";
            unpackWithPython(good, out);
            std::string manifest = test::readBytes(out / "manifest.txt");
            // "Tabele=A,B" becomes "Tabele=Config,A,B". If the key were absent, replace would
            // throw and the test would fail rather than zip an unchanged manifest.
            manifest.replace(manifest.find("Tabele="), 7, "Tabele=Config,");
            std::ofstream(out / "manifest.txt", std::ios::binary) << manifest;
            // With the file present too, manifest and entries agree, and the table's kind is what
            // remains wrong.
            fs::copy_file(work / "Config.dat", out / "Config.dat");
            file = tmp / "VKopijaSkupna predelana.bkp";
            zipFolder(out, file);
            break;
        }
        case Fault::Bomb: {
            // a few MB that inflate past any table of ours: refused before a byte is unpacked
            file = tmp / "VKopijaSkupna bomba.bkp";
            const fs::path out = tmp / "razpakirano";
            unpackWithPython(good, out);
            // Partnerji.dat keeps its name but becomes 140 blocks of 16 MiB of zeros, 2240 MiB in
            // all. That is past zipfile's 2 GiB limit for ordinary entries, and as the size is not
            // known when the entry is opened, force_zip64 is needed. Writing in blocks spares
            // Python from holding it all in memory.
            Process zip({"/usr/bin/env", "python3", "-c",
                         "import sys, os, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=1)\n"
                         "for n in sorted(os.listdir(sys.argv[2])):\n"
                         "    if n != 'Partnerji.dat': z.write(os.path.join(sys.argv[2], n), n)\n"
                         "with z.open('Partnerji.dat', 'w', force_zip64=True) as f:\n"
                         "    block = bytes(16 << 20)\n"
                         "    for _ in range(140): f.write(block)\n"
                         "z.close()\n",
                         file.string(), out.string()});
            ASSERT_EQ(zip.wait(), 0);
            break;
        }
        case Fault::ManifestOmitsATable:
        case Fault::EntryNotInManifest: {
            const fs::path out = tmp / "razpakirano";
            unpackWithPython(good, out);
            if (GetParam() == Fault::ManifestOmitsATable) {
                // the archive still holds Partnerji.dat, but the description no longer lists it
                std::string manifest = test::readBytes(out / "manifest.txt");
                // The trailing comma is part of the search, so erasing 10 characters turns
                // "A,Partnerji,B" into "A,B" and leaves a well-formed list. It requires Partnerji
                // not to be last, which the assertion checks.
                const auto at = manifest.find("Partnerji,");
                ASSERT_NE(at, std::string::npos) << manifest;
                manifest.erase(at, 10);
                std::ofstream(out / "manifest.txt", std::ios::binary) << manifest;
            } else {
                // The reverse mismatch: an entry that the manifest does not list.
                std::ofstream(out / "Dodatno.dat", std::ios::binary) << "ni tabela";
            }
            file = tmp / "VKopijaSkupna predelana.bkp";
            zipFolder(out, file);
            break;
        }
    }
    // The refusal may come from prepare or from commit; both are inside the block, and either
    // satisfies the test.
    EXPECT_THROW(
        {
            auto prepared = PreparedRestore::prepare(file, shared, DatabaseKind::Shared);
            prepared->commit(tmp / "Varnostne Kopije", kNoon);
        },
        BackupError);
    EXPECT_EQ(test::tableBytes(shared), before);
    // The refusal has to come before a safety copy is begun, so not even its folder may exist.
    EXPECT_FALSE(fs::exists(tmp / "Varnostne Kopije"));
    auto db = Database::open(shared, DatabaseKind::Shared);
    EXPECT_EQ(db->scalarInt("SELECT count(*) FROM Partnerji WHERE KNaziv = 'Po kopiji'"), 1);
    for (const TableDef* d : tablesOf(DatabaseKind::Shared)) {
        if (db->tableExists(d->name)) {
            EXPECT_TRUE(db->verify(d->name).ok) << d->name;
        }
    }
    for (const auto& e : fs::directory_iterator(shared)) EXPECT_EQ(e.path().filename().string().find(".obnova"), std::string::npos);
}

// A new Fault value needs an entry here and a case in the switch; without the case, `file` would
// stay an empty path.
INSTANTIATE_TEST_SUITE_P(Archives, RefusedRestore,
                         ::testing::Values(Fault::Damaged, Fault::Truncated, Fault::WorkingArchiveNamedShared, Fault::Renamed,
                                           Fault::InFolderNamedShared, Fault::NotAZip, Fault::TableOfOtherKind, Fault::Bomb,
                                           Fault::ManifestOmitsATable, Fault::EntryNotInManifest));

// One table held open elsewhere must block the whole restore, even though the rows to bring back
// are in another table. Preparing is still allowed; it is commit that refuses.
TEST(Restore, IsRefusedWhileAnotherProcessHasASharedTableOpen) {
    TempDir tmp;
    const fs::path shared = makeShared(tmp / "Skupna", 2);
    const fs::path archive = backupOf(shared, DatabaseKind::Shared, tmp / "kopije");
    // The temporary connection closes at the end of this statement. Emptying Placila makes the
    // outcome visible: 0 rows while refused, 2 once restored.
    Database::open(shared, DatabaseKind::Shared)->exec("DELETE FROM Placila");
    const auto before = test::tableBytes(shared);
    Process other({STORE_PEER, "open", shared.string(), "Partnerji"});
    // Waiting for "ready" ensures the peer has got as far as holding the table before commit is
    // tried.
    ASSERT_EQ(other.readLine(), "ready");
    auto prepared = PreparedRestore::prepare(archive, shared, DatabaseKind::Shared);
    try {
        prepared->commit(tmp / "Varnostne Kopije", kNoon);
        FAIL() << "restored while another process had Partnerji open";
    } catch (const BackupError& e) {
        // The message has to name the table that is in use.
        EXPECT_NE(std::string(e.what()).find("Partnerji"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::tableBytes(shared), before);
    other.kill();
    // once the other process is gone the same restore goes through
    prepared->commit(tmp / "Varnostne Kopije", kNoon);
    EXPECT_EQ(Database::open(shared, DatabaseKind::Shared)->scalarInt("SELECT count(*) FROM Placila"), 2);
}

}  // namespace

// A backup killed half-way leaves its snapshots and its unfinished archive (hidden, beside the
// backup); the next backup into that folder removes them once their process is gone.
TEST(Backup, WhatAKilledBackupLeftIsRemovedByTheNextOneIntoTheFolder) {
    TempDir tmp;
    const fs::path shared = makeShared(tmp / "Skupna", 2);
    const fs::path folder = tmp / "kopije";
    fs::create_directories(folder);
    // Zero-filled and passed one byte short, so the name is terminated even if gethostname
    // truncates it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // The child exits at once and is reaped, which yields a process id that was real but no longer
    // runs. _exit skips destructors and exit handlers, so the child does not delete the parent's
    // temporary directory.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::string(host) + "-" + std::to_string(gone);
    const std::string live = std::string(host) + "-" + std::to_string(::getpid());
    // Leftover names end in host, process id and a number, and the last one has a further ending
    // after that. The clean-up must recognise all three shapes.
    const std::vector<std::string> leftovers{".VKopijaSkupna 1.1.2026 ob 1-00-00.bkp.tabele-" + dead + "-0",
                                             ".VKopijaSkupna 1.1.2026 ob 1-00-00.bkp.nova-" + dead + "-1",
                                             ".VKopijaSkupna 1.1.2026 ob 1-00-00.bkp.nova-" + dead + "-1.aB3xYz"};
    // A directory with a file in it, so removing it has to be recursive.
    fs::create_directories(folder / leftovers[0]);
    std::ofstream(folder / leftovers[0] / "Partnerji.dat") << "x";
    std::ofstream(folder / leftovers[1]) << "PK";
    std::ofstream(folder / leftovers[2]) << "PK";
    // Same pattern, but with the id of this running test process, so it counts as still being
    // written and must stay.
    const std::string stillWritten = ".VKopijaSkupna 1.1.2026 ob 1-00-01.bkp.nova-" + live + "-9";
    std::ofstream(folder / stillWritten) << "PK";
    // This backup is named for 2010 and the leftovers for 2026, so the clean-up cannot be limited
    // to remains of the same backup name.
    backupOf(shared, DatabaseKind::Shared, folder);
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / stillWritten));
}
