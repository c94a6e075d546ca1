// MG20 costs: the whole core and the model alone on a typical deck (TAU
// 0.1), the hardest converging deck (TAU 1.0E-06) and the cut-off deck
// (TAU 1.0E-08); the full series those replace; one scenario at 100 times
// against one evaluation; the last root's search, the inversion and the
// short-time form; a run in memory with its listing; and a whole process
// run of build/bin/MG20 against starting a trivial process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "run.h"
#include "inputs/inputs.h"
#include "models/mg20/mg20.h"
#include "process.h"

namespace {

constexpr double kGamma = 1.0e4;

// LDPE, D given (1.0E-09), 0.1 cm one side, K 1 and KM 1.0E-04 cm/s given
// (GAMMA 1.0E+04: terms that fall like 2/b^2, the slowest of the model),
// the time giving TAU = 10^-arg.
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
  in.partition_coefficient = 1;
  in.polymer_saturation = 0.01;
  in.mass_transfer_coefficient = 1.0e-4;
  in.time_hours = tau * 0.01 / 1.0e-9 / 3600;
  return in;
}

double tauof(const benchmark::State& st) {
  return std::pow(10.0, -static_cast<double>(st.range(0)));
}

// The whole core: prepare, a new Model, the fraction migrated.
void BM_Mg20Evaluate(benchmark::State& st) {
  const korva::Inputs in = deckat(tauof(st));
  const korva::Result r = korva::evaluate(korva::Module::MG20, in);
  st.counters["terms"] = r.fm.terms;
  st.counters["cutoff"] = r.fm.cutoff;
  for (auto _ : st) benchmark::DoNotOptimize(korva::evaluate(korva::Module::MG20, in));
}
BENCHMARK(BM_Mg20Evaluate)->Arg(1)->Arg(6)->Arg(8);

// The model alone: a new Model and its at(TAU).
void BM_Mg20Model(benchmark::State& st) {
  double tau = tauof(st);
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg20::DOMBFI(kGamma, tau));
  }
}
BENCHMARK(BM_Mg20Model)->Arg(1)->Arg(6)->Arg(8);

// The full series with fresh roots, as every TAU was summed before the
// fast path (999 roots at 1.0E-06 and 1.0E-08).
void BM_Mg20FullSeries(benchmark::State& st) {
  double tau = tauof(st);
  st.counters["terms"] = mg20::series(kGamma, tau).terms;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg20::series(kGamma, tau));
  }
}
BENCHMARK(BM_Mg20FullSeries)->Arg(1)->Arg(6)->Arg(8);

// The typical scenario at 100 times, log-spaced over 10^-arg .. 100 times
// its own (arg 0: TAU 0.1 .. 10, the roots of one evaluation; arg 2: TAU
// 1.0E-03 .. 10, a quarter of the times on the fast path).
void BM_Mg20Curve100(benchmark::State& st) {
  const korva::Inputs in = deckat(0.1);
  const double from = -static_cast<double>(st.range(0));
  std::vector<double> hours(100);
  for (int i = 0; i < 100; ++i)
    hours[i] = in.time_hours * std::pow(10.0, from + (2 - from) * i / 99);
  std::vector<korva::Result> out(hours.size());
  for (auto _ : st) {
    korva::evaluateat(korva::Module::MG20, in, hours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mg20Curve100)->Arg(0)->Arg(2);

// The model alone at the same 100 TAU: one new Model, its roots found
// once (against BM_Mg20Model/1, one TAU).
void BM_Mg20ModelCurve100(benchmark::State& st) {
  const double from = -static_cast<double>(st.range(0));
  std::vector<double> taus(100);
  for (int i = 0; i < 100; ++i) taus[i] = 0.1 * std::pow(10.0, from + (2 - from) * i / 99);
  for (auto _ : st) {
    mg20::Model model({.gamma = kGamma});
    for (double tau : taus) benchmark::DoNotOptimize(model.at(tau));
  }
}
BENCHMARK(BM_Mg20ModelCurve100)->Arg(0)->Arg(2);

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

// The evaluator below TAU 1.0E-02, in place of the inversion.
void BM_ShortTimeFm(benchmark::State& st) {
  double tau = 1.0e-7;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg20::shorttimefm(kGamma, tau));
  }
}
BENCHMARK(BM_ShortTimeFm);

// Deck text in, listing text out, as the program does it without the files.
void BM_Mg20RunInMemory(benchmark::State& st) {
  const std::string deck =
      korva::deckbytes(korva::Module::MG20, deckat(tauof(st)));
  std::string listing;
  for (auto _ : st) {
    if (korva::runtext(mg20::kDescription, deck, listing) != 0)
      st.SkipWithError("the run failed");
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg20RunInMemory)->Arg(1)->Arg(6)->Arg(8);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg20Process", "BM_TrivialProcess", "MG20",
    korva::deckbytes(korva::Module::MG20, deckat(0.1)), benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
