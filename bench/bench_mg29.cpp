// MG29 costs, in process: the whole core (evaluate: estimates, checks, TAU,
// the model) and the model alone on the hardest converging deck, the
// cut-off deck and a typical deck; the full series every root found afresh
// (the reference, what each deck cost before the fast path); a curve of 100
// times against one evaluation; the Laplace inversion alone; a run in
// memory (deck text to listing text); a whole MG29 process against starting
// a trivial one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "evaluation/core.h"
#include "inputs/deck.h"
#include "run.h"
#include "inputs/inputs.h"
#include "models/mg29/mg29.h"
#include "process.h"

namespace {

using korva::Inputs;

// BETA 1000, ALPHA 1 (K 10, Ds = 10^4 D, 1 cm3 of solid on 1000 cm2,
// 0.01 cm): TAU 1.0005E-06 converges at term 999, the most terms a
// converging series takes (up to TAU 1.0003E-06 it is cut off).
const Inputs kHardest{
    .title = "TITLE> HARDEST CONVERGING", .polymer_type = 3,
    .molecular_weight = 100, .diffusivity = 1.0e-8, .time_hours = 2.7792e-6,
    .thickness = 1.0e-2, .sides = 1, .initial_concentration = 1.0e-2,
    .phase = 3, .phase_volume = 1.0e-6, .surface_area = 1.0e3,
    .partition_coefficient = 10, .solid_type = 3, .phase_diffusivity = 1.0e-4};

// The same scenario at TAU 1.0E-08: cut off at 999 terms, FM 1.13E-04.
Inputs cutoffdeck() {
  Inputs in = kHardest;
  in.title = "TITLE> CUT OFF";
  in.time_hours = 2.7778e-8;
  return in;
}
const Inputs kCutoff = cutoffdeck();

// LDPE into an LDPE solid, MW 100, D and Ds estimated, K 0.5 from the two
// saturation concentrations, 10 cm3 of solid on 100 cm2, 0.1 cm: TAU 0.1,
// ALPHA 0.5, BETA 0.5 (11 terms).
const Inputs kTypical{
    .title = "TITLE> TYPICAL", .polymer_type = 3, .molecular_weight = 100,
    .time_hours = 2.9764e1, .thickness = 0.1, .sides = 1,
    .initial_concentration = 1.0e-2, .phase = 3, .phase_volume = 1.0e-5,
    .surface_area = 100, .polymer_saturation = 1.0e-2,
    .solid_type = 3, .phase_saturation = 5.0e-3};

// The deck as korva writes it, read back: what the program would see.
Inputs asread(const Inputs& in) {
  korva::Deck d =
      korva::deckfromtext("MG29.INP", korva::deckbytes(korva::Module::MG29, in));
  return korva::readinputs(korva::Module::MG29, d);
}

void BM_Evaluate(benchmark::State& st, const Inputs* deck) {
  const Inputs in = asread(*deck);
  const korva::Result r = korva::evaluate(korva::Module::MG29, in);
  if (!r.completed()) {
    st.SkipWithError("the deck does not complete");
    return;
  }
  st.counters["fast"] = r.fm.terms == 0;
  for (auto _ : st) benchmark::DoNotOptimize(korva::evaluate(korva::Module::MG29, in));
}
BENCHMARK_CAPTURE(BM_Evaluate, hardest, &kHardest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Evaluate, cutoff, &kCutoff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Evaluate, typical, &kTypical)->Unit(benchmark::kMicrosecond);

// The model alone: a fresh Model (no roots kept) at the deck's TAU.
void BM_Model(benchmark::State& st, const Inputs* deck) {
  const korva::Result r = korva::evaluate(korva::Module::MG29, asread(*deck));
  for (auto _ : st) {
    mg29::Model model(r.model);
    benchmark::DoNotOptimize(model.at(r.tau));
  }
}
BENCHMARK_CAPTURE(BM_Model, hardest, &kHardest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Model, cutoff, &kCutoff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Model, typical, &kTypical)->Unit(benchmark::kMicrosecond);

// The reference: every root found and summed, the inversion where cut off.
void BM_FullSeries(benchmark::State& st, const Inputs* deck) {
  const korva::Result r = korva::evaluate(korva::Module::MG29, asread(*deck));
  const korva::SeriesOutcome s = mg29::domseries(r.model.beta, r.model.alpha, r.tau);
  st.counters["terms"] = s.terms;
  st.counters["cutoff"] = s.cutoff;
  for (auto _ : st)
    benchmark::DoNotOptimize(mg29::DOMDFF(r.model.beta, r.model.alpha, r.tau));
}
BENCHMARK_CAPTURE(BM_FullSeries, hardest, &kHardest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullSeries, cutoff, &kCutoff)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullSeries, typical, &kTypical)->Unit(benchmark::kMicrosecond);

// 100 times of the typical deck through evaluateat, against BM_Evaluate/
// typical. after: from the deck's time to 10 times it (no root beyond the
// deck's own is needed); upto: from 1/100 of the deck's time to it (TAU
// 0.001 to 0.1: more roots, and the fast path below TAU 0.03).
void BM_Curve(benchmark::State& st, bool after) {
  const Inputs in = asread(kTypical);
  std::vector<double> hours;
  for (int i = 0; i < 100; ++i)
    hours.push_back(after ? in.time_hours * (1 + 0.09 * i)
                          : in.time_hours * (i + 1) / 100);
  std::vector<korva::Result> out(hours.size());
  for (auto _ : st) {
    korva::evaluateat(korva::Module::MG29, in, hours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(BM_Curve, after, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Curve, upto, false)->Unit(benchmark::kMicrosecond);

void BM_Laplace(benchmark::State& st) {
  const korva::Result r = korva::evaluate(korva::Module::MG29, asread(kCutoff));
  for (auto _ : st)
    benchmark::DoNotOptimize(mg29::laplacefm(r.model.beta, r.model.alpha, r.tau,
                                             mg29::kLaplaceNodes));
}
BENCHMARK(BM_Laplace)->Unit(benchmark::kMicrosecond);

void BM_RunInMemory(benchmark::State& st) {
  const std::string deck = korva::deckbytes(korva::Module::MG29, kTypical);
  std::string listing;
  for (auto _ : st) {
    korva::runtext(mg29::kDescription, deck, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_RunInMemory)->Unit(benchmark::kMicrosecond);

const bool kProcess = korva::bench::registerprocess(
    "BM_Process_MG29", "BM_Process_True", "MG29",
    korva::deckbytes(korva::Module::MG29, kTypical), benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
