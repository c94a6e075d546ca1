// The fraction migrated over time through the core: final values, the time
// to a fraction against forms that can be inverted by hand, the chart's
// span and the curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "evaluation/registry.h"
#include "inputs/deck.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "golden.h"
#include "models/mg17/mg17.h"
#include "models/mg20/mg20.h"
#include "models/mg23/mg23.h"
#include "models/mg26/mg26.h"
#include "models/mg29/mg29.h"
#include "models/mg31/mg31.h"

namespace {

using korva::Module;
using korva::Reach;

constexpr double kPi = 3.141592653589793;

// MG23: D 1.0E-09 cm2/s, 0.1 cm, one side: TAU = 1.0E-09 * 3600 h / 0.01,
// so hours = TAU * 2777.8.
korva::Inputs mg23inputs(double hours = 24) {
  korva::Inputs in;
  in.title = "TITLE> CURVE";
  in.polymer_type = 8;
  in.diffusivity = 1e-9;
  in.time_hours = hours;
  in.thickness = 0.1;
  in.sides = 1;
  return in;
}
constexpr double kHoursPerTau = 0.01 / 1e-9 / 3600;

TEST(FinalFraction, EachModelsLimit) {
  korva::ModelValues v;
  v.alpha = 0.1;
  v.beta = 2;
  v.gamma = 3;
  EXPECT_EQ(korva::finalfraction(Module::MG23, v), 1.0);
  EXPECT_EQ(korva::finalfraction(Module::MG20, v), 1.0);
  EXPECT_EQ(korva::finalfraction(Module::MG31, v), 1.0);
  EXPECT_DOUBLE_EQ(korva::finalfraction(Module::MG26, v), 1 / 11.0);
  EXPECT_DOUBLE_EQ(korva::finalfraction(Module::MG17, v), 1 / 11.0);
  EXPECT_DOUBLE_EQ(korva::finalfraction(Module::MG29, v), 0.100001 / 1.100001);
  // A surface that holds everything back: nothing ever leaves.
  v.beta = 0;
  v.gamma = 0;
  EXPECT_EQ(korva::finalfraction(Module::MG31, v), 0.0);
  EXPECT_EQ(korva::finalfraction(Module::MG20, v), 0.0);
  EXPECT_TRUE(std::isnan(korva::finalfraction(Module::MG26, korva::ModelValues{})));
}

// Early on FM = 2 sqrt(TAU/pi) to the last digit (the next term is of the
// order of exp(-1/TAU)): TAU = pi f^2 / 4. Late, 1 - FM = 8/pi^2
// exp(-pi^2 TAU/4) (the next term is exp(-2 pi^2 TAU) smaller).
TEST(TimeTo, WorstCaseAgainstItsShortAndLongTimeForms) {
  const korva::Course c = korva::course(Module::MG23, mg23inputs());
  ASSERT_TRUE(c.ready());
  const struct {
    double fraction, tau;
  } cases[] = {
      {1e-4, kPi * 1e-8 / 4}, {0.01, kPi * 1e-4 / 4}, {0.1, kPi * 1e-2 / 4},
      {0.99, 4 / (kPi * kPi) * std::log(8 / (kPi * kPi * 0.01))},
      {0.999, 4 / (kPi * kPi) * std::log(8 / (kPi * kPi * 0.001))},
  };
  for (const auto& k : cases) {
    const korva::TimeTo t = korva::timeto(c, k.fraction);
    ASSERT_EQ(t.reach, Reach::reached) << k.fraction;
    EXPECT_NEAR(t.tau, k.tau, 1e-7 * k.tau) << k.fraction;
    EXPECT_NEAR(t.hours, k.tau * kHoursPerTau, 1e-7 * k.tau * kHoursPerTau) << k.fraction;
  }
  // The same times whatever the scenario's own time the search starts from.
  for (double hours : {1e-6, 1.0, 1e6}) {
    const korva::Course other = korva::course(Module::MG23, mg23inputs(hours));
    EXPECT_NEAR(korva::timeto(other, 0.1).tau, kPi * 1e-2 / 4, 1e-9) << hours;
  }
}

// Fractions below what the search reaches (FM at TAU 1.0E-300) come from
// each model's early-time form, from the physical values alone:
//   MG23, MG26 (sqrt(TAU) << ALPHA): FM = 2 sqrt(TAU/pi), TAU = pi f^2/4;
//   MG20, MG17 (GAMMA sqrt(TAU) << 1): FM = GAMMA TAU with GAMMA = KM K l/D,
//     so hours = f l / (3600 KM K), whatever D;
//   MG31, MG29 (two half-spaces in contact): FM = 2 BETA/(1 + BETA)
//     sqrt(TAU/pi), BETA = K sqrt(Ds/D), TAU = pi f^2 (1 + BETA)^2 / (4 BETA^2).
// Before, the time came back as the TAU where the search stopped, some
// decades off (2.4E-298 h for a fraction of 1.0E-160).
TEST(TimeTo, FractionsBelowTheSearchFromEachModelsEarlyForm) {
  korva::Inputs in = mg23inputs();
  in.diffusivity = 1e-14;
  in.thickness = 10;  // long hours per TAU, so that the times stay in range
  in.phase = 2;
  in.phase_volume = 1e-4;
  in.surface_area = 100;
  in.partition_coefficient = 2;
  in.mass_transfer_coefficient = 1e-5;
  in.phase_diffusivity = 1e-15;
  const double l = in.thickness, d = in.diffusivity, k = in.partition_coefficient;
  const double perhour = l * l / (3600 * d);
  const double beta = k * std::sqrt(in.phase_diffusivity / d);
  const struct {
    Module m;
    double (*hours)(double f, double perhour, double l, double k, double km, double beta);
  } models[] = {
      {Module::MG23, [](double f, double h, double, double, double, double) { return kPi * f * f / 4 * h; }},
      {Module::MG26, [](double f, double h, double, double, double, double) { return kPi * f * f / 4 * h; }},
      {Module::MG20, [](double f, double, double l, double k, double km, double) { return f * l / (3600 * km * k); }},
      {Module::MG17, [](double f, double, double l, double k, double km, double) { return f * l / (3600 * km * k); }},
      {Module::MG31, [](double f, double h, double, double, double, double b) {
         return kPi * f * f * (1 + b) * (1 + b) / (4 * b * b) * h; }},
      {Module::MG29, [](double f, double h, double, double, double, double b) {
         return kPi * f * f * (1 + b) * (1 + b) / (4 * b * b) * h; }},
  };
  for (const auto& m : models) {
    const korva::Course c = korva::course(m.m, in);
    ASSERT_TRUE(c.ready()) << korva::modulename(m.m);
    for (double f : {1e-120, 1e-160, 1e-200, 1e-250}) {
      const double want = m.hours(f, perhour, l, k, in.mass_transfer_coefficient, beta);
      const korva::TimeTo t = korva::timeto(c, f);
      if (!(want >= 1e-300)) continue;  // below the range of numbers: below
      ASSERT_EQ(t.reach, Reach::reached) << korva::modulename(m.m) << " " << f << ": " << t.error;
      // The search to its width (1.0E-08 in TAU) above TAU 1.0E-300, the
      // early form to rounding below.
      const double tauwant = c.result.diffusivity * want * 3600 / c.inputs.length() / c.inputs.length();
      EXPECT_NEAR(t.hours, want, (tauwant > 1e-300 ? 1e-7 : 1e-12) * want)
          << korva::modulename(m.m) << " " << f;
    }
  }
  // A time below the range of numbers is not one: said, not given.
  const korva::TimeTo below = korva::timeto(korva::course(Module::MG23, mg23inputs()), 1e-300);
  EXPECT_EQ(below.reach, Reach::failed);
  EXPECT_EQ(below.error, "the time is below the range of numbers (2.2E-308 hours)");
  // Where FM is no power of TAU yet at 1.0E-300 (an ALPHA so small that the
  // phase is full before sqrt(TAU) reaches it), no time is made up.
  korva::Inputs tiny = in;
  tiny.partition_coefficient = 1e-160;
  const korva::Course full = korva::course(Module::MG26, tiny);
  ASSERT_TRUE(full.ready());
  const korva::TimeTo t = korva::timeto(full, full.final / 10);
  EXPECT_EQ(t.reach, Reach::failed);
  EXPECT_NE(t.error.find("not yet a power of TAU"), std::string::npos) << t.error;
}

// The registered powers against the models themselves: FM at TAU 1.0E-250
// and 1.0E-270 (in the early regime for the values drawn) in the ratio
// 1.0E+20^p.
TEST(TimeTo, EachModelsEarlyPowerIsItsOwn) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-3, 5);
  for (Module m : korva::kModules) {
    const korva::ModelDescription& d = korva::describe(m);
    for (int i = 0; i < 20; ++i) {
      korva::ModelValues v;
      v.alpha = std::pow(10.0, u(rng));
      v.beta = std::pow(10.0, u(rng));
      v.gamma = std::pow(10.0, u(rng));
      if (v.beta == 1) continue;
      korva::Result base;
      base.model = v;
      auto model = d.make(korva::Inputs{}, base);
      const double ratio = model->at(1e-250).fm / model->at(1e-270).fm;
      EXPECT_NEAR(std::log10(ratio) / 20, d.earlypower, 1e-12)
          << korva::modulename(m) << " alpha " << v.alpha << " beta " << v.beta << " gamma " << v.gamma;
    }
  }
}

TEST(TimeTo, AFractionAtOrAboveTheFinalValueIsNeverReached) {
  const korva::Course c = korva::course(Module::MG23, mg23inputs());
  EXPECT_EQ(korva::timeto(c, 1.0).reach, Reach::never);
  EXPECT_EQ(korva::timeto(c, 1.5).reach, Reach::never);
  EXPECT_TRUE(std::isnan(korva::timeto(c, 1.0).hours));
  // Just below it, the answer is late but finite.
  const korva::TimeTo late = korva::timeto(c, 1 - 1e-12);
  EXPECT_EQ(late.reach, Reach::reached);
  EXPECT_GT(late.tau, 10);
}

TEST(TimeTo, AScenarioWithoutAResultHasNoTimes) {
  korva::Inputs in = mg23inputs();
  in.thickness = 0;  // an error report
  const korva::Course c = korva::course(Module::MG23, in);
  EXPECT_FALSE(c.ready());
  const korva::TimeTo t = korva::timeto(c, 0.1);
  EXPECT_EQ(t.reach, Reach::failed);
  EXPECT_NE(t.error, "");
  in = mg23inputs();
  in.polymer_type = 0;
  in.diffusivity = 0;  // the category stop
  EXPECT_FALSE(korva::course(Module::MG23, in).ready());
  EXPECT_FALSE(korva::chartspan(korva::course(Module::MG23, in)).from_hours > 0);
}

TEST(MassFraction, MassPerExposedAreaOverWhatTheSheetHolds) {
  korva::Inputs in = mg23inputs();
  in.initial_concentration = 0.01;  // g/cm3, 0.1 cm: 1.0E-03 g/cm2 = 100 mg/dm2
  EXPECT_DOUBLE_EQ(korva::massfraction(in, 10), 0.1);
  in.sides = 2;  // each face holds half the sheet
  EXPECT_DOUBLE_EQ(korva::massfraction(in, 10), 0.2);
  in.initial_concentration = 0;
  EXPECT_TRUE(std::isnan(korva::massfraction(in, 10)));
}

// A laminate's mass is that of all its layers, 0.01 g/cm3 x 0.1 cm and a
// virgin 0.05 cm: 1.0E-03 g/cm2, 100 mg/dm2, whatever `sides` says. Layers
// beside a one-layer sheet's own thickness and C0 change nothing.
TEST(MassFraction, ALaminatesMassIsThatOfAllItsLayers) {
  korva::Inputs in;
  in.layers = {{.thickness = 0.1, .initial_concentration = 0.01}, {.thickness = 0.05}};
  in.sides = 2;
  EXPECT_DOUBLE_EQ(korva::massfraction(in, 10), 0.1);
  EXPECT_DOUBLE_EQ(korva::massperarea(0.1, in), 10);
  in.layers[0].initial_concentration = 0;
  EXPECT_TRUE(std::isnan(korva::massfraction(in, 10)));
  EXPECT_TRUE(std::isnan(korva::massperarea(0.1, in)));
  korva::Inputs sheet = mg23inputs();
  sheet.initial_concentration = 0.01;
  const double alone = korva::massperarea(0.1, sheet);
  sheet.layers = {{.thickness = 1, .initial_concentration = 1}};
  EXPECT_EQ(korva::massperarea(0.1, sheet), alone);
  EXPECT_DOUBLE_EQ(korva::massfraction(sheet, 10), 0.1);
}

TEST(ChartSpan, FromTheFirstTenThousandthToWhereItSettlesOrTheCap) {
  // 24 hours: TAU 8.64E-03. FM reaches 1.0E-04 at TAU pi 1.0E-08 / 4 and
  // comes within 0.1 % of 1 before 1000 times the scenario's time.
  const korva::Span s = korva::chartspan(korva::course(Module::MG23, mg23inputs()));
  EXPECT_NEAR(s.from_hours, kPi * 1e-8 / 4 * kHoursPerTau, 1e-6 * s.from_hours);
  const double settled = 4 / (kPi * kPi) * std::log(8 / (kPi * kPi * 0.001));
  EXPECT_NEAR(s.to_hours, settled * kHoursPerTau, 1e-6 * s.to_hours);
  // One hour: the cap (1000 hours) comes first.
  const korva::Span capped = korva::chartspan(korva::course(Module::MG23, mg23inputs(1)));
  EXPECT_DOUBLE_EQ(capped.to_hours, 1000);
  // Long after FM has settled the span still holds the scenario's time,
  // a factor 2 inside.
  const korva::Span late = korva::chartspan(korva::course(Module::MG23, mg23inputs(1e6)));
  EXPECT_NEAR(late.to_hours, 2e6, 1e-6);
  // Very early (FM below 1.0E-04 at the scenario's time) likewise.
  const korva::Span early = korva::chartspan(korva::course(Module::MG23, mg23inputs(1e-7)));
  EXPECT_NEAR(early.from_hours, 5e-8, 1e-20);
}

// korva's chart starts where the curve leaves zero visibly: FM a hundredth
// of the largest value shown (MG23: 0.01 at TAU pi 2.5E-05), not at
// 1.0E-04, where half the width was flat at zero.
TEST(ChartSpan, TheChartStartsWhereTheCurveLeavesZeroVisibly) {
  using korva::SpanStart;
  // 24 hours: the span settles, the largest value shown is the final 1.
  const korva::Course c = korva::course(Module::MG23, mg23inputs());
  const korva::Span s = korva::chartspan(c, SpanStart::visible);
  EXPECT_NEAR(s.from_hours, kPi * std::pow(0.01 / 2, 2) * kHoursPerTau, 1e-6 * s.from_hours);
  EXPECT_EQ(s.to_hours, korva::chartspan(c).to_hours);
  // One hour: the cap ends the span; the largest value shown is FM there.
  const korva::Course capped = korva::course(Module::MG23, mg23inputs(1));
  const korva::Span sc = korva::chartspan(capped, SpanStart::visible);
  const double fmcap = korva::curve(capped, std::vector<double>{sc.to_hours})[0].fm.fm;
  const double fmfrom = korva::curve(capped, std::vector<double>{sc.from_hours})[0].fm.fm;
  EXPECT_NEAR(fmfrom, fmcap / 100, 1e-6 * fmcap / 100);
}

TEST(LogTimes, EndsIncludedEvenRatios) {
  const std::vector<double> t = korva::logtimes({1e-3, 1e3}, 7);
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t.front(), 1e-3);
  EXPECT_EQ(t.back(), 1e3);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] / t[i - 1], 10, 1e-12);
  EXPECT_EQ(korva::logtimes({1, 10}, 1), std::vector<double>{1});
  EXPECT_TRUE(korva::logtimes({1, 10}, 0).empty());
  EXPECT_TRUE(korva::logtimes({}, 5).empty());
  // In slices, the same numbers as the whole.
  const std::vector<double> whole = korva::logtimes({0.3, 7e4}, 1001);
  std::vector<double> sliced;
  for (int first = 0; first < 1001; first += 128)
    for (double h : korva::logtimes({0.3, 7e4}, 1001, first, 128)) sliced.push_back(h);
  EXPECT_EQ(sliced, whole);
  EXPECT_EQ(korva::logtimes({1, 10}, 5, 3, 100).size(), 2u);
}

TEST(Curve, EachPointIsWhatTheModuleGivesAtThatTime) {
  const korva::Course c = korva::course(Module::MG23, mg23inputs());
  const std::vector<double> hours = korva::logtimes(korva::chartspan(c), 9);
  const std::vector<korva::Result> r = korva::curve(c, hours);
  ASSERT_EQ(r.size(), hours.size());
  double previous = 0;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    korva::Inputs at = mg23inputs(hours[i]);
    const korva::Result one = korva::evaluate(Module::MG23, at);
    EXPECT_EQ(r[i].fm.fm, one.fm.fm) << hours[i];
    EXPECT_EQ(r[i].tau, one.tau) << hours[i];
    EXPECT_GT(r[i].fm.fm, previous) << hours[i];
    previous = r[i].fm.fm;
  }
  EXPECT_NEAR(r.front().fm.fm, 1e-4, 1e-10);
  EXPECT_NEAR(r.back().fm.fm, 0.999, 1e-9);
}

// ------------------------------------------------- every module, exactly

// A scenario of module m with the given model values and TAU: D 1.0E-09,
// 0.1 cm, one side (hours = 2777.8 TAU), K 1, 100 cm2, every coefficient
// given: V = ALPHA 1.0E-05 m3, KM = GAMMA 1.0E-08 cm/s, Ds = BETA^2 D.
korva::Inputs inputsfor(Module m, const korva::ModelValues& v, double tau) {
  korva::Inputs in = mg23inputs(tau * kHoursPerTau);
  in.polymer_type = 1;
  in.molecular_weight = 100;
  in.initial_concentration = 0.01;
  const bool solid = m == Module::MG31 || m == Module::MG29;
  in.phase = solid ? 3 : 1;
  in.solid_type = 1;
  in.partition_coefficient = 1;
  in.surface_area = 100;
  in.phase_volume = std::isnan(v.alpha) ? 1 : v.alpha * 1e-5;
  in.mass_transfer_coefficient = std::isnan(v.gamma) ? 1 : v.gamma * 1e-8;
  in.phase_diffusivity = std::isnan(v.beta) ? 1e-9 : v.beta * v.beta * 1e-9;
  in.phase_saturation = 0.01;
  return in;
}

// FM from each module's own Laplace evaluator: the model's exact value,
// independent of its series and of the Model's fast paths.
double exactfm(Module m, const korva::ModelValues& v, double tau) {
  switch (m) {
    case Module::MG23: return mg23::fmlaplace(tau);
    case Module::MG26: return mg26::laplacefm(v.alpha, tau);
    case Module::MG20: return mg20::laplacefm(v.gamma, tau);
    case Module::MG17: return mg17::laplacefm(v.gamma, v.alpha, tau);
    case Module::MG31: return mg31::domdfilaplace(v.beta, tau);
    case Module::MG29: return mg29::laplacefm(v.beta, v.alpha, tau, mg29::kLaplaceNodes);
    case Module::LAMINATE: break;
  }
  return std::nan("");
}

// Its inverse by plain bisection in log TAU, to the last bits.
double exacttau(Module m, const korva::ModelValues& v, double f) {
  double lo = std::log(1e-20), hi = std::log(1e20);
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (exactfm(m, v, std::exp(mid)) >= f ? hi : lo) = mid;
  }
  return std::exp((lo + hi) / 2);
}

// Random model values over the modules' test ranges (ALPHA 1.0E-03 ..
// 1.0E+06, GAMMA 1.0E-04 .. 1.0E+06, BETA 1.0E-03 .. 1.0E+05, the
// scenario's own TAU 1.0E-08 .. 1.0E+03), log-uniform, seed fixed.
TEST(TimeTo, AgreesWithTheInverseOfEachModulesLaplaceEvaluator) {
  std::mt19937_64 rng(20240611);
  auto loguniform = [&](double lo, double hi) {
    return std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng));
  };
  double worst = 0;
  int reached = 0, never = 0;
  for (Module m : korva::kModules) {
    const std::string name(korva::modulename(m));
    for (int i = 0; i < 40; ++i) {
      korva::ModelValues v;
      if (m == Module::MG26 || m == Module::MG17 || m == Module::MG29) v.alpha = loguniform(1e-3, 1e6);
      if (m == Module::MG20 || m == Module::MG17) v.gamma = loguniform(1e-4, 1e6);
      if (m == Module::MG31 || m == Module::MG29) v.beta = loguniform(1e-3, 1e5);
      const korva::Course c = korva::course(m, inputsfor(m, v, loguniform(1e-8, 1e3)));
      ASSERT_TRUE(c.ready()) << name << " case " << i << ": "
                             << (c.result.error ? korva::testkit::report(c.result) : "a stop");
      const korva::ModelValues& used = c.result.model;
      for (double f : {0.01, 0.1, 0.5, 0.9 * c.final, 0.999 * c.final}) {
        SCOPED_TRACE(name + " ALPHA " + std::to_string(used.alpha) + " BETA " +
                     std::to_string(used.beta) + " GAMMA " + std::to_string(used.gamma) +
                     " fraction " + std::to_string(f));
        const korva::TimeTo t = korva::timeto(c, f);
        if (f >= c.final) {
          EXPECT_EQ(t.reach, Reach::never);
          ++never;
          continue;
        }
        ASSERT_EQ(t.reach, Reach::reached) << t.error;
        const double exact = exacttau(m, used, f);
        const double error = std::abs(t.tau / exact - 1);
        worst = std::max(worst, error);
        EXPECT_LT(error, 1e-5) << "TAU " << t.tau << " against " << exact;
        ++reached;
      }
      EXPECT_EQ(korva::timeto(c, c.final).reach, Reach::never) << name;
    }
  }
  std::printf("time to a fraction: %d reached, %d never; worst relative error in TAU %.2e\n",
              reached, never, worst);
}

// MG26 with a small ALPHA: FM levels off at ALPHA/(1+ALPHA), 0.0099 for
// ALPHA 0.01, so 1 % is never reached, however long.
TEST(TimeTo, PartitioningWithASmallAlphaNeverReachesOnePercent) {
  korva::ModelValues v;
  v.alpha = 0.01;
  const korva::Course c = korva::course(Module::MG26, inputsfor(Module::MG26, v, 0.1));
  ASSERT_TRUE(c.ready());
  EXPECT_NEAR(c.final, 0.01 / 1.01, 1e-12);
  EXPECT_EQ(korva::timeto(c, 0.01).reach, Reach::never);
  EXPECT_EQ(korva::timeto(c, 0.0099).reach, Reach::reached);
  // MG31 with K 0: BETA 0, nothing leaves the sheet.
  v = {};
  v.beta = 0;
  korva::Inputs in = inputsfor(Module::MG31, v, 1);
  in.partition_coefficient = 0;
  in.phase_saturation = 0;  // the estimate of K is then 0
  const korva::Course none = korva::course(Module::MG31, in);
  ASSERT_TRUE(none.ready()) << (none.result.error ? korva::testkit::report(none.result) : "a stop");
  EXPECT_EQ(none.result.fm.fm, 0.0);
  EXPECT_EQ(none.final, 0.0);
  EXPECT_EQ(korva::timeto(none, 1e-9).reach, Reach::never);
  // Its chart still spans time around the scenario's own.
  const korva::Span s = korva::chartspan(none);
  EXPECT_NEAR(s.from_hours, in.time_hours / 1000, 1e-9 * in.time_hours);
  EXPECT_NEAR(s.to_hours, in.time_hours * 1000, 1e-9 * in.time_hours);
}

// The curve is evaluateat's, point for point, on every golden deck that
// has a result, over its own chart's span.
TEST(Curve, IsWhatEvaluateAtGivesOnEveryGoldenDeck) {
  // Bit for bit, a missing value (NaN) as missing.
  auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  int decks = 0;
  for (Module m : korva::kModules) {
    for (const auto& path : korva::testkit::goldendecks(korva::testkit::goldendir(korva::modulename(m)))) {
      korva::Inputs in;
      try {
        korva::Deck d = korva::opendeck(path.string());
        in = korva::readinputs(m, d);
      } catch (const korva::RunError&) {
        continue;  // a deck made to fail in reading
      }
      const korva::Course c = korva::course(m, in);
      const korva::Result own = korva::evaluate(m, in);
      EXPECT_TRUE(same(c.result.fm.fm, own.fm.fm)) << path;
      EXPECT_EQ(c.result.completed(), own.completed()) << path;
      if (!c.ready()) continue;
      const std::vector<double> hours = korva::logtimes(korva::chartspan(c), 65);
      std::vector<korva::Result> at(hours.size());
      korva::evaluateat(m, in, hours, at);
      const std::vector<korva::Result> r = korva::curve(c, hours);
      for (std::size_t i = 0; i < hours.size(); ++i) {
        EXPECT_TRUE(same(r[i].fm.fm, at[i].fm.fm)) << path << " at " << hours[i];
        EXPECT_EQ(r[i].fm.cutoff, at[i].fm.cutoff) << path << " at " << hours[i];
        EXPECT_EQ(r[i].fm.failed, at[i].fm.failed) << path << " at " << hours[i];
        EXPECT_EQ(r[i].error.has_value(), at[i].error.has_value()) << path;
        if (i > 0) {
          EXPECT_GE(r[i].fm.fm, r[i - 1].fm.fm) << path << " at " << hours[i];
        }
      }
      ++decks;
    }
  }
  EXPECT_GT(decks, 60);
}

}  // namespace
