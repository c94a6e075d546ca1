// MG26 costs: DOMMFF at its hardest converging input (999 roots), the
// cut-off path with the Laplace evaluator, a run in memory, and a whole
// process run of build/bin/MG26 against starting a trivial process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "frame.h"
#include "listing.h"
#include "mg26.h"
#include "process.h"

namespace {

// The GIVEN golden deck: LDPE, D given, K 0.5, ALPHA 50, TAU 8.64E-03.
const char* const kDeck =
    "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n1.0000E-09\r\n2.4000E+01\r\n"
    "1.0000E-01\r\n01\r\n1.0000E-02\r\n01\r\n1.0000E-03\r\n"
    "1.0000E+02\r\n5.0000E-01\r\n1.0000E-02\r\n0.0000E+00\r\n"
    "0.0000E+00\r\n0.0000E+00\r\n0.0000E+00\r\n0.0000E+00";

constexpr double kAlpha = 1.0;

// The smallest TAU (to 1.0E-04 relative) whose series still converges: it
// needs the most roots, 999 or close to it.
double hardesttau() {
  double lo = 1.0e-8, hi = 1.0e-3;  // cut off at lo, converging at hi
  while (hi / lo > 1.0001) {
    const double mid = std::sqrt(lo * hi);
    (mg26::series(kAlpha, mid).cutoff ? lo : hi) = mid;
  }
  return hi;
}

void BM_DommffSeriesHardest(benchmark::State& st) {
  double tau = hardesttau();
  st.counters["terms"] = mg26::series(kAlpha, tau).terms;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::series(kAlpha, tau));
  }
}
BENCHMARK(BM_DommffSeriesHardest);

void BM_DommffCutOff(benchmark::State& st) {  // 999 roots, then Talbot
  const double alpha = kAlpha, tau = 1.0e-7;
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg26::DOMMFF(alpha, tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DommffCutOff);

void BM_RootmffHighRoot(benchmark::State& st) {  // near the pole
  double alpha = 1000;
  for (auto _ : st) {
    benchmark::DoNotOptimize(alpha);
    benchmark::DoNotOptimize(mg26::rootsearch(alpha, 999));
  }
}
BENCHMARK(BM_RootmffHighRoot);

void BM_LaplaceFm(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::laplacefm(kAlpha, tau));
  }
}
BENCHMARK(BM_LaplaceFm);

void BM_Mg26RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    if (korva::runtext("MG26", kDeck, mg26::run, listing) != 0)
      st.SkipWithError("the run failed");
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg26RunInMemory);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg26Process", "BM_TrivialProcess", "MG26", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
