// MG20 costs: DOMBFI at its hardest converging input (999 roots), the
// cut-off path with the Laplace evaluator, a run in memory, and a whole
// process run of build/bin/MG20 against starting a trivial process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "frame.h"
#include "listing.h"
#include "mg20.h"
#include "process.h"

namespace {

// The AIR11 golden deck: K and KM estimated (horizontal, indoors).
const char* const kDeck =
    "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n1.0000E-09\r\n2.4000E+01\r\n"
    "1.0000E-01\r\n01\r\n2.0000E-02\r\n01\r\n1.0000E-03\r\n"
    "1.0000E+02\r\n0.0000E+00\r\n1.0000E-02\r\n1.0000E-04\r\n"
    "0.0000E+00\r\n7.6000E+02\r\n0.0000E+00\r\n0.0000E+00\r\n"
    "0.0000E+00\r\n01\r\n01\r\n1.0000E+01\r\n1.0000E+02\r\n"
    "5.0000E+01\r\n0.0000E+00\r\n00\r\n0.0000E+00\r\n0.0000E+00";

// A large GAMMA: terms fall off like 2/beta^2, the slowest of the model.
constexpr double kGamma = 1.0e4;

// The smallest TAU (to 1.0E-04 relative) whose series still converges: it
// needs the most roots, 999 or close to it.
double hardesttau() {
  double lo = 1.0e-8, hi = 1.0e-3;  // cut off at lo, converging at hi
  while (hi / lo > 1.0001) {
    const double mid = std::sqrt(lo * hi);
    (mg20::series(kGamma, mid).cutoff ? lo : hi) = mid;
  }
  return hi;
}

void BM_DombfiSeriesHardest(benchmark::State& st) {
  double tau = hardesttau();
  st.counters["terms"] = mg20::series(kGamma, tau).terms;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg20::series(kGamma, tau));
  }
}
BENCHMARK(BM_DombfiSeriesHardest);

void BM_DombfiCutOff(benchmark::State& st) {  // 999 roots, then Talbot
  const double gamma = kGamma, tau = 1.0e-7;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg20::DOMBFI(gamma, tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DombfiCutOff);

void BM_RootbfiHighRoot(benchmark::State& st) {  // the last root of the table
  double gamma = kGamma;
  for (auto _ : st) {
    benchmark::DoNotOptimize(gamma);
    benchmark::DoNotOptimize(mg20::rootsearch(gamma, 999));
  }
}
BENCHMARK(BM_RootbfiHighRoot);

void BM_LaplaceFm(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg20::laplacefm(kGamma, tau));
  }
}
BENCHMARK(BM_LaplaceFm);

void BM_Mg20RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    if (korva::runtext("MG20", kDeck, mg20::run, listing) != 0)
      st.SkipWithError("the run failed");
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg20RunInMemory);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg20Process", "BM_TrivialProcess", "MG20", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
