// Speed of MG17: the series at its hardest converging input, the cut-off
// path (1000 terms, then the Laplace value), the root search alone, and a
// whole MG17 process run beside starting a trivial process.
#include <benchmark/benchmark.h>

#include "mg17.h"
#include "process.h"

namespace {

// GAMMA 1, ALPHA 1, TAU 2.27E-07: the series meets its stopping rule at the
// very last of the 1000 terms (a slightly smaller TAU is cut off).
void BM_DombffHardestConverging(benchmark::State& state) {
  const double gamma = 1, alpha = 1, tau = 2.27e-7;
  const mg17::SeriesResult r = mg17::series(gamma, alpha, tau);
  if (r.cutoff || r.terms < 990) state.SkipWithError("input is not the hardest converging one");
  for (auto _ : state) benchmark::DoNotOptimize(mg17::DOMBFF(gamma, alpha, tau));
  state.counters["terms"] = r.terms;
}
BENCHMARK(BM_DombffHardestConverging);

// GAMMA 50, ALPHA 1, TAU 1.0E-07: 1000 terms without meeting the rule, then
// the Laplace inversion and the note.
void BM_DombffCutoff(benchmark::State& state) {
  const double gamma = 50, alpha = 1, tau = 1e-7;
  for (auto _ : state) benchmark::DoNotOptimize(mg17::DOMBFF(gamma, alpha, tau));
}
BENCHMARK(BM_DombffCutoff);

// The Laplace value alone (24 complex transform evaluations).
void BM_LaplaceValue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mg17::laplacefm(50, 1, 1e-7));
}
BENCHMARK(BM_LaplaceValue);

// All 999 roots of one table, computed as DOMBFF does.
void BM_RootTable(benchmark::State& state) {
  for (auto _ : state) {
    for (int n = 1; n < mg17::kTermLimit; ++n)
      benchmark::DoNotOptimize(mg17::rootsearch(1, 1, n).x);
  }
}
BENCHMARK(BM_RootTable);

// A deck with D, K and h estimated (air, horizontal outdoors).
const char* kDeck =
    "TITLE> MG17 BENCHMARK\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n2.4000E+01\r\n"
    "1.0000E-01\r\n01\r\n1.0000E-02\r\n01\r\n1.0000E-03\r\n1.0000E+02\r\n"
    "0.0000E+00\r\n1.0000E-02\r\n0.0000E+00\r\n0.0000E+00\r\n1.0000E+00\r\n"
    "2.5000E+01\r\n1.0000E+03\r\n0.0000E+00\r\n01\r\n02\r\n1.0000E+01\r\n"
    "1.0000E+02\r\n5.0000E+01\r\n2.0000E+01\r\n02\r\n1.0000E+01\r\n1.0000E+00";

// MG17 reads and writes its files in the current directory: run it in a
// private temporary folder holding the deck.
const bool kProcess = korva::bench::registerprocess(
    "BM_ProcessMG17", "BM_ProcessTrue", "MG17", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
