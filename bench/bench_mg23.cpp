// MG23 costs: DOMMFI at its hardest converging TAU, the cut-off path with
// the Laplace evaluator, the core on a deck and at 100 times, a run in memory, and a whole process run of
// build/bin/MG23 against starting a trivial process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "run.h"
#include "views/listing/listing.h"
#include "models/mg23/mg23.h"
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

void BM_DommfiHardest(benchmark::State& st) {  // the model's result
  double tau = 1.0e-6;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg23::DOMMFI(tau));
  }
}
BENCHMARK(BM_DommfiHardest);

void BM_DommfiCutOff(benchmark::State& st) {  // 1000 terms, then Talbot
  double tau = 1.0e-8;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg23::DOMMFI(tau));
  }
}
BENCHMARK(BM_DommfiCutOff);

// The whole core on a deck: D given (1.0E-09), 0.1 cm one side, the time
// giving TAU 0.1 (typical), 1.0E-06 (the hardest converging) and 1.0E-08
// (cut off).
korva::Inputs deckat(double tau) {
  korva::Inputs in;
  in.title = "TITLE> BENCH";
  in.polymer_type = 3;
  in.diffusivity = 1.0e-9;
  in.thickness = 0.1;
  in.sides = 1;
  in.time_hours = tau * 0.01 / 1.0e-9 / 3600;
  return in;
}

void BM_Mg23Evaluate(benchmark::State& st) {
  const korva::Inputs in = deckat(std::pow(10.0, -static_cast<double>(st.range(0))));
  for (auto _ : st) benchmark::DoNotOptimize(korva::evaluate(korva::Module::MG23, in));
}
BENCHMARK(BM_Mg23Evaluate)->Arg(1)->Arg(6)->Arg(8);

// The same typical scenario at 100 times from 0.01 to 100 times its own.
void BM_Mg23Curve100(benchmark::State& st) {
  const korva::Inputs in = deckat(0.1);
  std::vector<double> hours(100);
  for (int i = 0; i < 100; ++i)
    hours[i] = in.time_hours * std::pow(10.0, -2 + 4.0 * i / 99);
  std::vector<korva::Result> out(hours.size());
  for (auto _ : st) {
    korva::evaluateat(korva::Module::MG23, in, hours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mg23Curve100);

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
    korva::runtext(mg23::kDescription, kDeck, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg23RunInMemory);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg23Process", "BM_TrivialProcess", "MG23", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
