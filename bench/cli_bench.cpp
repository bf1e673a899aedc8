// obresti-cli batch as an office runs it: 10 000 claims over 2007-2026 from one file, the rate
// tables read from their CSV files, every result written out (to a file) — the whole process,
// start to exit.
#include "BenchDirs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Generates a claims file and four debt-change files, then times the command-line program on them
// as a child process started through the shell. Random dates stop at the 28th so that they exist
// in every month, and writeClaims draws both ends of a claim this way. The files are written once
// per benchmark, outside the timing; the loop only runs the command and checks its exit status.
std::string day(std::mt19937& rng, int fromYear, int toYear) {
    std::uniform_int_distribution<int> y(fromYear, toYear), m(1, 12), d(1, 28);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", d(rng), m(rng), y(rng));
    return buf;
}

// Claims of every kind over 2007-2026; one in five with debt changes from one of a few files.
fs::path writeClaims(const fs::path& dir, int count) {
    std::mt19937 rng(20261216);
    for (int f = 0; f < 4; ++f) {
        std::ofstream changes(dir / ("spremembe" + std::to_string(f) + ".csv"));
        changes << "Datum;Znesek;Dolg;Valuta;Opomba\n";
        // File f covers three years from 2008 + 4f, four months in each: file 0 runs from
        // 15.1.2008 to 15.12.2010. Dolg is 1 in rows 0, 5 and 10, otherwise 0.
        for (int i = 0; i < 12; ++i) changes << "15." << (i % 12) + 1 << "." << 2008 + f * 4 + i / 4 << ";" << 50 + i * 10 << ";" << (i % 5 == 0) << ";;\n";
    }
    const fs::path file = dir / "terjatve.csv";
    std::ofstream out(file);
    out << "id;kind;from;to;amount;currency;method;rate;days-in-year;share;reval-kind;stop-rule;debt-changes\n";
    std::uniform_int_distribution<int> pick(0, 9), amount(100, 500000), file4(0, 3);
    for (int i = 0; i < count; ++i) {
        // The two year ranges do not overlap, so a claim's start is always before its end.
        std::string from = day(rng, 2007, 2016), to = day(rng, 2017, 2026);
        const int k = pick(rng);
        out << "T" << i << ";";
        // Each branch writes up to the twelfth separator, empty columns included, leaving only
        // debt-changes to fill; a new column in the header needs a semicolon in all three.
        if (k < 6) out << "default;" << from << ";" << to << ";" << amount(rng) << ",50;;" << (k % 2 ? "conformal" : "") << ";;;;;;";
        else if (k < 8) out << "contractual;" << from << ";" << to << ";" << amount(rng) << ";" << (k == 6 ? "EUR" : "CHF") << ";;" << 3 + k << ",25;"
                            << (k == 6 ? "360" : "") << ";;;;";
        else out << "default-revalued;" << from << ";" << to << ";" << amount(rng) << ";;;;;;;;";
        out << (pick(rng) < 2 ? "spremembe" + std::to_string(file4(rng)) + ".csv" : "") << "\n";
    }
    // The stream is flushed and closed on return, so the program reads a complete file.
    return file;
}

void BM_Batch10000Claims(benchmark::State& state) {
    const fs::path dir = orv::bench::freshDir("cli-batch");
    const fs::path claims = writeClaims(dir, 10000);
    const std::string format = state.range(0) ? "json" : "csv";
    // The shell truncates izhod at each start, so bytes_out is the size of a single run's output.
    const std::string cmd = std::string("'") + OBRESTI_CLI + "' batch '" + claims.string() + "' --format " + format + " --rates '" + OBRESTI_DATA +
                            "/rates' > '" + (dir / "izhod").string() + "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("batch failed");
    }
    state.counters["bytes_out"] = static_cast<double>(fs::file_size(dir / "izhod"));
    fs::remove_all(dir);
}
// Real time is needed because a child process does the work, which does not count as CPU time of
// this one.
BENCHMARK(BM_Batch10000Claims)->Arg(0)->Arg(1)->ArgName("json")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
