// Writing a calculation result and opening the installation's databases.
#include "records/Installation.h"
#include "store/DataSet.h"
#include "store/Database.h"

#include "BenchDirs.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

using namespace orv;
using namespace orv::store;
namespace fs = std::filesystem;

namespace {

std::vector<std::vector<Value>> resultRows(int n) {
    std::vector<std::vector<Value>> rows;
    rows.reserve(static_cast<size_t>(n));
    const Date start = Date::fromYmd(1990, 1, 1);
    for (int i = 0; i < n; ++i) {
        const Date from = start.addDays(i % 9000);
        rows.push_back({from, from.addDays(30), 31.0, 1.5, 12.0, 1000.0 + i, 0.0, 1000.0 + i, 10.0 + i, "ZOB", 1, 1010.0 + i, 0.0,
                        "Sprememba dolga"});
    }
    return rows;
}

const std::vector<std::string> kFields{"O_OD", "O_DO", "O_DNI", "O_VR", "O_MR", "O_GLAVNICA", "O_REVAL",
                                       "O_OSNOVA", "O_REAL", "IND", "O_SIFRA", "O_Saldo", "O_Placila", "Opomba"};

void BM_Write10000ResultRows(benchmark::State& state) {
    const fs::path dir = bench::freshDir("write");
    auto db = Database::open(dir, DatabaseKind::Working, true);
    const auto rows = resultRows(10000);
    for (auto _ : state) {
        db->transaction([&] {
            db->emptyTable("OBRACUN");
            db->insertRows("OBRACUN", kFields, rows);
        });
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Write10000ResultRows)->Unit(benchmark::kMillisecond);

void BM_Read10000ResultRowsInBrowseOrder(benchmark::State& state) {
    const fs::path dir = bench::freshDir("read");
    auto db = Database::open(dir, DatabaseKind::Working, true);
    db->insertRows("OBRACUN", kFields, resultRows(10000));
    for (auto _ : state) {
        DataSet ds(*db, "OBRACUN");
        ds.open();
        double sum = 0;
        for (ds.first(); !ds.eof(); ds.next()) sum += ds.field("O_REAL").asFloat();
        benchmark::DoNotOptimize(sum);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Read10000ResultRowsInBrowseOrder)->Unit(benchmark::kMillisecond);

void BM_OpenBothDatabases(benchmark::State& state) {
    const fs::path dir = bench::freshDir("open");
    records::provisionInstallation(dir / "Delovna", dir / "Skupna", OBRESTI_DATA);
    for (auto _ : state) {
        auto work = Database::open(dir / "Delovna", DatabaseKind::Working);
        auto shared = Database::open(dir / "Skupna", DatabaseKind::Shared);
        // opening a table reads its layout: do it for all of them
        for (auto* db : {work.get(), shared.get()})
            for (const auto& t : db->tableNames()) {
                DataSet ds(*db, t);
                ds.open();
                benchmark::DoNotOptimize(ds.recordCount());
            }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenBothDatabases)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
