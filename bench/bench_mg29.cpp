// MG29 timings: DOMDFF at its hardest converging input, the cut-off path
// (999 roots, then the Laplace inversion), one run in memory, and a whole
// MG29 process against starting a trivial one.
#include <benchmark/benchmark.h>

#include <string>

#include "frame.h"
#include "mg29.h"
#include "process.h"

namespace {

// Small r = BETA/ALPHA': the roots crowd near 0, each search starts with
// its doubling steps away from a pole, and the rule is met at term 999.
constexpr double kHardBeta = 1.7503876449243427;
constexpr double kHardAlpha = 9008.0188104973877;
constexpr double kHardTau = 32.88659583588786;

void BM_DOMDFF_Hardest(benchmark::State& state) {
  korva::Listing probe;
  const mg29::SeriesResult s =
      mg29::domseries(kHardBeta, kHardAlpha, kHardTau, probe);
  if (s.cutoff) {
    state.SkipWithError("input is cut off, not converging");
    return;
  }
  state.counters["terms"] = s.terms;
  for (auto _ : state) {
    korva::Listing l;
    double fm = 0;
    mg29::DOMDFF(kHardBeta, kHardAlpha, kHardTau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DOMDFF_Hardest)->Unit(benchmark::kMillisecond);

void BM_DOMDFF_Cutoff(benchmark::State& state) {
  const double beta = 0.0316, alpha = 100, tau = 10;
  for (auto _ : state) {
    korva::Listing l;
    double fm = 0;
    mg29::DOMDFF(beta, alpha, tau, fm, l);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_DOMDFF_Cutoff)->Unit(benchmark::kMillisecond);

void BM_Laplace_Only(benchmark::State& state) {
  for (auto _ : state) {
    double fm = mg29::laplacefm(0.0316, 100, 10, mg29::kLaplaceNodes);
    benchmark::DoNotOptimize(fm);
  }
}
BENCHMARK(BM_Laplace_Only)->Unit(benchmark::kMicrosecond);

// A deck in the front-end's format (CR LF, "%02d" / "%10.4E").
std::string deck() {
  return "TITLE> BENCH\r\n03\r\n1.0000E+02\r\n0.0000E+00\r\n1.0000E+02\r\n"
         "1.0000E-01\r\n01\r\n1.0000E-02\r\n02\r\n1.0000E-06\r\n2.0000E+01\r\n"
         "0.0000E+00\r\n1.0000E-02\r\n0.0000E+00\r\n0.0000E+00\r\n"
         "0.0000E+00\r\n0.0000E+00\r\n2.5000E+01\r\n1.0000E+03\r\n01\r\n"
         "0.0000E+00";
}

void BM_Run_InMemory(benchmark::State& state) {
  const std::string d = deck();
  for (auto _ : state) {
    std::string listing;
    int status = korva::runtext("MG29", d, mg29::run, listing);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_Run_InMemory)->Unit(benchmark::kMicrosecond);

const bool kProcess = korva::bench::registerprocess(
    "BM_Process_MG29", "BM_Process_True", "MG29", deck(), benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
