// Uncertainty runs: a one-layer scenario (MG26: D log-normal about
// 1.0E-09 cm2/s, a factor 3, K log-normal about 1, a factor 10; 10 days,
// 0.1 cm, one side, ALPHA = 1/K: TAU about 0.09) through the whole core
// (korva::evaluate) and through the model alone (korva::fraction at TAU
// log-normal about 0.1, a factor 3, ALPHA log-uniform 0.1 .. 100), and the
// sampling and figures alone (a model that adds its inputs): 2^17 =
// 131,072 and 2^20 = 1,048,576 samples (16 replicates),
// percentiles 5, 50 and 95, one limit, two outputs, on 15 threads and on
// one. Wall-clock medians of 5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "evaluation/core.h"
#include "inputs/inputs.h"
#include "uncertainty/uncertainty.h"

namespace {

namespace u = korva::uncertainty;

korva::Inputs scenario() {
  korva::Inputs in;
  in.title = "TITLE> BENCH";
  in.polymer_type = 3;
  in.molecular_weight = 100;
  in.diffusivity = 1.0e-9;
  in.time_hours = 240;
  in.thickness = 0.1;
  in.sides = 1;
  in.initial_concentration = 0.01;
  in.phase = 1;
  in.phase_volume = 1.0e-5;
  in.surface_area = 100;
  in.partition_coefficient = 1;
  return in;
}

u::Settings settings(const benchmark::State& st) {
  u::Settings s;
  s.samples = static_cast<std::size_t>(st.range(0));
  s.threads = static_cast<unsigned>(st.range(1));
  s.seed = 1;
  s.limits = {{0, 0.05}};
  return s;
}

void report(benchmark::State& st) {
  st.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(st.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole core per sample: D and K drawn into the scenario, FM and the
// mass per area (mg/dm2 from FM C0 l) out.
void BM_UncertaintyMG26Evaluate(benchmark::State& st) {
  const korva::Inputs base = scenario();
  const u::Distribution in[] = {u::lognormal(1.0e-9, 3), u::lognormal(1, 10)};
  const u::Model model = [&](std::span<const double> x, std::span<double> y) {
    korva::Inputs one = base;
    for (std::size_t i = 0; 2 * i < x.size(); ++i) {
      one.diffusivity = x[2 * i];
      one.partition_coefficient = x[2 * i + 1];
      const korva::Result r = korva::evaluate(korva::Module::MG26, one);
      y[2 * i] = r.completed() ? r.fm.fm : std::nan("");
      y[2 * i + 1] = y[2 * i] * one.initial_concentration * one.thickness * 1.0e5;
    }
  };
  const u::Settings s = settings(st);
  for (auto _ : st) benchmark::DoNotOptimize(u::run(in, 2, model, s));
  report(st);
}

// The model alone at its values.
void BM_UncertaintyMG26Fraction(benchmark::State& st) {
  const u::Distribution in[] = {u::lognormal(0.1, 3), u::loguniform(0.1, 100)};
  const u::Model model = [](std::span<const double> x, std::span<double> y) {
    for (std::size_t i = 0; 2 * i < x.size(); ++i) {
      y[2 * i] = korva::fraction(korva::Module::MG26, x[2 * i], {x[2 * i + 1]}).fm;
      y[2 * i + 1] = y[2 * i] * x[2 * i + 1];
    }
  };
  const u::Settings s = settings(st);
  for (auto _ : st) benchmark::DoNotOptimize(u::run(in, 2, model, s));
  report(st);
}

// The points, the draws and the figures with a model that costs nothing.
void BM_UncertaintyOverhead(benchmark::State& st) {
  const u::Distribution in[] = {u::lognormal(1.0e-9, 3), u::lognormal(1, 10)};
  const u::Model model = [](std::span<const double> x, std::span<double> y) {
    for (std::size_t i = 0; 2 * i < x.size(); ++i) {
      y[2 * i] = x[2 * i] * 1e9 + x[2 * i + 1];
      y[2 * i + 1] = x[2 * i + 1];
    }
  };
  const u::Settings s = settings(st);
  for (auto _ : st) benchmark::DoNotOptimize(u::run(in, 2, model, s));
  report(st);
}

#define KORVA_UNCERTAINTY_ARGS                                                            \
  Args({1 << 17, 15})->Args({1 << 20, 15})->Args({1 << 17, 1})->Unit(benchmark::kMillisecond) \
      ->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
BENCHMARK(BM_UncertaintyMG26Evaluate)->KORVA_UNCERTAINTY_ARGS;
BENCHMARK(BM_UncertaintyMG26Fraction)->KORVA_UNCERTAINTY_ARGS;
BENCHMARK(BM_UncertaintyOverhead)->KORVA_UNCERTAINTY_ARGS;

}  // namespace

BENCHMARK_MAIN();
