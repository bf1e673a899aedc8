// Backup and restore of a shared database holding 10 000 saved calculations with 100 000 debt
// changes (ten each), on real table files: the backup archive written whole, and a restore
// from it (unpacked, verified, the safety copy of the current data made, the tables installed).
#include "BenchDirs.h"
#include "store/Backup.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

// Times the store's backup and restore on data written once per benchmark, before the timed loop.
// filledShared builds the tables and hands back only their folder; each benchmark then opens that
// folder itself, works under its own temp root and deletes the root at the end. One fixed
// timestamp serves all archive names and calls, so the runs do not depend on the current time.
const DateTime kAt{Date::fromYmd(2026, 12, 16), 12 * 3600};

fs::path filledShared(const fs::path& root) {
    const fs::path dir = root / "Skupna";
    auto db = Database::open(dir, DatabaseKind::Shared, true);
    std::vector<std::vector<Value>> headers, changes;
    for (int i = 1; i <= 10000; ++i) {
        // Taking i modulo 700 repeats each name 14 or 15 times, while the number and the title
        // stay unique.
        headers.push_back({Value(static_cast<long long>(i)), Value("Stranka " + std::to_string(i % 700)), Value("Izračun zamudnih obresti št. " + std::to_string(i)),
                           Value(Date::fromYmd(2020, 1, 1)), Value(Date::fromYmd(2024, 12, 31)), Value(1000.0 + i), Value(1LL)});
        // k also picks the month, here January to October 2021, so more than twelve changes per
        // calculation would ask for a month 13.
        for (int k = 0; k < 10; ++k)
            changes.push_back({Value(static_cast<long long>(i)), Value(Date::fromYmd(2021, 1 + k, 15)), Value(-50.0 - k), Value(1000.0 + i - 50.0 * k),
                               Value("EUR"), Value("Plačilo " + std::to_string(k + 1))});
    }
    // One transaction spans both tables, so the 110 000 rows are committed together.
    db->transaction([&] {
        db->insertRows("Izracuni", {"StIzracuna", "Naziv", "NazivIzracuna", "DatumOd", "DatumDo", "Znesek", "VrstaIzracuna"}, headers);
        db->insertRows("Placila", {"StIzracuna", "Datum", "Znesek", "Dolg", "Valuta", "Opomba"}, changes);
    });
    return dir;
}

void BM_BackupShared(benchmark::State& state) {
    const fs::path root = bench::freshDir("backup");
    const fs::path dir = filledShared(root);
    auto db = Database::open(dir, DatabaseKind::Shared);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        const fs::path file = root / backupFileName(DatabaseKind::Shared, kAt);
        backupDatabase(*db, file, file.filename().string(), kAt);
        bytes = fs::file_size(file);
    }
    state.counters["archiveMB"] = static_cast<double>(bytes) / 1e6;
    state.counters["rows"] = static_cast<double>(db->scalarInt("SELECT count(*) FROM Izracuni") + db->scalarInt("SELECT count(*) FROM Placila"));
    // Closed first, because the folder removed next holds its files.
    db.reset();
    fs::remove_all(root);
}
// Measured by the wall clock, since waiting for the disk uses no CPU time.
BENCHMARK(BM_BackupShared)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreShared(benchmark::State& state) {
    const fs::path root = bench::freshDir("restore");
    const fs::path dir = filledShared(root);
    const fs::path file = root / backupFileName(DatabaseKind::Shared, kAt);
    {
        // The inner scope closes the database before the restores replace its files.
        auto db = Database::open(dir, DatabaseKind::Shared);
        backupDatabase(*db, file, file.filename().string(), kAt);
    }
    int n = 0;
    for (auto _ : state) {
        auto prepared = PreparedRestore::prepare(file, dir, DatabaseKind::Shared);
        // Counting up gives each restore its own folder for the safety copy: 0, 1, 2 and so on.
        prepared->commit(root / "Varnostne Kopije" / std::to_string(n++), kAt);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_RestoreShared)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
