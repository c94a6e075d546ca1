// MG31 costs: DOMDFI at its hardest converging input (998 terms), the
// cut-off path with the Laplace evaluator, ERFCA on each branch, a run in
// memory, and a whole process run of build/bin/MG31 against starting a
// trivial process.
#include <benchmark/benchmark.h>

#include <string>

#include "frame.h"
#include "listing.h"
#include "mg31.h"
#include "process.h"

namespace {

// LDPE in an LDPE solid, MW 100, air saturation from 0.76 torr: both
// diffusion estimates, the partition estimate, TAU, BETA and a result.
const char* const kDeck =
    "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n1.0000E+02\r\n"
    "1.0000E-01\r\n02\r\n1.0000E-02\r\n01\r\n0.0000E+00\r\n0.0000E+00\r\n"
    "0.0000E+00\r\n0.0000E+00\r\n0.0000E+00\r\n7.6000E-01\r\n0.0000E+00\r\n"
    "0.0000E+00\r\n03\r\n0.0000E+00";

// Near-alternating terms of magnitude 2 that fall only through the
// bracket: the most terms a converging series takes.
constexpr double kHardBeta = 1.0e5;
constexpr double kHardTau = 47863.0;
// Cut off at 999 terms; the evaluator gives 5.72E-01.
constexpr double kCutBeta = 1.0e-3;
constexpr double kCutTau = 1.0e6;

void BM_DomdfiSeriesHardest(benchmark::State& st) {
  const mg31::SeriesSum s = mg31::domdfisum(kHardBeta, kHardTau);
  if (s.cut_off || s.terms < 990) {
    st.SkipWithError("the hardest input no longer converges near the limit");
    return;
  }
  st.counters["terms"] = s.terms;
  double beta = kHardBeta, tau = kHardTau;
  for (auto _ : st) {
    benchmark::DoNotOptimize(beta);
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg31::domdfisum(beta, tau));
  }
}
BENCHMARK(BM_DomdfiSeriesHardest)->Unit(benchmark::kMicrosecond);

void BM_DomdfiHardest(benchmark::State& st) {  // with its listing line
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg31::DOMDFI(kHardBeta, kHardTau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DomdfiHardest)->Unit(benchmark::kMicrosecond);

void BM_DomdfiCutOff(benchmark::State& st) {  // 999 terms, then Talbot
  if (!mg31::domdfisum(kCutBeta, kCutTau).cut_off) {
    st.SkipWithError("the cut-off input is no longer cut off");
    return;
  }
  double fm;
  korva::Listing l;
  for (auto _ : st) {
    l.text.clear();
    mg31::DOMDFI(kCutBeta, kCutTau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DomdfiCutOff)->Unit(benchmark::kMicrosecond);

void BM_DomdfiLaplace(benchmark::State& st) {
  double beta = kCutBeta, tau = kCutTau;
  for (auto _ : st) {
    benchmark::DoNotOptimize(beta);
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg31::domdfilaplace(beta, tau));
  }
}
BENCHMARK(BM_DomdfiLaplace)->Unit(benchmark::kMicrosecond);

// ERFCA per branch: power series, asymptotic with SHANK, asymptotic
// converging on its own.
void BM_Erfca(benchmark::State& st) {
  double x = static_cast<double>(st.range(0)) / 10.0, w;
  for (auto _ : st) {
    benchmark::DoNotOptimize(x);
    mg31::ERFCA(x, w);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_Erfca)->Arg(20)->Arg(40)->Arg(42)->Arg(80);

void BM_Mg31RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    korva::runtext("MG31", kDeck, mg31::run, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg31RunInMemory)->Unit(benchmark::kMicrosecond);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg31Process", "BM_TrivialProcess", "MG31", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
