// Computing the repayment plan of a 40-year loan with monthly instalments (480 instalments).
#include "loans/AmortisationPlan.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orv::loans;

Loan fortyYearLoan(bool annuity) {
    Loan loan;
    loan.Stevilka = 1;
    loan.Znesek = 250000.0;
    loan.RObrMera = 4.25;
    loan.Doba = 480;
    loan.Perioda = PeriodaMesecno;
    loan.VrstaIzracuna = annuity;
    loan.ZacDatum = orv::Date::fromYmd(2024, 1, 31);
    return loan;
}

void BM_AnnuityPlan480(benchmark::State& state) {
    const Loan loan = fortyYearLoan(true);
    for (auto _ : state) {
        PlanOutcome outcome = ComputeAmortisationPlan(loan);
        benchmark::DoNotOptimize(outcome.Plan.Rows.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_AnnuityPlan480)->Unit(benchmark::kMicrosecond);

void BM_EqualPrincipalPlan480(benchmark::State& state) {
    const Loan loan = fortyYearLoan(false);
    for (auto _ : state) {
        PlanOutcome outcome = ComputeAmortisationPlan(loan);
        benchmark::DoNotOptimize(outcome.Plan.Rows.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_EqualPrincipalPlan480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
