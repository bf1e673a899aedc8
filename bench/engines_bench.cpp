// Engine runs over the shipped rate tables with many debt changes (no database involved).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/Text.h"
#include "engines/ContractualInterestRevalued.h"
#include "engines/DefaultInterestRevalued.h"

using namespace orv;
using namespace orv::engines;

namespace {

std::filesystem::path ratesDir() {
    if (const char* env = std::getenv("OBRESTI_RATES_DIR")) return env;
    const std::filesystem::path shipped = std::filesystem::path(OBRESTI_SOURCE_DIR) / "data" / "rates";
    if (std::filesystem::exists(shipped / "ZOBREST.csv")) return shipped;
    return "/work/shared/data/rates";
}

// Rows of a "name;name;..." CSV with ISO dates, as maps from field name to text.
std::vector<std::map<std::string, std::string>> readCsv(const std::string& file) {
    std::ifstream in(ratesDir() / file);
    if (!in) {
        std::cerr << "cannot read " << (ratesDir() / file) << "\n";
        std::exit(1);
    }
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(trimmed(line), ';');
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        if (trimmed(line).empty()) continue;
        const std::vector<std::string> f = split(trimmed(line), ';');
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < f.size(); ++i) row[header[i]] = trimmed(f[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

Date date(const std::string& s) { return *Date::parse(s); }
double number(const std::string& s) { return std::stod(s); }
std::optional<double> optNumber(const std::map<std::string, std::string>& r, const char* k) {
    auto it = r.find(k);
    if (it == r.end() || it->second.empty()) return std::nullopt;
    return std::stod(it->second);
}

struct Rates {
    std::vector<ZobrestRow> zobrest;
    std::vector<TomRow> tom;
    std::vector<RobrestRow> robrest;
};

const Rates& rates() {
    static const Rates r = [] {
        Rates out;
        for (const auto& row : readCsv("ZOBREST.csv"))
            out.zobrest.push_back({date(row.at("ODDAT")), date(row.at("DODAT")), number(row.at("STOPNJA")), {}, {}, {}});
        for (const auto& row : readCsv("TOM.csv"))
            out.tom.push_back({date(row.at("TOM_OD")), date(row.at("TOM_DO")), number(row.at("TOM")), {},
                               optNumber(row, "LSTOPNJA"), {}});
        for (const auto& row : readCsv("ROBREST.csv"))
            out.robrest.push_back({date(row.at("ODDAT")), date(row.at("DODAT")), number(row.at("STOPNJA")), {}, {}, {}});
        return out;
    }();
    return r;
}

// n debt changes spread over [from, to], increases and decreases mixed, some with notes.
std::vector<DebtChange> debtChanges(Date from, Date to, int n) {
    std::vector<DebtChange> out;
    out.reserve(static_cast<std::size_t>(n));
    std::uint32_t seed = 12345;
    const long span = to - from + 1;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const Date day = from.addDays(static_cast<long>(seed % static_cast<std::uint32_t>(span)));
        const double amount = 1.0 + static_cast<double>((seed >> 8) % 50000) / 100.0;
        const bool decrease = (seed >> 4) % 3 != 0;
        out.push_back({day, decrease ? amount : 0.0, decrease ? 0.0 : amount, "EUR",
                       i % 4 == 0 ? std::optional<std::string>("Plačilo računa") : std::nullopt});
    }
    return out;
}

void DefaultRevalued10000(benchmark::State& state) {
    const Rates& r = rates();
    DefaultRequest rq;
    rq.Method = static_cast<int>(state.range(0));
    rq.DateFrom = Date::fromYmd(1990, 1, 1);
    rq.DateTo = Date::fromYmd(2026, 12, 31);
    rq.Amount = 100000;
    rq.WithDebtChanges = true;
    const auto changes = debtChanges(rq.DateFrom, rq.DateTo, 10000);
    std::size_t rows = 0;
    for (auto _ : state) {
        EngineResult res = CalculateDefaultInterestRevalued(rq, r.zobrest, r.tom, r.robrest, changes);
        rows = res.rows.size();
        benchmark::DoNotOptimize(res);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(DefaultRevalued10000)->Arg(Conformal)->Arg(Linear)->ArgName("method")->Unit(benchmark::kMillisecond);

void ContractualRevalued1000(benchmark::State& state) {
    const Rates& r = rates();
    ContractualRevaluedRequest rq;
    rq.RevalKind = 2;
    rq.Method = static_cast<int>(state.range(0));
    rq.DateFrom = Date::fromYmd(1992, 1, 1);
    rq.DateTo = Date::fromYmd(2006, 12, 31);
    rq.Amount = 1000000;
    rq.Rate = 6;
    rq.WithDebtChanges = true;
    const auto changes = debtChanges(rq.DateFrom, rq.DateTo, 1000);
    std::size_t rows = 0;
    for (auto _ : state) {
        EngineResult res = CalculateContractualInterestRevalued(rq, r.tom, r.robrest, changes);
        rows = res.rows.size();
        benchmark::DoNotOptimize(res);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(ContractualRevalued1000)->Arg(Conformal)->Arg(Linear)->ArgName("method")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
