// Migration under a temperature history: the numerical paths against the
// one-layer models at constant temperature, against an independent
// eigenfunction-projection reference (robin_reference.py) and against
// refined runs of themselves; the exact paths against the models at a
// separately summed TAU; histories split and unsplit; FM along a history;
// the problems.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "estimators/piringer.h"
#include "evaluation/core.h"
#include "inputs/history.h"
#include "models/history/detail.h"
#include "models/history/history.h"
#include "models/mg29/mg29.h"

namespace korva::history {
namespace {

using laminate::Layer;
using laminate::Phase;
using laminate::PhaseKind;
using laminate::Wall;

constexpr double kL = 0.01;   // cm
constexpr double kD = 1e-9;   // cm2/s
constexpr double kInf = std::numeric_limits<double>::infinity();

double seconds(double tau) { return tau * kL * kL / kD; }

// A one-layer wall of thickness kL, D = kD, c0 = 1 g/cm3 (K = 1: the
// models' groups are then the phase's own numbers).
Wall onelayer(Module m, const ModelValues& v) {
  Wall w;
  w.layers = {{kL, kD, 1.0, 1.0}};
  switch (m) {
    case Module::MG23: break;
    case Module::MG20: w.phase.mass_transfer = v.gamma * kD / kL; break;
    case Module::MG26:
      w.phase.kind = PhaseKind::mixed;
      w.phase.volume_per_area = v.alpha * kL;
      break;
    case Module::MG17:
      w.phase.kind = PhaseKind::mixed;
      w.phase.volume_per_area = v.alpha * kL;
      w.phase.mass_transfer = v.gamma * kD / kL;
      break;
    case Module::MG31:
      w.phase.kind = PhaseKind::solid;
      w.phase.solid_diffusivity = kD * v.beta * v.beta;
      break;
    case Module::MG29:
      w.phase.kind = PhaseKind::solid;
      w.phase.solid_diffusivity = kD * v.beta * v.beta;
      // MG29's a' is 1.00001 ALPHA: the slab of the same capacity.
      w.phase.solid_thickness = v.alpha * mg29::kAlphaFactor * kL;
      break;
    case Module::LAMINATE: break;
  }
  return w;
}

Stage constant(const Wall& w, double s) {
  Stage st{s, {}, w.phase.solid_diffusivity};
  for (const Layer& l : w.layers) st.diffusivities.push_back(l.diffusivity);
  return st;
}

struct ModelCase {
  Module module;
  ModelValues values;
};

ModelValues values(double alpha, double beta, double gamma) { return {alpha, beta, gamma}; }

// The numerical paths at constant temperature against the models: every
// phase, over TAU 1.0E-06 .. 10.
TEST(HistoryNumerics, AgainstTheOneLayerModels) {
  const ModelCase cases[] = {
      {Module::MG23, values(kNone, kNone, kNone)},
      {Module::MG20, values(kNone, kNone, 1e-2)},
      {Module::MG20, values(kNone, kNone, 1.0)},
      {Module::MG20, values(kNone, kNone, 1e2)},
      {Module::MG20, values(kNone, kNone, 1e6)},
      {Module::MG26, values(1e-2, kNone, kNone)},
      {Module::MG26, values(1.0, kNone, kNone)},
      {Module::MG26, values(1e2, kNone, kNone)},
      {Module::MG17, values(1e-2, kNone, 1e3)},
      {Module::MG17, values(1.0, kNone, 1.0)},
      {Module::MG17, values(1e2, kNone, 1e-2)},
      {Module::MG31, values(kNone, 1e-2, kNone)},
      {Module::MG31, values(kNone, 0.3, kNone)},
      {Module::MG31, values(kNone, 1e2, kNone)},
      {Module::MG29, values(1e-2, 1e-2, kNone)},
      {Module::MG29, values(1.0, 1.0, kNone)},
      {Module::MG29, values(1.0, 1e2, kNone)},
      {Module::MG29, values(1e2, 1e-2, kNone)},
  };
  const double taus[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 0.1, 1, 10};
  std::vector<double> at;
  for (double t : taus) at.push_back(seconds(t));
  double worst = 0;
  for (const ModelCase& c : cases) {
    const Wall w = onelayer(c.module, c.values);
    const Stage st = constant(w, at.back());
    const std::span<const Stage> one(&st, 1);
    const std::vector<double> spectral = detail::spectralfm(w, one, at, {});
    std::vector<double> resisted;
    if (c.module == Module::MG20 || c.module == Module::MG17)
      resisted = detail::resistancefm(w, one, at, {});
    for (std::size_t i = 0; i < at.size(); ++i) {
      const double exact = fraction(c.module, taus[i], c.values).fm;
      const std::string where = std::string(modulename(c.module)) + " ALPHA " +
                                numbertext(c.values.alpha) + " BETA " + numbertext(c.values.beta) +
                                " GAMMA " + numbertext(c.values.gamma) + " TAU " + numbertext(taus[i]);
      EXPECT_NEAR(spectral[i] / exact, 1.0, 5e-7) << "spectral, " << where;
      if (taus[i] >= 1e-5) worst = std::max(worst, std::abs(spectral[i] / exact - 1));
      if (!resisted.empty()) {
        EXPECT_NEAR(resisted[i] / exact, 1.0, 1.2e-7) << "resistance, " << where;
      }
    }
  }
  // The error is largest at the smallest TAU; from TAU 1.0E-05 on it is
  // below 2E-07 (the header's figure).
  EXPECT_LT(worst, 2e-7);
}

// MG31 at BETA = 1 against its closed form (wall and solid alike: a box
// spreading into an unlimited medium): the solver, not the model, is held
// here, since the model lies 5.0E-06 high at exactly BETA = 1.
TEST(HistoryNumerics, SolidOfTheWallsOwnKind) {
  const Wall w = onelayer(Module::MG31, values(kNone, 1.0, kNone));
  const double taus[] = {1e-4, 1e-2, 1.0, 10};
  std::vector<double> at;
  for (double t : taus) at.push_back(seconds(t));
  const Stage st = constant(w, at.back());
  const std::vector<double> fm = detail::spectralfm(w, std::span<const Stage>(&st, 1), at, {});
  for (std::size_t i = 0; i < at.size(); ++i) {
    const double t = taus[i];
    const double exact = std::erfc(1 / std::sqrt(t)) + std::sqrt(t / M_PI) * (1 - std::exp(-1 / t));
    EXPECT_NEAR(fm[i] / exact, 1.0, 1e-7) << t;
  }
}

// One layer behind h, GAMMA changing between two stages, against the
// eigenfunction-projection reference (robin_reference.py, mpmath).
TEST(HistoryNumerics, SurfaceResistanceAgainstProjectionReference) {
  struct Case {
    double gamma1, tau1, gamma2, tau, fm;
  };
  const Case cases[] = {
      {50.0, 0.02, 2.0, 0.01, 0.09505200946421263},
      {50.0, 0.02, 2.0, 0.02, 0.14115717992462851},
      {50.0, 0.02, 2.0, 0.03, 0.14719110401511775},
      {50.0, 0.02, 2.0, 0.1, 0.21007976787342742},
      {50.0, 0.02, 2.0, 0.5, 0.50318565770232449},
      {0.5, 0.3, 200.0, 0.3, 0.12387111750275782},
      {0.5, 0.3, 200.0, 0.31, 0.20825906965704486},
      {0.5, 0.3, 200.0, 0.4, 0.41630642980019244},
      {0.5, 0.3, 200.0, 1.0, 0.86701258434980905},
      {0.5, 0.3, 200.0, 3.0, 0.99899555859582127},
  };
  for (const Case& c : cases) {
    // The same h in both stages: D moves by gamma1/gamma2, and the
    // stage's length keeps TAU1.
    const double h = c.gamma1 * kD / kL, d2 = kD * c.gamma1 / c.gamma2;
    Wall w;
    w.layers = {{kL, kD, 1.0, 1.0}};
    w.phase.mass_transfer = h;
    const double t1 = seconds(c.tau1);
    const double t = c.tau <= c.tau1 ? seconds(c.tau) : t1 + (c.tau - c.tau1) * kL * kL / d2;
    const Stage st[] = {{t1, {kD}, 0}, {t + 1, {d2}, 0}};
    const Checked<Outcome> r = solve(w, st, std::vector<double>{t});
    ASSERT_TRUE(r) << r.problem->why;
    EXPECT_EQ(r->path, Path::resistance);
    EXPECT_NEAR(r->points[0].fm / c.fm, 1.0, 2e-8) << c.gamma1 << " " << c.tau;
    // The spectral path on the same wall.
    const std::vector<double> s = detail::spectralfm(w, st, std::vector<double>{t}, {});
    EXPECT_NEAR(s[0] / c.fm, 1.0, 2e-8) << "spectral " << c.gamma1 << " " << c.tau;
  }
}

// The hot fill: 2 h at 95 C, then six months at 25 C.
constexpr const char* kHotFill = "2@95;4380@25";

std::vector<Stage> stagesof(const Wall& w, const char* history, std::vector<double> ea,
                            double solid = kNoActivation) {
  Activation a;
  a.reference_c = 25;
  a.layers_kj_mol = std::move(ea);
  a.solid_kj_mol = solid;
  const Checked<std::vector<Stage>> s = stages(w, *parsehistory(history), a);
  EXPECT_TRUE(s) << (s.problem ? s.problem->why : "");
  return *s;
}

// Arrhenius written out here, apart from the library's.
double factor(double ref_c, double c, double ea) {
  return std::exp(-ea * 1000 / 8.314462618 * (1 / (c + 273.15) - 1 / (ref_c + 273.15)));
}

// The equivalent path is the model at TAU = sum D_k dt_k / l^2, summed here.
TEST(HistoryExact, EquivalentTauThroughTheModels) {
  const ModelCase cases[] = {
      {Module::MG23, values(kNone, kNone, kNone)},
      {Module::MG26, values(3.0, kNone, kNone)},
      {Module::MG31, values(kNone, 0.5, kNone)},
      {Module::MG29, values(2.0, 4.0, kNone)},
  };
  const double ea = 90;
  const double hours[] = {0.5, 2, 3, 1000, 4382};
  for (const ModelCase& c : cases) {
    Wall w = onelayer(c.module, c.values);
    w.layers[0].diffusivity = 1e-12;  // at 25 C
    w.phase.solid_diffusivity *= 1e-3;
    const std::vector<Stage> st = stagesof(w, kHotFill, {ea});
    std::vector<double> at;
    for (double h : hours) at.push_back(h * 3600);
    const Checked<Outcome> r = solve(w, st, at);
    ASSERT_TRUE(r) << r.problem->why;
    EXPECT_EQ(r->path, Path::equivalent);
    ModelValues v = c.values;
    if (c.module == Module::MG31 || c.module == Module::MG29)
      v.beta = std::sqrt(w.phase.solid_diffusivity / w.layers[0].diffusivity);
    for (std::size_t i = 0; i < at.size(); ++i) {
      const double hot = std::min(hours[i], 2.0), cool = std::max(hours[i] - 2.0, 0.0);
      const double tau = 1e-12 * (hot * factor(25, 95, ea) + cool) * 3600 / (kL * kL);
      const double want = fraction(c.module, tau, v).fm;
      EXPECT_NEAR(r->points[i].fm / want, 1.0, 1e-12) << modulename(c.module) << " " << hours[i];
      EXPECT_NEAR(r->points[i].mass_per_area, want * kL * 1.0, 1e-12 * want * kL);
    }
  }
  // The same sum through equivalenthours.
  const TemperatureHistory h = *parsehistory(kHotFill);
  const std::vector<double> f = arrheniusfactors(h, 25, ea);
  EXPECT_NEAR(equivalenthours(h, f, 1000) / (2 * factor(25, 95, ea) + 998), 1.0, 1e-14);
  EXPECT_NEAR(equivalenthours(h, f, 1), factor(25, 95, ea), 1e-14 * factor(25, 95, ea));
}

// Layers with one activation energy: the equivalent path over the spectral
// wall. Two halves of one material are the one-layer sheet (MG23).
TEST(HistoryExact, LayersWithOneActivationEnergy) {
  Wall w;
  w.layers = {{kL / 2, 1e-12, 1.0, 1.0}, {kL / 2, 1e-12, 1.0, 1.0}};
  const std::vector<Stage> st = stagesof(w, kHotFill, {100, 100});
  const double at[] = {3600, 2 * 3600, 500 * 3600, 4382 * 3600};
  const Checked<Outcome> r = solve(w, st, at);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path, Path::equivalent);
  for (std::size_t i = 0; i < 4; ++i) {
    const double hours = at[i] / 3600;
    const double hot = std::min(hours, 2.0), cool = std::max(hours - 2.0, 0.0);
    const double tau = 1e-12 * (hot * factor(25, 95, 100) + cool) * 3600 / (kL * kL);
    EXPECT_NEAR(r->points[i].fm / fraction(Module::MG23, tau, {}).fm, 1.0, 5e-7) << hours;
  }
}

// A one-step history is the constant-temperature run at that
// temperature's diffusivity, through the model.
TEST(HistoryExact, OneStepIsTheConstantRun) {
  const ModelCase cases[] = {
      {Module::MG20, values(kNone, kNone, 30)},
      {Module::MG17, values(5, kNone, 30)},
      {Module::MG29, values(1, 2, kNone)},
  };
  for (const ModelCase& c : cases) {
    const Wall w = onelayer(c.module, c.values);
    const std::vector<Stage> st = stagesof(w, "0.5@40", {70});
    const Checked<Outcome> r = solve(w, st, std::vector<double>{1800});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path, Path::constant);
    const double d = kD * factor(25, 40, 70);
    ModelValues v = c.values;
    if (!std::isnan(v.gamma)) v.gamma *= kD / d;  // GAMMA = h K l / D
    const double want = fraction(c.module, d * 1800 / (kL * kL), v).fm;
    EXPECT_NEAR(r->points[0].fm / want, 1.0, 1e-13) << modulename(c.module);
  }
}

// Histories where no exact value exists: a surface resistance, layers with
// their own activation energies, a solid with its own.
struct Scenario {
  const char* name;
  Wall wall;
  const char* history;
  std::vector<double> ea;
  double solid_ea;
  Path path;
};

std::vector<Scenario> scenarios() {
  std::vector<Scenario> s;
  Wall h;  // a sink behind h; GAMMA 2 at 25 C
  h.layers = {{0.03, 1e-11, 1.0, 1.0}};
  h.phase.mass_transfer = 2 * 1e-11 / 0.03;
  s.push_back({"sink behind h, hot fill", h, kHotFill, {120}, kNoActivation, Path::resistance});
  Wall m = h;  // a finite phase behind h, ten steps of cycling
  m.phase.kind = PhaseKind::mixed;
  m.phase.volume_per_area = 0.5;
  s.push_back({"mixed behind h, cycling", m,
               "24@40;24@5;24@40;24@5;48@60;24@5;100@25;24@-10;300@25;1000@20",
               {90}, kNoActivation, Path::resistance});
  Wall b;  // a functional barrier: a virgin skin over a loaded core
  b.layers = {{0.002, 1e-12, 1.0, 0.0}, {0.03, 1e-10, 0.5, 1.0}};
  s.push_back({"functional barrier", b, kHotFill, {60, 110}, kNoActivation, Path::spectral});
  Wall g = b;  // the same into a well-mixed phase behind h
  g.phase.kind = PhaseKind::mixed;
  g.phase.volume_per_area = 0.2;
  g.phase.mass_transfer = 1e-8;
  s.push_back({"barrier, mixed behind h", g, "10@70;200@25;10@70;500@25", {60, 110}, kNoActivation,
               Path::spectral});
  Wall c;  // one layer against a solid slab with its own activation energy
  c.layers = {{0.02, 1e-11, 2.0, 1.0}};
  c.phase.kind = PhaseKind::solid;
  c.phase.solid_diffusivity = 3e-12;
  c.phase.solid_thickness = 0.05;
  s.push_back({"solid slab, own Ea", c, kHotFill, {100}, 60, Path::spectral});
  Wall i = c;  // and a semi-infinite one
  i.phase.solid_thickness = kInf;
  s.push_back({"semi-infinite solid, own Ea", i, kHotFill, {100}, 60, Path::spectral});
  return s;
}

std::vector<double> along(const std::vector<Stage>& st, int n) {
  double total = 0;
  for (const Stage& s : st) total += s.seconds;
  std::vector<double> t{0.0};
  for (int i = 0; i < n; ++i) t.push_back(total * 1e-4 * std::pow(1e4, i / (n - 1.0)));
  double edge = 0;  // every step's end too
  for (const Stage& s : st) t.push_back(edge += s.seconds);
  t.back() = total;
  std::sort(t.begin(), t.end());
  return t;
}

// The default against the refined run: within kRelative of FM plus kTail.
constexpr double kRelative = 2e-8, kTail = 1e-11;

TEST(HistoryNumerics, AgainstRefinedRuns) {
  for (const Scenario& s : scenarios()) {
    const std::vector<Stage> st = stagesof(s.wall, s.history, s.ea, s.solid_ea);
    const std::vector<double> at = along(st, 40);
    const Checked<Outcome> r = solve(s.wall, st, at);
    const Checked<Outcome> fine = solve(s.wall, st, at, Options::refined());
    ASSERT_TRUE(r && fine) << s.name;
    EXPECT_EQ(r->path, s.path) << s.name;
    double worst = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
      if (at[i] == 0) {
        EXPECT_EQ(r->points[i].fm, 0.0);
        continue;
      }
      // Relative, but absolute where FM is in a breakthrough's tail (a
      // barrier's first hours): the polynomials hold the profile to its
      // own scale, not an exponentially small value at the far face.
      const double e = std::abs(r->points[i].fm - fine->points[i].fm) /
                       (fine->points[i].fm + kTail / kRelative);
      worst = std::max(worst, e);
    }
    EXPECT_LT(worst, kRelative) << s.name;
    // The resistance path against the spectral one on the same wall.
    if (s.path == Path::resistance) {
      const std::vector<double> sp = detail::spectralfm(s.wall, st, at, {});
      for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(sp[i] / r->points[i].fm, 1.0, 2e-8) << s.name << " at " << at[i];
    }
  }
}

// FM never falls along a history into a sink or a mixed phase from a
// uniform K c start (the barrier's skin is virgin, so FM starts flat,
// but it never falls).
TEST(HistoryNumerics, FmNeverFalls) {
  for (const Scenario& s : scenarios()) {
    if (s.wall.phase.kind == PhaseKind::solid) continue;
    const std::vector<Stage> st = stagesof(s.wall, s.history, s.ea, s.solid_ea);
    const std::vector<double> at = along(st, 300);
    const Checked<Outcome> r = solve(s.wall, st, at);
    ASSERT_TRUE(r);
    for (std::size_t i = 1; i < at.size(); ++i)
      EXPECT_GE(r->points[i].fm, r->points[i - 1].fm - 1e-12) << s.name << " at " << at[i];
    EXPECT_GT(r->points.back().fm, 0.0) << s.name;
  }
}

// A step split in two is the step: the state carries over exactly.
TEST(HistoryNumerics, SplitStepIsTheUnsplitOne) {
  for (const Scenario& s : scenarios()) {
    const std::vector<Stage> whole = stagesof(s.wall, kHotFill, s.ea, s.solid_ea);
    const std::vector<Stage> split = stagesof(s.wall, "1.5@95;0.5@95;1000@25;3380@25", s.ea, s.solid_ea);
    const std::vector<double> at = along(whole, 30);
    const Checked<Outcome> a = solve(s.wall, whole, at), b = solve(s.wall, split, at);
    ASSERT_TRUE(a && b);
    for (std::size_t i = 1; i < at.size(); ++i)
      EXPECT_NEAR(b->points[i].fm / a->points[i].fm, 1.0, 1e-9) << s.name << " at " << at[i];
  }
}

TEST(HistoryResults, PhaseConcentrationAndMass) {
  Wall w = onelayer(Module::MG17, values(2, kNone, 10));
  w.layers[0].initial_concentration = 0.004;
  const std::vector<Stage> st = stagesof(w, "10@60;100@20", {80});
  const Checked<Outcome> r = solve(w, st, std::vector<double>{110 * 3600.0});
  ASSERT_TRUE(r);
  const Point& p = r->points[0];
  EXPECT_NEAR(p.mass_per_area, p.fm * 0.004 * kL, 1e-15);
  EXPECT_NEAR(p.phase_concentration, p.mass_per_area / (2 * kL), 1e-15);
  // The slab's mean for a solid; nothing for a sink.
  const Checked<Outcome> sink = solve(onelayer(Module::MG23, {}), st, std::vector<double>{3600.0});
  EXPECT_TRUE(std::isnan(sink->points[0].phase_concentration));
}

TEST(HistoryStages, SolidFollowsLayerOneUnlessGivenItsOwn) {
  Wall w = onelayer(Module::MG31, values(kNone, 1.0, kNone));
  const std::vector<Stage> same = stagesof(w, "1@60", {80});
  EXPECT_NEAR(same[0].solid_diffusivity / w.phase.solid_diffusivity, factor(25, 60, 80), 1e-13);
  const std::vector<Stage> own = stagesof(w, "1@60", {80}, 40);
  EXPECT_NEAR(own[0].solid_diffusivity / w.phase.solid_diffusivity, factor(25, 60, 40), 1e-13);
  EXPECT_NEAR(own[0].diffusivities[0] / kD, factor(25, 60, 80), 1e-13);
  EXPECT_EQ(pathof(w, same), Path::constant);
}

// A module's scenario as a wall: at the scenario's own D and time, the
// wall gives the module's own fraction (the groups are made again from
// the wall's fields).
TEST(HistoryWallOf, EveryModulesScenario) {
  for (Module m : kModules) {
    Inputs in;
    in.polymer_type = 3;
    in.molecular_weight = 100;
    in.diffusivity = 1e-9;
    in.time_hours = 20;
    in.thickness = 0.1;
    in.sides = 2;
    in.initial_concentration = 0.01;
    in.phase = m == Module::MG31 || m == Module::MG29 ? 3 : 1;
    in.phase_volume = 1e-4;
    in.surface_area = 100;
    in.partition_coefficient = 0.5;
    in.mass_transfer_coefficient = 1e-6;
    in.phase_diffusivity = 4e-10;
    const Result r = evaluate(m, in);
    ASSERT_TRUE(r.completed()) << modulename(m) << ": " << (r.error ? r.error->what : "stopped");
    const Checked<Wall> w = wallof(m, in, r);
    ASSERT_TRUE(w) << modulename(m) << ": " << w.problem->why;
    const Stage st = constant(*w, in.seconds());
    const Checked<Outcome> o = solve(*w, std::span<const Stage>(&st, 1), std::vector<double>{in.seconds()});
    ASSERT_TRUE(o) << modulename(m);
    // MG29's a' is 1.00001 ALPHA, the wall's slab is V/A itself.
    const double tolerance = m == Module::MG29 ? 1e-5 : 1e-13;
    EXPECT_NEAR(o->points[0].fm / r.fm.fm, 1.0, tolerance) << modulename(m);
  }
  EXPECT_FALSE(wallof(Module::MG23, Inputs{}, Result{}));
}

TEST(HistoryProblems, NameTheFieldLayerAndStep) {
  const Wall good = onelayer(Module::MG26, values(1, kNone, kNone));
  const Stage st{3600, {kD}, 0};
  struct Case {
    const char* what;
    Wall wall;
    std::vector<Stage> stages;
    std::vector<double> times;
    const char* field;
    int layer, step;
  };
  auto with = [&](auto change) {
    Wall w = good;
    change(w);
    return w;
  };
  const Case cases[] = {
      {"no layer", with([](Wall& w) { w.layers.clear(); }), {st}, {1}, "layers", 0, 0},
      {"thin", with([](Wall& w) { w.layers.push_back({0, kD, 1, 1}); }), {{3600, {kD, kD}, 0}}, {1},
       "thickness", 2, 0},
      {"no D", with([](Wall& w) { w.layers[0].diffusivity = 0; }), {st}, {1}, "diffusivity", 1, 0},
      {"no K", with([](Wall& w) { w.layers[0].partition = -1; }), {st}, {1},
       "partition_coefficient", 1, 0},
      {"empty", with([](Wall& w) { w.layers[0].initial_concentration = 0; }), {st}, {1},
       "initial_concentration", 0, 0},
      {"no V/A", with([](Wall& w) { w.phase.volume_per_area = 0; }), {st}, {1}, "phase_volume", 0, 0},
      {"h 0", with([](Wall& w) { w.phase.mass_transfer = 0; }), {st}, {1},
       "mass_transfer_coefficient", 0, 0},
      {"no step", good, {}, {1}, "temperature_history", 0, 0},
      {"zero step", good, {st, {0, {kD}, 0}}, {1}, "temperature_history", 0, 2},
      {"D missing", good, {st, {1, {}, 0}}, {1}, "diffusivity", 0, 2},
      {"D 0", good, {st, {1, {0.0}, 0}}, {1}, "diffusivity", 1, 2},
      {"late", good, {st}, {3601}, "times", 0, 0},
      {"early", good, {st}, {-1}, "times", 0, 0},
  };
  for (const Case& c : cases) {
    const Checked<Outcome> r = solve(c.wall, c.stages, c.times);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.problem->field, c.field) << c.what << ": " << r.problem->why;
    EXPECT_EQ(r.problem->layer, c.layer) << c.what;
    EXPECT_EQ(r.problem->step, c.step) << c.what;
  }
  Wall s = onelayer(Module::MG31, values(kNone, 1, kNone));
  s.phase.solid_diffusivity = 0;
  EXPECT_EQ(solve(s, std::vector<Stage>{st}, std::vector<double>{1}).problem->field, "phase_diffusivity");
  Activation a;
  a.layers_kj_mol = {};
  EXPECT_EQ(stages(good, *parsehistory("1@40"), a).problem->field, "activation_energy_kj_mol");
  a.layers_kj_mol = {kNoActivation};
  const Checked<std::vector<Stage>> missing = stages(good, *parsehistory("1@25;1@40"), a);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.problem->field, "activation_energy_kj_mol");
  EXPECT_EQ(missing.problem->step, 2);
  EXPECT_EQ(missing.problem->layer, 1);
}

}  // namespace
}  // namespace korva::history
