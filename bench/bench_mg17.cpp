// Speed of MG17: the whole core and the model alone on a typical deck, on
// the hardest converging deck and on cut-off decks; the full series beside
// them (what every TAU cost before the fast path); a curve of 100 times
// against one evaluation; the Laplace value and a root table alone; a run
// in memory; and a whole MG17 process beside starting a trivial process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "run.h"
#include "models/mg17/mg17.h"
#include "process.h"

namespace {

// LDPE, MW 100, D 1.0E-09, 0.1 cm one side; air, 1 m3, 100 cm2, K 0.5 and
// h given: ALPHA 5.0E+04, GAMMA 5.0E+04 (h 1.0E-03) or 5.0E+03 (h 1.0E-04);
// the time sets TAU = hours * 3.6E-04.
korva::Inputs deck(double hours, double h) {
  korva::Inputs in;
  in.title = "TITLE> MG17 BENCHMARK";
  in.polymer_type = 3;
  in.molecular_weight = 100;
  in.diffusivity = 1.0e-9;
  in.time_hours = hours;
  in.thickness = 0.1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  in.phase = 1;
  in.phase_volume = 1;
  in.surface_area = 100;
  in.partition_coefficient = 0.5;
  in.mass_transfer_coefficient = h;
  in.position = 1;
  in.location = 1;
  return in;
}

struct Case {
  const char* what;
  double hours, h;  // hours as the deck holds them
};
// Arg i of the deck benchmarks.
const Case kCases[] = {
    {"typical TAU 1.0E-01", 2.7778e+02, 1.0e-3},
    // The series stops at term 994 of 1000.
    {"hardest converging TAU 1.0E-06 GAMMA 5.0E+03", 2.7778e-03, 1.0e-4},
    // The series needs more than 1000 terms from TAU 1.0016E-06 down.
    {"cut off TAU 1.0E-06 GAMMA 5.0E+04", 2.7778e-03, 1.0e-3},
    {"cut off TAU 1.0E-08 (advice)", 2.7778e-05, 1.0e-3},
};

// The case and how the fraction measured was obtained.
void describe(benchmark::State& st, const korva::Fm& fm) {
  const Case& c = kCases[st.range(0)];
  st.SetLabel(std::string(c.what) + (fm.cutoff ? ", cut off" : "") +
              (fm.advice() ? ", advice" : "") +
              (fm.terms ? ", " + std::to_string(fm.terms) + " terms"
                        : ", Laplace value"));
}

// The whole core: prepare and the model at the deck's TAU.
void BM_Mg17Evaluate(benchmark::State& st) {
  const Case& c = kCases[st.range(0)];
  const korva::Inputs in = deck(c.hours, c.h);
  for (auto _ : st) benchmark::DoNotOptimize(korva::evaluate(korva::Module::MG17, in));
  describe(st, korva::evaluate(korva::Module::MG17, in).fm);
}
BENCHMARK(BM_Mg17Evaluate)->DenseRange(0, 3);

// The model alone: a fresh Model (no roots yet) at TAU.
void BM_Mg17Model(benchmark::State& st) {
  const Case& c = kCases[st.range(0)];
  const korva::Result r = korva::evaluate(korva::Module::MG17, deck(c.hours, c.h));
  for (auto _ : st) {
    mg17::Model model(r.model);
    benchmark::DoNotOptimize(model.at(r.tau));
  }
  describe(st, r.fm);
}
BENCHMARK(BM_Mg17Model)->DenseRange(0, 3);

// The full series at the same TAU (every TAU took this path before).
void BM_Mg17FullSeries(benchmark::State& st) {
  const Case& c = kCases[st.range(0)];
  const korva::Result r = korva::evaluate(korva::Module::MG17, deck(c.hours, c.h));
  for (auto _ : st)
    benchmark::DoNotOptimize(mg17::DOMBFF(r.model.gamma, r.model.alpha, r.tau));
  describe(st, mg17::DOMBFF(r.model.gamma, r.model.alpha, r.tau));
}
BENCHMARK(BM_Mg17FullSeries)->DenseRange(0, 3);

// The deck's text in, the listing's text out.
void BM_Mg17DeckRun(benchmark::State& st) {
  const Case& c = kCases[st.range(0)];
  const korva::Inputs in = deck(c.hours, c.h);
  const std::string text = korva::deckbytes(korva::Module::MG17, in);
  std::string listing;
  for (auto _ : st) {
    korva::runtext(mg17::kDescription, text, listing);
    benchmark::DoNotOptimize(listing.data());
  }
  describe(st, korva::evaluate(korva::Module::MG17, in).fm);
}
BENCHMARK(BM_Mg17DeckRun)->DenseRange(0, 3);

// The typical scenario at 100 times: from 0.01 to 100 times its own
// (TAU 1.0E-03 to 10), and from its own to 100 times it.
void BM_Mg17Curve100(benchmark::State& st) {
  const korva::Inputs in = deck(kCases[0].hours, kCases[0].h);
  const double from = st.range(0) == 0 ? -2 : 0;
  std::vector<double> hours(100);
  for (int i = 0; i < 100; ++i)
    hours[i] = in.time_hours * std::pow(10.0, from + (2 - from) * i / 99);
  std::vector<korva::Result> out(hours.size());
  for (auto _ : st) {
    korva::evaluateat(korva::Module::MG17, in, hours, out);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetLabel(st.range(0) == 0 ? "TAU 1.0E-03 to 1.0E+01"
                               : "TAU 1.0E-01 to 1.0E+01");
}
BENCHMARK(BM_Mg17Curve100)->Arg(0)->Arg(1);

// The Laplace value alone (24 complex transform evaluations).
void BM_LaplaceValue(benchmark::State& st) {
  double tau = 1.0e-8;
  for (auto _ : st) {
    benchmark::DoNotOptimize(tau);
    benchmark::DoNotOptimize(mg17::laplacefm(5.0e4, 5.0e4, tau));
  }
}
BENCHMARK(BM_LaplaceValue);

// All 999 roots of one table (the full series' own cost).
void BM_RootTable(benchmark::State& st) {
  for (auto _ : st) {
    for (int n = 1; n < mg17::kTermLimit; ++n)
      benchmark::DoNotOptimize(mg17::ROOTBFF(5.0e4, 5.0e4, n).x);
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

// Deck text in, listing text out.
void BM_Mg17RunInMemory(benchmark::State& st) {
  std::string listing;
  for (auto _ : st) {
    korva::runtext(mg17::kDescription, kDeck, listing);
    benchmark::DoNotOptimize(listing.data());
  }
}
BENCHMARK(BM_Mg17RunInMemory);

// MG17 reads and writes its files in the current directory: run it in a
// private temporary folder holding the deck.
const bool kProcess = korva::bench::registerprocess(
    "BM_ProcessMG17", "BM_ProcessTrue", "MG17", kDeck, benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
