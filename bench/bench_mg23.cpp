// MG23 costs: DOMMFI at its hardest converging TAU, the cut-off path with
// the Laplace evaluator, a run in memory, and a whole process run of
// build/bin/MG23 against starting a trivial process.
#include <benchmark/benchmark.h>

#include <string>

#include "frame.h"
#include "listing.h"
#include "mg23.h"
#include "process.h"

namespace {

// LDPE, MW 100, 2 h, 0.05 cm, both sides: the estimate, TAU, a result.
const char* const kDeck =
    "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2.0000E+00\r\n"
    "5.0000E-02\r\n02\r\n1.0000E+02";

void BM_DommfiSeriesHardest(benchmark::State& st) {  // 998 terms
  double tau = 1.0e-6;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg23::dommfiseries(tau));
  }
}
BENCHMARK(BM_DommfiSeriesHardest);

void BM_DommfiHardest(benchmark::State& st) {  // with its listing line
  const double tau = 1.0e-6;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg23::DOMMFI(tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DommfiHardest);

void BM_DommfiCutOff(benchmark::State& st) {  // 1000 terms, then Talbot
  const double tau = 1.0e-7;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg23::DOMMFI(tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DommfiCutOff);

void BM_FmLaplace(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg23::fmlaplace(tau));
  }
}
BENCHMARK(BM_FmLaplace);

void BM_Mg23RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    korva::runtext("MG23", kDeck, mg23::run, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg23RunInMemory);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg23Process", "BM_TrivialProcess", "MG23", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
