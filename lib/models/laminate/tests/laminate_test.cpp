// The laminate model: the wall check, each one-layer model as a one-layer
// wall, a split wall, 30-digit references over random stacks and every
// phase (reference_cases.h, made by reference.py beside this file),
// monotony where the physics has it, the functional barrier's lag time,
// the mass balance, the slowest rate, and the bounds far outside any real
// wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "evaluation/core.h"
#include "models/laminate/laminate.h"
#include "reference_cases.h"

namespace {

using korva::laminate::check;
using korva::laminate::finalfraction;
using korva::laminate::Layer;
using korva::laminate::Model;
using korva::laminate::Phase;
using korva::laminate::PhaseKind;
using korva::laminate::Wall;
using korva::laminate::WallError;
using korva::laminate::WallField;

constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();

double rel(double a, double b) { return std::abs(a / b - 1); }

// A table of reference_cases.h as walls and their points.
struct Case {
  Wall wall;
  std::vector<reference::ReferencePoint> points;
};
template <std::size_t W, std::size_t L, std::size_t P>
std::vector<Case> table(const reference::ReferenceWall (&walls)[W],
                        const reference::ReferenceLayer (&layers)[L],
                        const reference::ReferencePoint (&points)[P]) {
  std::vector<Case> out;
  for (const reference::ReferenceWall& r : walls) {
    Case c;
    for (int i = r.first_layer; i < r.first_layer + r.layers; ++i)
      c.wall.layers.push_back({layers[i].thickness, layers[i].diffusivity, layers[i].partition,
                               layers[i].initial_concentration});
    c.wall.phase = {r.kind, r.volume_per_area, r.mass_transfer, r.solid_thickness,
                    r.solid_diffusivity};
    c.points.assign(points + r.first_point, points + r.first_point + r.points);
    out.push_back(std::move(c));
  }
  return out;
}

Phase sink(double h = kInf) { return {PhaseKind::sink, 0, h, kInf, 0}; }
Phase mixed(double a, double h = kInf) { return {PhaseKind::mixed, a, h, kInf, 0}; }
Phase solid(double ds, double ls = kInf, double h = kInf) {
  return {PhaseKind::solid, 0, h, ls, ds};
}

// Every kind of external phase, for a wall whose layers have l^2/D near
// 1.0E+07 s.
std::vector<Phase> everyphase() {
  return {sink(),
          sink(1e-7),
          mixed(0.05),
          mixed(0.05, 1e-6),
          solid(3e-10),
          solid(3e-10, 0.02),
          solid(3e-10, 0.02, 1e-6)};
}

std::string name(const Phase& p) {
  std::string s = p.kind == PhaseKind::sink       ? "sink"
                  : p.kind == PhaseKind::mixed    ? "mixed"
                  : std::isinf(p.solid_thickness) ? "semi-infinite solid"
                                                  : "solid";
  return std::isfinite(p.mass_transfer) ? s + " behind h" : s;
}

// n times log-spaced from a to b.
std::vector<double> logspace(double a, double b, int n) {
  std::vector<double> t(n);
  for (int i = 0; i < n; ++i) t[i] = a * std::pow(b / a, i / (n - 1.0));
  return t;
}

// Random walls as reference.py draws its stacks: D 1.0E-16..1.0E-06, l
// 1.0E-04..1, K 1.0E-03..1.0E+03, two layers in five virgin.
struct Draw {
  std::mt19937_64 rng;
  explicit Draw(std::uint64_t seed) : rng(seed) {}
  double u() { return std::uniform_real_distribution<double>(0, 1)(rng); }
  double logu(double lo, double hi) {
    return std::pow(10.0, std::log10(lo) + u() * std::log10(hi / lo));
  }
  Layer layer() {
    return {logu(1e-4, 1), logu(1e-16, 1e-6), logu(1e-3, 1e3), u() < 0.4 ? 0 : logu(1e-3, 1)};
  }
  Phase phase() {
    const double h = u() < 0.5 ? logu(1e-9, 1e-2) : kInf;
    const int kind = static_cast<int>(u() * 3);
    const double a = logu(1e-3, 1e3), ds = logu(1e-16, 1e-6);
    const double ls = u() < 0.7 ? logu(1e-4, 10) : kInf;
    return kind == 0 ? sink(h) : kind == 1 ? mixed(a, h) : solid(ds, ls, h);
  }
  // From a thousandth of the fastest layer's l^2/D to ten times the
  // slowest one's.
  std::vector<double> course(const Wall& w, int n) {
    double fast = kInf, slow = 0;
    for (const Layer& l : w.layers) {
      fast = std::min(fast, l.thickness * l.thickness / l.diffusivity);
      slow = std::max(slow, l.thickness * l.thickness / l.diffusivity);
    }
    return logspace(1e-3 * fast, 10 * slow, n);
  }
};

// --- The wall check ---

Wall valid() {
  Wall w;
  w.layers = {{0.01, 1e-10, 2, 0}, {0.05, 1e-9, 0.5, 0.01}};
  return w;
}

TEST(Check, NamesTheLayerAndTheFieldAtFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* what;
    std::function<void(Wall&)> change;
    int layer;
    WallField field;
  } rows[] = {
      {"no layers", [](Wall& w) { w.layers.clear(); }, 0, WallField::layers},
      {"21 layers", [](Wall& w) { w.layers.resize(21, w.layers[1]); }, 0, WallField::layers},
      {"thickness 0", [](Wall& w) { w.layers[1].thickness = 0; }, 2, WallField::thickness},
      {"thickness < 0", [](Wall& w) { w.layers[0].thickness = -1; }, 1, WallField::thickness},
      {"thickness NaN", [=](Wall& w) { w.layers[0].thickness = nan; }, 1, WallField::thickness},
      {"thickness infinite", [](Wall& w) { w.layers[1].thickness = kInf; }, 2,
       WallField::thickness},
      {"D 0", [](Wall& w) { w.layers[1].diffusivity = 0; }, 2, WallField::diffusivity},
      {"D infinite", [](Wall& w) { w.layers[0].diffusivity = kInf; }, 1, WallField::diffusivity},
      {"K 0", [](Wall& w) { w.layers[0].partition = 0; }, 1, WallField::partition},
      {"K < 0", [](Wall& w) { w.layers[1].partition = -2; }, 2, WallField::partition},
      {"c0 < 0", [](Wall& w) { w.layers[0].initial_concentration = -1e-3; }, 1,
       WallField::initial_concentration},
      {"c0 NaN", [=](Wall& w) { w.layers[1].initial_concentration = nan; }, 2,
       WallField::initial_concentration},
      {"every c0 0", [](Wall& w) { w.layers[1].initial_concentration = 0; }, 0,
       WallField::initial_concentration},
      {"h 0", [](Wall& w) { w.phase.mass_transfer = 0; }, 0, WallField::mass_transfer},
      {"V/A 0", [](Wall& w) { w.phase = mixed(0); }, 0, WallField::volume_per_area},
      {"V/A infinite", [](Wall& w) { w.phase = mixed(kInf); }, 0, WallField::volume_per_area},
      {"solid thickness 0", [](Wall& w) { w.phase = solid(1e-9, 0); }, 0,
       WallField::solid_thickness},
      {"Ds 0", [](Wall& w) { w.phase = solid(0); }, 0, WallField::solid_diffusivity},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Wall w = valid();
    r.change(w);
    const std::optional<WallError> e = check(w);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->layer, r.layer);
    EXPECT_EQ(e->field, r.field);
    if (r.layer > 0) {
      EXPECT_EQ(e->message.rfind("layer " + std::to_string(r.layer) + ": ", 0), 0u) << e->message;
    }
    const auto p = korva::laminate::prepare(w);
    ASSERT_TRUE(std::holds_alternative<WallError>(p));
    EXPECT_EQ(std::get<WallError>(p).message, e->message);
    EXPECT_THROW(Model{w}, std::invalid_argument);
  }
  // A V/A of 0 or a solid's fields do not matter to a sink, 20 layers are
  // allowed, and every phase of a valid wall is taken.
  for (const Phase& p : everyphase()) {
    SCOPED_TRACE(name(p));
    Wall w = valid();
    w.phase = p;
    EXPECT_FALSE(check(w).has_value());
    EXPECT_TRUE(std::holds_alternative<Model>(korva::laminate::prepare(w)));
  }
  Wall w = valid();
  w.layers.resize(20, w.layers[1]);
  EXPECT_FALSE(check(w).has_value());
}

// --- One layer is each one-layer model ---

// The one-layer wall for a model's values: l 0.1 cm, D 1.0E-09, K of the
// model's own (any; the groups carry it), TAU = D t/l^2, ALPHA = V K/(A l)
// (for MG29 the solid's capacity l_s K/l, given as its a' = 1.00001
// ALPHA), GAMMA = h K l/D, BETA = K sqrt(Ds/D).
struct OneLayer {
  Wall wall;
  double seconds;
};
OneLayer onelayer(korva::Module m, double tau, double alpha, double beta, double gamma) {
  constexpr double l = 0.1, d = 1e-9;
  const double k = m == korva::Module::MG26 ? 2.0 : m == korva::Module::MG17 ? 3.0 : 0.7;
  Wall w;
  w.layers = {{l, d, k, 0.01}};
  switch (m) {
    case korva::Module::MG23:
      break;
    case korva::Module::MG26:
      w.phase = mixed(alpha * l / k);
      break;
    case korva::Module::MG20:
      w.phase = sink(gamma * d / (k * l));
      break;
    case korva::Module::MG17:
      w.phase = mixed(alpha * l / k, gamma * d / (k * l));
      break;
    case korva::Module::MG31:
      w.phase = solid(d * (beta / k) * (beta / k));
      break;
    case korva::Module::MG29:
      w.phase = solid(d * (beta / k) * (beta / k), 1.00001 * alpha * l / k);
      break;
    case korva::Module::LAMINATE:
      break;
  }
  return {w, tau * l * l / d};
}

// Against the models as korva::fraction gives them, over their tests'
// ranges (TAU 1.0E-08..1.0E+03, ALPHA 1.0E-03..1.0E+06, BETA
// 1.0E-03..1.0E+05, GAMMA 1.0E-04..1.0E+06): within 1.0E-09 where a model
// gives its inversion or short-time form; where it sums its eigenfunction
// series, within the series' stopping rule, 1.0E-08 of the sum plus
// 1.0E-09 (MG31 stops at 1.0E-08 of the sum, MG23 leaves a tail of 5E-10
// at TAU 1.0E-06, the others less: measured 3.4E-09 at most).
TEST(OneLayer, EqualsEachOneLayerModel) {
  Draw draw(11);
  for (korva::Module m : korva::kModules) {
    SCOPED_TRACE(std::string(korva::modulename(m)));
    int compared = 0;
    for (int i = 0; i < 800; ++i) {
      const double tau = draw.logu(1e-8, 1e3), alpha = draw.logu(1e-3, 1e6);
      const double beta = draw.logu(1e-3, 1e5), gamma = draw.logu(1e-4, 1e6);
      korva::ModelValues v;
      if (m == korva::Module::MG26 || m == korva::Module::MG17 || m == korva::Module::MG29)
        v.alpha = alpha;
      if (m == korva::Module::MG31 || m == korva::Module::MG29) v.beta = beta;
      if (m == korva::Module::MG20 || m == korva::Module::MG17) v.gamma = gamma;
      const korva::Fm ref = korva::fraction(m, tau, v);
      const OneLayer one = onelayer(m, tau, alpha, beta, gamma);
      const double fm = Model(one.wall).fm(one.seconds);
      // Both exact: the one-layer model's full-precision fraction is exact
      // to the rounding of a double.
      EXPECT_NEAR(fm, ref.fm, 1e-9 * ref.fm + 1e-300)
          << "TAU " << tau << " ALPHA " << alpha << " BETA " << beta << " GAMMA " << gamma;
      if (ref.fm > 1e-12) ++compared;
    }
    EXPECT_GT(compared, 500);
  }
}

// Against the one-layer models' own transforms inverted at 30 digits
// (reference.py): within 1.0E-09 wherever FM is above 1.0E-12.
TEST(OneLayer, EqualsTheOneLayerTransformsAt30Digits) {
  for (const reference::OneLayerPoint& p : reference::kOneLayer) {
    const korva::Module m = *korva::findmodule(p.model);
    const OneLayer one = onelayer(m, p.tau, p.alpha, p.beta, p.gamma);
    const double fm = Model(one.wall).fm(one.seconds);
    SCOPED_TRACE(::testing::Message() << p.model << " TAU " << p.tau << " ALPHA " << p.alpha
                                      << " BETA " << p.beta << " GAMMA " << p.gamma);
    if (p.fm > 1e-12) {
      EXPECT_LT(rel(fm, p.fm), 1e-9) << fm << " against " << p.fm;
    }
    EXPECT_GE(fm, 0);
    EXPECT_LE(fm, finalfraction(one.wall));
  }
}

// --- A split wall ---

// A wall cut into identical layers (or into unequal slices of the same
// material, or its virgin barrier cut in two) is the same wall.
TEST(Split, IdenticalLayersEqualTheUnsplitWall) {
  const Layer core{0.04, 2e-10, 0.8, 0.02};
  const Layer skin{0.01, 5e-11, 2.5, 0};
  struct Cut {
    const char* what;
    std::vector<Layer> whole, cut;
  };
  auto slices = [](Layer l, std::vector<double> parts) {
    std::vector<Layer> out;
    for (double p : parts)
      out.push_back({l.thickness * p, l.diffusivity, l.partition, l.initial_concentration});
    return out;
  };
  const std::vector<Cut> cuts = {
      {"in 2", {core}, slices(core, {0.5, 0.5})},
      {"in 3", {core}, slices(core, {1 / 3.0, 1 / 3.0, 1 / 3.0})},
      {"in 5 unequal", {core}, slices(core, {0.1, 0.3, 0.05, 0.25, 0.3})},
      {"in 20", {core}, slices(core, std::vector<double>(20, 0.05))},
      {"barrier in 2",
       {skin, core},
       {Layer{0.005, 5e-11, 2.5, 0}, Layer{0.005, 5e-11, 2.5, 0}, core}},
  };
  for (const Phase& p : everyphase())
    for (const Cut& c : cuts) {
      SCOPED_TRACE(name(p) + ", cut " + c.what);
      const Model whole(Wall{c.whole, p}), cut(Wall{c.cut, p});
      EXPECT_NEAR(cut.slowest_rate(), whole.slowest_rate(), 2e-4 * whole.slowest_rate());
      for (double t : logspace(10, 1e11, 60)) {
        const double a = whole.fm(t), b = cut.fm(t);
        if (a > 1e-12) {
          EXPECT_LT(rel(b, a), 1e-10) << "t " << t << ": " << b << " against " << a;
        }
        const double la = whole.left(t), lb = cut.left(t);
        if (std::abs(la) > 1e-12 * whole.final_fraction()) {
          EXPECT_LT(rel(lb, la), 1e-10) << "t " << t << ": left " << lb << " against " << la;
        }
      }
    }
}

// --- Against 30-digit references ---

// Every point of a table within tolerance (relative) where FM is above
// 1.0E-12, and every FM between 0 and 1 (at or below the final value where
// it cannot exceed it).
void againstreference(const std::vector<Case>& cases, double tolerance = 1e-9) {
  int checked = 0;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Wall& w = cases[c].wall;
    const Model m(w);
    bool uniform = true;
    for (const Layer& l : w.layers)
      uniform =
          uniform && std::abs(l.partition * l.initial_concentration /
                                  (w.layers[0].partition * w.layers[0].initial_concentration) -
                              1) < 1e-12;
    const bool capped = w.phase.kind == PhaseKind::sink || uniform;
    for (const reference::ReferencePoint& p : cases[c].points) {
      SCOPED_TRACE(::testing::Message() << "case " << c << " (" << w.layers.size() << " layers, "
                                        << name(w.phase) << ") at " << p.seconds << " s");
      const double fm = m.fm(p.seconds);
      EXPECT_GE(fm, 0);
      EXPECT_LE(fm, 1);
      if (capped) {
        EXPECT_LE(fm, m.final_fraction());
      }
      if (p.value > 1e-12) {
        EXPECT_LT(rel(fm, p.value), tolerance) << fm << " against " << p.value;
        ++checked;
      } else {
        EXPECT_LT(fm, 2e-12) << "against " << p.value;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(Reference, RandomStacksOverEveryPhase) {
  const std::vector<Case> stacks =
      table(reference::kStacks, reference::kStacksLayers, reference::kStacksPoints);
  ASSERT_GE(stacks.size(), 100u);
  againstreference(stacks);
}

TEST(Reference, FunctionalBarriersDownToTheirDelay) {
  againstreference(
      table(reference::kBarriers, reference::kBarriersLayers, reference::kBarriersPoints));
}

// A film far thinner than the migrant's path through it (l/sqrt(D t)
// down to 1.0E-08) that still holds as much as the core, before or behind
// it: its exp(-rho b) - 1, formed apart, keeps its digits (measured
// 1.7E-15; formed from exp(-rho b), 2.4E-11).
TEST(Reference, ThinFilmsThatHoldMuch) {
  againstreference(table(reference::kFilms, reference::kFilmsLayers, reference::kFilmsPoints),
                   1e-12);
}

// A thin loaded skin over a virgin core that can hold far more: the phase
// takes up many times its final share within hours and gives it back to
// the core over years. The model follows the reference up and down, above
// the final value and back to it.
TEST(Reference, APhaseTakesMoreThanItsShareAndGivesItBack) {
  const Case c =
      table(reference::kOvershoot, reference::kOvershootLayers, reference::kOvershootPoints)
          .front();
  const Model m(c.wall);
  double peak = 0;
  for (const reference::ReferencePoint& p : c.points) {
    SCOPED_TRACE(::testing::Message() << "t " << p.seconds);
    EXPECT_LT(rel(m.fm(p.seconds), p.value), 1e-9);
    peak = std::max(peak, p.value);
  }
  EXPECT_GT(peak, 100 * m.final_fraction());  // the reference's own course
  EXPECT_GT(m.fm(3e3), 100 * m.final_fraction());
  EXPECT_LT(rel(m.fm(c.points.back().seconds), m.final_fraction()), 1e-9);
  EXPECT_LT(m.left(3e3), 0);
}

// What is left next to equilibrium, against its own transform inverted
// at 80 digits: within 1.0E-09 relative however small (down to 1.0E-100
// and below), and FM within 1.0E-12 of the final value less it.
TEST(Reference, WhatIsLeftNextToEquilibrium) {
  int checked = 0;
  for (const Case& c : table(reference::kLate, reference::kLateLayers, reference::kLatePoints)) {
    const Model m(c.wall);
    for (const reference::ReferencePoint& p : c.points) {
      SCOPED_TRACE(::testing::Message() << c.wall.layers.size() << " layers, " << name(c.wall.phase)
                                        << ", lambda_1 t " << m.slowest_rate() * p.seconds);
      if (p.value == 0) continue;  // below the doubles
      EXPECT_LT(rel(m.left(p.seconds), p.value), 1e-9)
          << m.left(p.seconds) << " against " << p.value;
      EXPECT_NEAR(m.fm(p.seconds), m.final_fraction() - p.value, 1e-12 * m.final_fraction());
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);
}

// --- What the physics fixes ---

// Into a sink, and wherever every layer starts at the same
// phase-equivalent concentration K c0, FM never falls and never passes
// its final value; what is left never rises and stays at or above 0.
TEST(Monotone, SinksAndUniformWallsNeverFall) {
  Draw draw(23);
  for (int c = 0; c < 150; ++c) {
    Wall w;
    const int n = 1 + c % 5;
    for (int i = 0; i < n; ++i) w.layers.push_back(draw.layer());
    w.phase = draw.phase();
    if (c % 2 == 0) {
      w.phase.kind = PhaseKind::sink;
      w.layers.back().initial_concentration = 0.1;
    } else {  // the same K c0 everywhere
      for (Layer& l : w.layers) l.initial_concentration = 0.01 / l.partition;
    }
    const Model m(w);
    SCOPED_TRACE(::testing::Message() << "wall " << c << ": " << n << " layers, " << name(w.phase));
    double fm = 0, left = m.final_fraction();
    for (double t : draw.course(w, 300)) {
      const double f = m.fm(t), l = m.left(t);
      ASSERT_GE(f, fm) << "t " << t;
      ASSERT_LE(f, m.final_fraction()) << "t " << t;
      ASSERT_LE(l, left) << "t " << t;
      ASSERT_GE(l, 0) << "t " << t;
      fm = f, left = l;
    }
  }
}

// A functional barrier: a virgin layer (l 0.01 cm, D 1.0E-10) before a
// core that cannot run out (it holds 1.0E+08 times what the barrier can,
// and mixes fast): the barrier's back face stays at the core's K c0 = u,
// and the mass released into a sink is the time-lag solution
//   Q = (u/K_b) l [tau - 1/6 - (2/pi^2) sum (-1)^n/n^2 exp(-n^2 pi^2 tau)],
// tau = D t/l^2, whose long-time asymptote crosses 0 at the lag time
// l^2/(6 D) = 1.67E+05 s.
TEST(FunctionalBarrier, ShowsTheLagTimeOfTheBarrier) {
  const double lb = 0.01, db = 1e-10, kb = 2, kcore = 1e-8, c0 = 1;
  Wall w;
  w.layers = {{lb, db, kb, 0}, {1, 1e-5, kcore, c0}};
  const Model m(w);
  const double u = kcore * c0, m0 = c0 * 1;
  auto closed = [&](double tau) {
    double sum = 0;
    for (int n = 1; n < 200; ++n)
      sum += (n % 2 ? -1.0 : 1.0) / (n * n) * std::exp(-n * n * kPi * kPi * tau);
    return u / kb * lb * (tau - 1.0 / 6 - 2 / (kPi * kPi) * sum);
  };
  for (double tau : {0.03, 0.1, 0.3, 1.0, 3.0, 10.0}) {
    const double t = tau * lb * lb / db;
    SCOPED_TRACE(::testing::Message() << "tau " << tau);
    EXPECT_LT(rel(m.fm(t) * m0, closed(tau)), 1e-7);
  }
  // The asymptote through two late points crosses 0 at the lag time.
  const double t1 = 5 * lb * lb / db, t2 = 8 * lb * lb / db;
  const double q1 = m.fm(t1) * m0, q2 = m.fm(t2) * m0;
  const double lag = t1 - q1 * (t2 - t1) / (q2 - q1);
  EXPECT_LT(rel(lag, lb * lb / (6 * db)), 1e-7) << lag;
}

// As the barrier thins, its effect goes with its thickness and vanishes:
// a slower virgin layer (D 1/100 of the core's) of 1.0E-05, 1.0E-07 and
// 1.0E-09 of the core before it, into a sink and into a well-mixed phase.
TEST(FunctionalBarrier, VanishesAsItThins) {
  const Layer core{0.1, 1e-9, 1, 1};
  for (const Phase& p : {sink(), mixed(0.2)}) {
    SCOPED_TRACE(name(p));
    const Model bare(Wall{{core}, p});
    std::vector<double> effect;
    for (double e : {1e-5, 1e-7, 1e-9}) {
      const Model barred(Wall{{{e * core.thickness, 1e-11, 1, 0}, core}, p});
      double worst = 0;
      for (double t : logspace(1e4, 1e8, 20))
        worst = std::max(worst, rel(barred.fm(t), bare.fm(t)));
      effect.push_back(worst);
    }
    EXPECT_LT(effect[0], 0.1);
    EXPECT_NEAR(effect[1] / effect[0], 1e-2, 5e-3);
    EXPECT_NEAR(effect[2] / effect[1], 1e-2, 5e-3);
    EXPECT_LT(effect[2], 1e-5);
  }
}

// The final value is reached for every phase: within 1.0E-12 once the
// slowest mode has decayed (lambda_1 t = 60), and into a semi-infinite
// solid as 1 - FM ~ 1/sqrt(t). Long after equilibrium the 30-digit
// references (random stacks of virgin and loaded layers, FM by direct
// inversion) equal V/(V + A sum l/K) for a well-mixed phase and
// l_s/(l_s + sum l/K) for a finite solid, whatever the layers held at the
// start: every layer then at K_i c_i = c_phase.
TEST(MassBalance, TheFinalValueIsReachedForEveryPhase) {
  const std::vector<Layer> layers = {
      {0.01, 1e-10, 2, 0}, {0.03, 1e-9, 0.5, 0.02}, {0.002, 1e-12, 1, 0.005}};
  for (const Phase& p : everyphase()) {
    SCOPED_TRACE(name(p));
    const Wall w{layers, p};
    const Model m(w);
    EXPECT_EQ(m.final_fraction(), finalfraction(w));
    if (m.slowest_rate() > 0) {
      EXPECT_NEAR(m.fm(60 / m.slowest_rate()), m.final_fraction(), 1e-12);
      EXPECT_EQ(m.fm(kInf), m.final_fraction());
    } else {
      const double t = 1e14;
      EXPECT_NEAR(m.left(100 * t) / m.left(t), 0.1, 1e-3);
      EXPECT_GT(m.fm(100 * t), 1 - 1e-3);
    }
  }
  for (const Case& c : table(reference::kEquilibrium, reference::kEquilibriumLayers,
                             reference::kEquilibriumPoints)) {
    ASSERT_EQ(c.points.size(), 2u);
    SCOPED_TRACE(::testing::Message() << c.wall.layers.size() << " layers, " << name(c.wall.phase));
    EXPECT_LT(rel(c.points[1].value, c.points[0].value), 1e-15);  // a plateau
    EXPECT_LT(rel(c.points[0].value, finalfraction(c.wall)), 1e-12);
    EXPECT_LT(rel(Model(c.wall).fm(c.points[0].seconds), c.points[0].value), 1e-12);
  }
}

// What comes out: the mass per contact area in mg/dm2 (1 g/cm2 = 1.0E+05
// mg/dm2) and, for a well-mixed phase, its concentration, at equilibrium
// M0/(V/A + sum l/K) with M0 = sum c0 l; a sink and a solid have none.
TEST(Results, MassPerAreaAndPhaseConcentration) {
  const std::vector<Layer> layers = {{0.01, 1e-10, 2, 0}, {0.03, 1e-9, 0.5, 0.02}};
  const double m0 = 0.03 * 0.02, cap = 0.01 / 2 + 0.03 / 0.5, a = 0.3;
  const Model m(Wall{layers, mixed(a)});
  const auto p = m.at(100 / m.slowest_rate());
  EXPECT_NEAR(p.phase_concentration, m0 / (a + cap), 1e-12 * m0 / (a + cap));
  EXPECT_NEAR(p.mass_per_area, a / (a + cap) * m0 * 1e5, 1e-12 * p.mass_per_area);
  const Model into(Wall{layers, sink()});
  const auto q = into.at(100 / into.slowest_rate());
  EXPECT_NEAR(q.mass_per_area, m0 * 1e5, 1e-9);  // 60 mg/dm2: everything
  EXPECT_TRUE(std::isnan(q.phase_concentration));
  EXPECT_TRUE(std::isnan(Model(Wall{layers, solid(1e-9, 0.1)}).at(1e6).phase_concentration));
}

// The slowest decay rate of one layer is that of each one-layer model's
// first eigenvalue x_1^2 D/l^2 (x_1 here the first sign change after 0 of
// each root equation's pole-free form, found by a fine scan and
// bisection), within its 1.0E-04.
TEST(SlowestRate, IsEachOneLayerModelsFirstEigenvalue) {
  constexpr double l = 0.1, d = 1e-9;
  auto firstroot = [](std::function<double(double)> f, double step) {
    double lo = step * 1e-3, flo = f(lo);
    double hi = lo + step;
    while (((f(hi) < 0) == (flo < 0))) lo = hi, hi += step;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      ((f(mid) < 0) == (flo < 0) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  };
  for (double v : {1e-3, 0.1, 1.0, 30.0, 1e4}) {
    SCOPED_TRACE(::testing::Message() << "group value " << v);
    const double k = 0.7;
    struct Row {
      const char* model;
      Phase phase;
      double x;
    } rows[] = {
        {"MG23", sink(), kPi / 2},
        // b tan b = GAMMA
        {"MG20", sink(v * d / (k * l)),
         firstroot([&](double x) { return x * std::sin(x) - v * std::cos(x); }, 1e-3)},
        // tan q = -ALPHA q
        {"MG26", mixed(v * l / k),
         firstroot([&](double x) { return std::sin(x) + v * x * std::cos(x); }, 1e-3)},
        // tan x = GAMMA x/(x^2 - GAMMA/ALPHA); here ALPHA = 2 GAMMA
        {"MG17", mixed(2 * v * l / k, v * d / (k * l)),
         firstroot([&](double x) { return std::sin(x) * (x * x - 0.5) - v * x * std::cos(x); },
                   1e-3)},
        // tan x + BETA tan(x/r) = 0, r = BETA/ALPHA; here BETA = 2, ALPHA = v
        {"MG29", solid(d * (2 / k) * (2 / k), v * l / k),
         firstroot(
             [&](double x) {
               return std::sin(x) * std::cos(x * v / 2) + 2 * std::sin(x * v / 2) * std::cos(x);
             },
             1e-3 * std::min(1.0, 2 / v))},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.model);
      const Model m(Wall{{{l, d, k, 0.01}}, r.phase});
      const double rate = r.x * r.x * d / (l * l);
      EXPECT_NEAR(m.slowest_rate(), rate, 1e-4 * rate);
    }
  }
}

// Far outside any real wall (D 1.0E-20..1.0E-02, l 1.0E-08..1.0E+03, K
// 1.0E-08..1.0E+08, V/A, h and the solid as wide) and at any time from
// 1.0E-300 s to 1.0E+300 s, FM and what is left are numbers, FM between 0
// and 1; at time 0 FM is 0, at infinity the final value, and a time below
// 0 is no number.
TEST(Bounds, EveryFractionIsANumberWithinItsBounds) {
  Draw draw(37);
  for (int c = 0; c < 300; ++c) {
    Wall w;
    const int n = 1 + c % 6;
    for (int i = 0; i < n; ++i)
      w.layers.push_back({draw.logu(1e-8, 1e3), draw.logu(1e-20, 1e-2), draw.logu(1e-8, 1e8),
                          draw.u() < 0.3 ? 0 : draw.logu(1e-6, 1e2)});
    w.layers[c % n].initial_concentration = 1;
    const double h = draw.u() < 0.5 ? draw.logu(1e-12, 1e3) : kInf;
    const double a = draw.logu(1e-8, 1e8), ds = draw.logu(1e-20, 1e-2);
    const double ls = draw.u() < 0.5 ? draw.logu(1e-8, 1e3) : kInf;
    w.phase = c % 3 == 0 ? sink(h) : c % 3 == 1 ? mixed(a, h) : solid(ds, ls, h);
    const Model m(w);
    SCOPED_TRACE(::testing::Message() << "wall " << c << ": " << n << " layers, " << name(w.phase));
    for (double t : logspace(1e-300, 1e300, 61)) {
      const double f = m.fm(t), l = m.left(t);
      ASSERT_TRUE(std::isfinite(f) && std::isfinite(l)) << "t " << t;
      ASSERT_GE(f, 0) << "t " << t;
      ASSERT_LE(f, 1) << "t " << t;
    }
    EXPECT_EQ(m.fm(0), 0);
    EXPECT_EQ(m.fm(kInf), m.final_fraction());
    EXPECT_TRUE(std::isnan(m.fm(-1)));
  }
}

// One Model evaluated from several threads at once gives, bit for bit,
// what it gives from one.
TEST(Model, GivesTheSameFromManyThreads) {
  const Model m(Wall{{{0.01, 1e-10, 2, 0}, {0.03, 1e-9, 0.5, 0.02}}, mixed(0.1, 1e-6)});
  const std::vector<double> times = logspace(1, 1e11, 400);
  std::vector<double> serial;
  for (double t : times) serial.push_back(m.fm(t));
  std::vector<std::vector<double>> out(4);
  std::vector<std::thread> threads;
  for (auto& o : out)
    threads.emplace_back([&m, &times, &o] {
      for (double t : times) o.push_back(m.fm(t));
    });
  for (auto& t : threads) t.join();
  for (const auto& o : out) EXPECT_EQ(o, serial);
}

}  // namespace
