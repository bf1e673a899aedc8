// Importing a register of 10 000 partners from its file: reading and checking the whole file,
// then replacing the table in one transaction (what "Uvoz partnerjev" and obresti-cli do).
#include "records/PartnerFile.h"
#include "store/Database.h"

#include "BenchDirs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace orv;
namespace fs = std::filesystem;

namespace {

// A file as an office's ledger gives it: every field filled, Slovenian letters in code page 1250.
void writeRegister(const fs::path& file, int n) {
    std::ofstream out(file, std::ios::binary);
    out << "Sifra;KNaziv;DNaziv;Oseba;Ulica;Kraj;Drzava;Tel;Fax;Email;Davcna;Racun;Opomba\r\n";
    for (int i = 1; i <= n; ++i) {
        out << i << ";\"Podjetje \xE8" << i << " d.o.o.\";\"Podjetje \"\"\x8A" << i << "\"\" d.o.o., trgovina in storitve\";\"Ana \x8E" "agar\";\"Cesta "
            << i << "\";\"1000 Ljubljana\";\"Slovenija\";\"01 234 " << i << "\";\"01 235 " << i << "\";\"info" << i << "@podjetje.si\";\"SI"
            << (10000000 + i) << "\";\"SI56 0201 0000 " << i << "\";\"opomba\"\r\n";
    }
}

void BM_Import10000Partners(benchmark::State& state) {
    const fs::path dir = bench::freshDir("partners");
    writeRegister(dir / "partnerji.csv", 10000);
    fs::create_directories(dir / "Skupna");
    auto db = store::Database::open(dir / "Skupna", store::DatabaseKind::Shared, true);
    for (auto _ : state) benchmark::DoNotOptimize(records::importPartners(*db, dir / "partnerji.csv"));
    db.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_Import10000Partners)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
