// MG31 costs, in process: the whole core (evaluate: estimates, checks, TAU,
// BETA, the model) and the model alone on the hardest converging deck, the
// cut-off deck and a typical deck; the series summed term by term (the
// reference, what each deck cost before the fast path); a curve of 100
// times against one evaluation; the inversion and ERFCA alone; a run in
// memory (deck text to listing text); a whole MG31 process against starting
// a trivial one. MG31's series is slow at large TAU, where x_n = n/sqrt(TAU)
// grows slowly (at TAU 1.0E-06 and 1.0E-08 it takes one term).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "evaluation/core.h"
#include "inputs/deck.h"
#include "run.h"
#include "inputs/inputs.h"
#include "views/listing/listing.h"
#include "models/mg31/mg31.h"
#include "process.h"

namespace {

using korva::Inputs;

// BETA 1.0E+05 (K 1.0E+05, Ds = D), TAU 4.79E+04: near-alternating terms of
// magnitude 2 that fall only through the bracket, converging at term 998.
const Inputs kHardest{
    .title = "TITLE> HARDEST CONVERGING", .polymer_type = 3,
    .molecular_weight = 100, .diffusivity = 1.0e-5, .time_hours = 1.3295e6,
    .thickness = 1, .sides = 1, .initial_concentration = 1.0e-2, .phase = 3,
    .partition_coefficient = 1.0e5, .solid_type = 3,
    .phase_diffusivity = 1.0e-5};

// BETA 1.0E-03, TAU 1.0E+06: cut off at 999 terms, FM 5.72E-01 (the golden
// deck cutoff_result).
const Inputs kCutoff{
    .title = "TITLE> CUT OFF", .polymer_type = 3, .molecular_weight = 100,
    .diffusivity = 1.0e-5, .time_hours = 2.7778e3, .thickness = 1.0e-2,
    .sides = 1, .initial_concentration = 1.0e-2, .phase = 3,
    .partition_coefficient = 1.0e-3, .solid_type = 0,
    .phase_diffusivity = 1.0e-5};

// LDPE against an LDPE solid, MW 100, D and Ds estimated, K 0.5 from the
// two saturation concentrations, 0.1 cm on both sides: TAU 0.1, BETA 0.5.
const Inputs kTypical{
    .title = "TITLE> TYPICAL", .polymer_type = 3, .molecular_weight = 100,
    .time_hours = 7.4411, .thickness = 0.1, .sides = 2,
    .initial_concentration = 1.0e-2, .phase = 3, .polymer_saturation = 1.0e-2,
    .solid_type = 3, .phase_saturation = 5.0e-3};

// The deck as korva writes it, read back: what the program would see.
Inputs asread(const Inputs& in) {
  korva::Deck d =
      korva::deckfromtext("MG31.INP", korva::deckbytes(korva::Module::MG31, in));
  return korva::readinputs(korva::Module::MG31, d);
}

void BM_Evaluate(benchmark::State& st, const Inputs* deck) {
  const Inputs in = asread(*deck);
  const korva::Result r = korva::evaluate(korva::Module::MG31, in);
  if (!r.completed()) {
    st.SkipWithError("the deck does not complete");
    return;
  }
  st.counters["fast"] = r.fm.terms == 0;
  for (auto _ : st) benchmark::DoNotOptimize(korva::evaluate(korva::Module::MG31, in));
}
BENCHMARK_CAPTURE(BM_Evaluate, hardest, &kHardest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Evaluate, cutoff, &kCutoff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Evaluate, typical, &kTypical)->Unit(benchmark::kMicrosecond);

void BM_Model(benchmark::State& st, const Inputs* deck) {
  const korva::Result r = korva::evaluate(korva::Module::MG31, asread(*deck));
  for (auto _ : st) {
    const mg31::Model model(r.model);
    benchmark::DoNotOptimize(model.at(r.tau));
  }
}
BENCHMARK_CAPTURE(BM_Model, hardest, &kHardest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Model, cutoff, &kCutoff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Model, typical, &kTypical)->Unit(benchmark::kMicrosecond);

// The reference: every term summed, the inversion where cut off.
void BM_FullSeries(benchmark::State& st, const Inputs* deck) {
  const korva::Result r = korva::evaluate(korva::Module::MG31, asread(*deck));
  const korva::SeriesOutcome s = mg31::domdfisum(r.model.beta, r.tau);
  st.counters["terms"] = s.terms;
  st.counters["cutoff"] = s.cutoff;
  for (auto _ : st) benchmark::DoNotOptimize(mg31::DOMDFI(r.model.beta, r.tau));
}
BENCHMARK_CAPTURE(BM_FullSeries, hardest, &kHardest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullSeries, cutoff, &kCutoff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullSeries, typical, &kTypical)->Unit(benchmark::kMicrosecond);

// 100 times of the typical deck through evaluateat, against BM_Evaluate/
// typical: from the deck's time to 10 times it, and from 1/100 of it to it.
void BM_Curve(benchmark::State& st, bool after) {
  const Inputs in = asread(kTypical);
  std::vector<double> hours;
  for (int i = 0; i < 100; ++i)
    hours.push_back(after ? in.time_hours * (1 + 0.09 * i)
                          : in.time_hours * (i + 1) / 100);
  std::vector<korva::Result> out(hours.size());
  for (auto _ : st) {
    korva::evaluateat(korva::Module::MG31, in, hours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(BM_Curve, after, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Curve, upto, false)->Unit(benchmark::kMicrosecond);

void BM_Laplace(benchmark::State& st) {
  const korva::Result r = korva::evaluate(korva::Module::MG31, asread(kCutoff));
  for (auto _ : st)
    benchmark::DoNotOptimize(mg31::domdfilaplace(r.model.beta, r.tau));
}
BENCHMARK(BM_Laplace)->Unit(benchmark::kMicrosecond);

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

void BM_RunInMemory(benchmark::State& st) {
  const std::string deck = korva::deckbytes(korva::Module::MG31, kTypical);
  std::string listing;
  for (auto _ : st) {
    korva::runtext(mg31::kDescription, deck, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_RunInMemory)->Unit(benchmark::kMicrosecond);

const bool kProcess = korva::bench::registerprocess(
    "BM_Mg31Process", "BM_TrivialProcess", "MG31",
    korva::deckbytes(korva::Module::MG31, kTypical), benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
