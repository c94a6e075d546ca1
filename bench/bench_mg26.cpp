// MG26 costs: the whole core and the model alone on a typical deck (TAU
// 0.1), the hardest converging deck (TAU 1.0E-06) and the cut-off deck
// (TAU 1.0E-08); the full series those replace; one scenario at 100 times
// against one evaluation; the root searches, the inversion and the
// short-time form; a run in memory with its listing; and a whole process
// run of build/bin/MG26 against starting a trivial process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "run.h"
#include "inputs/inputs.h"
#include "models/mg26/mg26.h"
#include "process.h"

namespace {

// LDPE, D given (1.0E-09), 0.1 cm one side, K 1, 100 cm2 and 1.0E-05 m3
// (ALPHA 1), the time giving TAU = 10^-arg.
korva::Inputs deckat(double tau) {
  korva::Inputs in;
  in.title = "TITLE> BENCH";
  in.polymer_type = 3;
  in.molecular_weight = 100;
  in.diffusivity = 1.0e-9;
  in.thickness = 0.1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  in.phase = 1;
  in.phase_volume = 1.0e-5;
  in.surface_area = 100;
  in.partition_coefficient = 1;
  in.time_hours = tau * 0.01 / 1.0e-9 / 3600;
  return in;
}

double tauof(const benchmark::State& st) {
  return std::pow(10.0, -static_cast<double>(st.range(0)));
}

// The whole core: prepare, a new Model, the fraction migrated.
void BM_Mg26Evaluate(benchmark::State& st) {
  const korva::Inputs in = deckat(tauof(st));
  const korva::Result r = korva::evaluate(korva::Module::MG26, in);
  st.counters["terms"] = r.fm.terms;
  st.counters["cutoff"] = r.fm.cutoff;
  for (auto _ : st) benchmark::DoNotOptimize(korva::evaluate(korva::Module::MG26, in));
}
BENCHMARK(BM_Mg26Evaluate)->Arg(1)->Arg(6)->Arg(8);

// The model alone: a new Model and its at(TAU).
void BM_Mg26Model(benchmark::State& st) {
  double tau = tauof(st);
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::DOMMFF(1.0, tau));
  }
}
BENCHMARK(BM_Mg26Model)->Arg(1)->Arg(6)->Arg(8);

// The full series with fresh roots, as every TAU was summed before the
// fast path (999 roots at 1.0E-06 and 1.0E-08).
void BM_Mg26FullSeries(benchmark::State& st) {
  double tau = tauof(st);
  st.counters["terms"] = mg26::series(1.0, tau).terms;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::series(1.0, tau));
  }
}
BENCHMARK(BM_Mg26FullSeries)->Arg(1)->Arg(6)->Arg(8);

// The typical scenario at 100 times, log-spaced over 10^-arg .. 100 times
// its own (arg 0: TAU 0.1 .. 10, the roots of one evaluation; arg 2: TAU
// 1.0E-03 .. 10, a quarter of the times on the fast path).
void BM_Mg26Curve100(benchmark::State& st) {
  const korva::Inputs in = deckat(0.1);
  const double from = -static_cast<double>(st.range(0));
  std::vector<double> hours(100);
  for (int i = 0; i < 100; ++i)
    hours[i] = in.time_hours * std::pow(10.0, from + (2 - from) * i / 99);
  std::vector<korva::Result> out(hours.size());
  for (auto _ : st) {
    korva::evaluateat(korva::Module::MG26, in, hours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mg26Curve100)->Arg(0)->Arg(2);

// The model alone at the same 100 TAU: one new Model, its roots found
// once (against BM_Mg26Model/1, one TAU).
void BM_Mg26ModelCurve100(benchmark::State& st) {
  const double from = -static_cast<double>(st.range(0));
  std::vector<double> taus(100);
  for (int i = 0; i < 100; ++i) taus[i] = 0.1 * std::pow(10.0, from + (2 - from) * i / 99);
  for (auto _ : st) {
    mg26::Model model({.alpha = 1.0});
    for (double tau : taus) benchmark::DoNotOptimize(model.at(tau));
  }
}
BENCHMARK(BM_Mg26ModelCurve100)->Arg(0)->Arg(2);

void BM_RootmffHighRoot(benchmark::State& st) {  // near the pole
  double alpha = 1000;
  for (auto _ : st) {
    benchmark::DoNotOptimize(alpha);
    benchmark::DoNotOptimize(mg26::rootsearch(alpha, 999));
  }
}
BENCHMARK(BM_RootmffHighRoot);

// A root Newton's search misses (ALPHA 1.0E+12): its restarts, then the
// fixed point on the distance from the asymptote.
void BM_RootmffLargeAlpha(benchmark::State& st) {
  double alpha = 1.0e12;
  for (auto _ : st) {
    benchmark::DoNotOptimize(alpha);
    benchmark::DoNotOptimize(mg26::rootsearch(alpha, 999));
  }
}
BENCHMARK(BM_RootmffLargeAlpha);

void BM_LaplaceFm(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::laplacefm(1.0, tau));
  }
}
BENCHMARK(BM_LaplaceFm);

// The evaluator below TAU 1.0E-02, in place of the inversion.
void BM_ShortTimeFm(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg26::shorttimefm(1.0, tau));
  }
}
BENCHMARK(BM_ShortTimeFm);

// Deck text in, listing text out, as the program does it without the files.
void BM_Mg26RunInMemory(benchmark::State& st) {
  const std::string deck =
      korva::deckbytes(korva::Module::MG26, deckat(tauof(st)));
  std::string listing;
  for (auto _ : st) {
    if (korva::runtext(mg26::kDescription, deck, listing) != 0)
      st.SkipWithError("the run failed");
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg26RunInMemory)->Arg(1)->Arg(6)->Arg(8);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg26Process", "BM_TrivialProcess", "MG26",
    korva::deckbytes(korva::Module::MG26, deckat(0.1)), benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
