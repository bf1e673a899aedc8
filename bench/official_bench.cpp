// Reading the publishers' answers into rows and planning them against the tables: the archive
// of Banka Slovenije (16 years × 13 periods × 2 frequencies × 8 items, JSON-stat and CSV) and
// SiStat's monthly TOM, planned against a full set of existing rows.
#include "rates/OfficialFetch.h"
#include "rates/OfficialRows.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

namespace {

using namespace orv::rates;

std::string answer(const char* name) {
    std::ifstream in(std::string(OFFICIAL_ANSWERS) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void readArchive(benchmark::State& state, const char* format, const char* file) {
    PxWebSettings s = defaultPxWebSettings(BsiSection);
    s.format = format;
    const std::string meta = answer("bsi-I2_92S-metapodatki.json"), data = answer(file);
    for (auto _ : state) {
        OfficialRates r = officialRatesFrom(OfficialSource::Bsi, s, meta, data);
        benchmark::DoNotOptimize(r.rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
void BM_ArchiveJsonStat(benchmark::State& state) { readArchive(state, "json-stat", "bsi-I2_92S.json"); }
void BM_ArchiveCsv(benchmark::State& state) { readArchive(state, "csv", "bsi-I2_92S.csv"); }

// The Office's 273 months against tables that already hold every one of them.
void BM_PlanSursAgainstFullTables(benchmark::State& state) {
    const OfficialRates r = officialRatesFrom(OfficialSource::Surs, defaultPxWebSettings(SursSection), answer("surs-H287S-metapodatki.json"),
                                              answer("surs-H287S.json"));
    std::vector<ExistingRow> existing;
    for (const auto& row : r.rows) existing.push_back({row.table, row.from, row.to, row.rate, row.annual});
    for (auto _ : state) {
        OfficialPlan p = planOfficialRows(r.rows, existing);
        benchmark::DoNotOptimize(p.agreeing.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * r.rows.size()));
}

BENCHMARK(BM_ArchiveJsonStat);
BENCHMARK(BM_ArchiveCsv);
BENCHMARK(BM_PlanSursAgainstFullTables);

}  // namespace

BENCHMARK_MAIN();
