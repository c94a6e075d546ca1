// The core library's throughput: evaluations per second of a mixed random
// set of scenarios (every module, values log-uniform over the module tests'
// ranges: TAU 1.0E-08 .. 1.0E+03, ALPHA 1.0E-03 .. 1.0E+06, GAMMA 1.0E-04 ..
// 1.0E+06, BETA 1.0E-03 .. 1.0E+05), on one thread and on every core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "evaluation/core.h"
#include "inputs/inputs.h"

namespace {

struct Scenario {
  korva::Module module;
  korva::Inputs in;
};

// Given values that make the model values wanted: l = 0.1 cm (one side),
// D = 1.0E-09, A = 100 cm2, K = 1.
std::vector<Scenario> mixed(std::size_t n) {
  std::mt19937_64 rng(42);
  auto logu = [&](double lo, double hi) {
    return std::pow(10.0, std::uniform_real_distribution<double>(std::log10(lo),
                                                                 std::log10(hi))(rng));
  };
  std::vector<Scenario> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const korva::Module m = korva::kModules[i % korva::kModules.size()];
    korva::Inputs in;
    in.title = "TITLE> MIXED";
    in.polymer_type = 3;
    in.diffusivity = 1e-9;
    in.thickness = 0.1;
    in.sides = 1;
    in.initial_concentration = 0.01;
    in.time_hours = logu(1e-8, 1e3) * 0.01 / 1e-9 / 3600;
    in.partition_coefficient = 1;
    in.surface_area = 100;
    in.phase = (m == korva::Module::MG31 || m == korva::Module::MG29) ? 3 : 1;
    in.solid_type = 3;
    in.phase_volume = logu(1e-3, 1e6) * 1e-5;
    in.mass_transfer_coefficient = logu(1e-4, 1e6) * 1e-8;
    const double beta = logu(1e-3, 1e5);
    in.phase_diffusivity = beta * beta * 1e-9;
    out.push_back({m, in});
  }
  return out;
}

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> s = mixed(30000);
  return s;
}

// Each thread takes its own stretch of the set, one evaluation per
// iteration; items/s is the evaluations per second of all threads together.
void BM_EvaluateMixed(benchmark::State& st) {
  const auto& s = scenarios();
  std::size_t i = static_cast<std::size_t>(st.thread_index()) * 997;
  for (auto _ : st) {
    const Scenario& c = s[i++ % s.size()];
    benchmark::DoNotOptimize(korva::evaluate(c.module, c.in));
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_EvaluateMixed)->Threads(1)->UseRealTime();
BENCHMARK(BM_EvaluateMixed)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
