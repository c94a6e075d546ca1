// The temperature-history solver in process: one-layer scenarios of up to
// ten steps by path, and the constant-temperature evaluation they are
// measured against.
#include <benchmark/benchmark.h>

#include <vector>

#include "evaluation/core.h"
#include "inputs/history.h"
#include "models/history/history.h"

namespace {

using namespace korva;
using namespace korva::history;

constexpr const char* kTen = "24@40;24@5;24@40;24@5;48@60;24@5;100@25;24@-10;300@25;1000@20";
constexpr const char* kHotFill = "2@95;4380@25";

// One loaded layer, 0.03 thick. The phase kind and h are what the callers vary to steer the solver
// onto one path or another.
laminate::Wall sheet(laminate::PhaseKind kind, double h) {
  laminate::Wall w;
  w.layers = {{0.03, 1e-11, 1.0, 1.0}};
  w.phase.kind = kind;
  w.phase.volume_per_area = 1.5;
  w.phase.mass_transfer = h;
  return w;
}

// Both results are dereferenced unchecked, so the text must parse and the wall must give stages; a
// new history has to meet this. ea takes one value per layer, as in {90} for one and {60, 110} for
// two.
std::vector<Stage> stagesof(const laminate::Wall& w, const char* text, std::vector<double> ea,
                            double solid = kNone) {
  Activation a;
  a.layers_kj_mol = std::move(ea);
  a.solid_kj_mol = solid;
  return *stages(w, *parsehistory(text), a);
}

// Evenly spaced times that end at the history's total: n = 1 gives the end alone, n = 10 each
// tenth of it. Multiplying by the double total before dividing avoids an integer i / n, which
// would be 0 until the last.
std::vector<double> times(const std::vector<Stage>& st, int n) {
  double total = 0;
  for (const Stage& s : st) total += s.seconds;
  std::vector<double> t;
  for (int i = 1; i <= n; ++i) t.push_back(total * i / n);
  return t;
}

void run(benchmark::State& state, const laminate::Wall& w, const std::vector<Stage>& st,
         const std::vector<double>& at, Path want) {
  // Guards the benchmark's name: if the solver would choose another path, the run is reported as
  // an error and the loop does not time it.
  if (pathof(w, st) != want) state.SkipWithError("not the path meant");
  for (auto _ : state) benchmark::DoNotOptimize(solve(w, st, at));
}

void BM_ExactMixed10Steps(benchmark::State& s) {
  // An infinite h leaves no resistance at the surface, so the equivalent path is expected; the
  // finite 1e-9 used below calls for the resistance path.
  const auto w = sheet(laminate::PhaseKind::mixed, std::numeric_limits<double>::infinity());
  const auto st = stagesof(w, kTen, {90});
  run(s, w, st, times(st, 1), Path::equivalent);
}

void BM_OneEvaluationMG26(benchmark::State& s) {
  // The ratio is sheet()'s volume per area over its thickness, 1.5 / 0.03 = 50, so the evaluation
  // is set beside the same geometry.
  const ModelValues v{1.5 / 0.03, kNone, kNone};
  for (auto _ : s) benchmark::DoNotOptimize(fraction(Module::MG26, 0.35, v));
}

void BM_ResistanceSink10Steps(benchmark::State& s) {
  const auto w = sheet(laminate::PhaseKind::sink, 1e-9);
  const auto st = stagesof(w, kTen, {90});
  run(s, w, st, times(st, 1), Path::resistance);
}

void BM_ResistanceMixed10Steps(benchmark::State& s) {
  const auto w = sheet(laminate::PhaseKind::mixed, 1e-9);
  const auto st = stagesof(w, kTen, {90});
  run(s, w, st, times(st, 1), Path::resistance);
}

void BM_ResistanceMixed10Steps10Times(benchmark::State& s) {
  const auto w = sheet(laminate::PhaseKind::mixed, 1e-9);
  const auto st = stagesof(w, kTen, {90});
  // Same wall and steps as the benchmark above, with ten times asked for instead of one, so the
  // difference is the cost of the further times.
  run(s, w, st, times(st, 10), Path::resistance);
}

void BM_ResistanceSinkHotFill(benchmark::State& s) {
  const auto w = sheet(laminate::PhaseKind::sink, 1e-9);
  const auto st = stagesof(w, kHotFill, {90});
  run(s, w, st, times(st, 1), Path::resistance);
}

void BM_SpectralSolidOwnEaHotFill(benchmark::State& s) {
  laminate::Wall w = sheet(laminate::PhaseKind::solid, 0);
  w.phase.solid_diffusivity = 3e-12;
  w.phase.solid_thickness = 0.05;
  // The layer gets 100 and the solid 60, so their diffusivities change by different factors from
  // step to step.
  const auto st = stagesof(w, kHotFill, {100}, 60);
  run(s, w, st, times(st, 1), Path::spectral);
}

void BM_SpectralBarrierHotFill(benchmark::State& s) {
  laminate::Wall w;
  // A virgin layer in front of a loaded one; their unequal activation energies below make the
  // ratio of the two diffusivities depend on the temperature.
  w.layers = {{0.002, 1e-12, 1.0, 0.0}, {0.03, 1e-10, 0.5, 1.0}};
  const auto st = stagesof(w, kHotFill, {60, 110});
  run(s, w, st, times(st, 1), Path::spectral);
}

BENCHMARK(BM_ExactMixed10Steps);
BENCHMARK(BM_OneEvaluationMG26);
BENCHMARK(BM_ResistanceSink10Steps);
BENCHMARK(BM_ResistanceMixed10Steps);
BENCHMARK(BM_ResistanceMixed10Steps10Times);
BENCHMARK(BM_ResistanceSinkHotFill);
BENCHMARK(BM_SpectralSolidOwnEaHotFill);
BENCHMARK(BM_SpectralBarrierHotFill);

}  // namespace

BENCHMARK_MAIN();
