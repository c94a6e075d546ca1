// Laminate costs: one (scenario, time) from the wall record (a new Model and
// at()) over a random sweep of walls of 1 to 5 layers and every external
// phase, the sweep's hardest pairs found by timing each, a curve of 100
// times of the hardest scenarios and of a functional barrier, the parts
// (the Model's preparation, the two inversions), and a wall of twenty
// layers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "models/laminate/laminate.h"

namespace {

using korva::laminate::Layer;
using korva::laminate::Model;
using korva::laminate::PhaseKind;
using korva::laminate::Wall;

struct Pair {
  Wall wall;
  double seconds;
};

// Walls as the accuracy tests draw them (D 1.0E-16..1.0E-06 cm2/s, l
// 1.0E-04..1 cm, K 1.0E-03..1.0E+03, two layers in five virgin, the phase
// a sink, well-mixed or solid, h on half of them), 1 to 5 layers, each at
// times log-uniform from 1.0E-03 of its fastest layer's l^2/D to ten times
// its slowest one's.
std::vector<Pair> sweep(int walls, int times) {
  std::mt19937_64 rng(20240601);
  std::uniform_real_distribution<double> u(0, 1);
  auto logu = [&](double lo, double hi) {
    return std::pow(10.0, std::log10(lo) + u(rng) * std::log10(hi / lo));
  };
  std::vector<Pair> out;
  for (int c = 0; c < walls; ++c) {
    Wall w;
    const int n = 1 + c % 5;
    double fastest = INFINITY, slowest = 0;
    for (int i = 0; i < n; ++i) {
      Layer l;
      l.thickness = logu(1e-4, 1);
      l.diffusivity = logu(1e-16, 1e-6);
      l.partition = logu(1e-3, 1e3);
      l.initial_concentration = u(rng) < 0.4 ? 0 : logu(1e-3, 1);
      fastest = std::min(fastest, l.thickness * l.thickness / l.diffusivity);
      slowest = std::max(slowest, l.thickness * l.thickness / l.diffusivity);
      w.layers.push_back(l);
    }
    if (w.layers.back().initial_concentration == 0) w.layers.back().initial_concentration = 0.1;
    const int kind = c % 3;
    w.phase.kind = kind == 0 ? PhaseKind::sink : kind == 1 ? PhaseKind::mixed : PhaseKind::solid;
    if (u(rng) < 0.5) w.phase.mass_transfer = logu(1e-9, 1e-2);
    w.phase.volume_per_area = logu(1e-3, 1e3);
    if (kind == 2) {
      w.phase.solid_diffusivity = logu(1e-16, 1e-6);
      if (u(rng) < 0.7) w.phase.solid_thickness = logu(1e-4, 10);
    }
    for (int k = 0; k < times; ++k) out.push_back({w, logu(1e-3 * fastest, 10 * slowest)});
  }
  return out;
}

double once(const Pair& p) {
  const Model m(p.wall);
  return m.at(p.seconds).fm;
}

// The pairs in order of their cost (median of 5 rounds of 20), hardest first.
std::vector<Pair> hardest(const std::vector<Pair>& pairs, int keep) {
  std::vector<std::pair<double, std::size_t>> cost;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::vector<double> rounds;
    for (int r = 0; r < 5; ++r) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int k = 0; k < 20; ++k) benchmark::DoNotOptimize(once(pairs[i]));
      rounds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(rounds.begin(), rounds.begin() + 2, rounds.end());
    cost.push_back({rounds[2], i});
  }
  std::sort(cost.rbegin(), cost.rend());
  std::vector<Pair> out;
  for (int i = 0; i < keep && i < static_cast<int>(cost.size()); ++i)
    out.push_back(pairs[cost[i].second]);
  return out;
}

std::string describe(const Wall& w) {
  std::string s = std::to_string(w.layers.size()) + " layers, ";
  s += w.phase.kind == PhaseKind::sink    ? "sink"
       : w.phase.kind == PhaseKind::mixed ? "mixed"
                                          : "solid";
  if (std::isfinite(w.phase.mass_transfer)) s += " + h";
  return s;
}

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> p = sweep(1000, 4);
  return p;
}

// The whole sweep: the mean cost of one (scenario, time).
void BM_LaminateSweep(benchmark::State& st) {
  const auto& p = pairs();
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(once(p[i]));
    i = (i + 1) % p.size();
  }
}
BENCHMARK(BM_LaminateSweep);

// 100 times log-spaced over the wall's course, one Model.
std::vector<double> course(const Wall& w) {
  double fastest = INFINITY, slowest = 0;
  for (const Layer& l : w.layers) {
    fastest = std::min(fastest, l.thickness * l.thickness / l.diffusivity);
    slowest = std::max(slowest, l.thickness * l.thickness / l.diffusivity);
  }
  std::vector<double> t(100);
  for (int i = 0; i < 100; ++i) t[i] = 1e-3 * fastest * std::pow(1e4 * slowest / fastest, i / 99.0);
  return t;
}

void curve(benchmark::State& st, const Wall& w) {
  const std::vector<double> times = course(w);
  for (auto _ : st) {
    const Model m(w);
    for (double t : times) benchmark::DoNotOptimize(m.at(t));
  }
}

// A functional barrier: a recycled core (0.03 cm, loaded) between virgin
// skins of 0.005 cm, the half of a symmetric wall, into a sink.
Wall barrier() {
  Wall w;
  w.layers = {{0.005, 1e-10, 1, 0}, {0.015, 1e-9, 1, 0.001}};
  return w;
}

void BM_LaminateBarrierCurve100(benchmark::State& st) { curve(st, barrier()); }
BENCHMARK(BM_LaminateBarrierCurve100)->Unit(benchmark::kMicrosecond);

// The parts, on a five-layer wall into a well-mixed phase behind h.
Wall five() {
  Wall w;
  w.layers = {{0.002, 1e-10, 1.0, 0.0},
              {0.01, 1e-9, 0.5, 1.0},
              {0.003, 3e-12, 2.0, 0.0},
              {0.02, 1e-8, 1.0, 0.5},
              {0.001, 1e-11, 1.0, 0.0}};
  w.phase.kind = PhaseKind::mixed;
  w.phase.volume_per_area = 0.5;
  w.phase.mass_transfer = 1e-4;
  return w;
}

void BM_LaminatePrepare(benchmark::State& st) {
  const Wall w = five();
  for (auto _ : st) benchmark::DoNotOptimize(Model(w));
}
BENCHMARK(BM_LaminatePrepare);

void BM_LaminateDirect(benchmark::State& st) {
  const Model m(five());
  double t = 1e5;
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(m.direct(t));
  }
}
BENCHMARK(BM_LaminateDirect);

// What is left at a late time, on the shifted Talbot contour.
void BM_LaminateRemainingLate(benchmark::State& st) {
  const Model m(five());
  double t = 10 / m.slowest_rate();
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(m.remaining(t));
  }
}
BENCHMARK(BM_LaminateRemainingLate);

// Twenty layers (the most a wall has), alternately loaded and virgin, into
// a well-mixed phase behind h: a new Model and at() at a mid and a late
// time.
void BM_LaminateTwentyLayers(benchmark::State& st) {
  Wall w;
  for (int i = 0; i < 20; ++i)
    w.layers.push_back({0.002 * (1 + i % 3), 1e-10 * (1 + i % 4), 0.5 + i % 2, i % 2 ? 0.0 : 0.01});
  w.phase.kind = PhaseKind::mixed;
  w.phase.volume_per_area = 0.5;
  w.phase.mass_transfer = 1e-4;
  const double t = st.range(0) == 0 ? 1e5 : 10 / Model(w).slowest_rate();
  for (auto _ : st) benchmark::DoNotOptimize(Model(w).at(t));
}
BENCHMARK(BM_LaminateTwentyLayers)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The sweep's five hardest pairs and the curves of their walls.
  const std::vector<Pair> hard = hardest(pairs(), 5);
  for (std::size_t i = 0; i < hard.size(); ++i) {
    const Pair p = hard[i];
    const std::string name = "BM_LaminateHardest/" + std::to_string(i);
    benchmark::RegisterBenchmark(name.c_str(), [p](benchmark::State& st) {
      for (auto _ : st) benchmark::DoNotOptimize(once(p));
      st.SetLabel(describe(p.wall));
    });
    const std::string cname = "BM_LaminateHardestCurve100/" + std::to_string(i);
    benchmark::RegisterBenchmark(cname.c_str(), [p](benchmark::State& st) {
      curve(st, p.wall);
      st.SetLabel(describe(p.wall));
    })->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
