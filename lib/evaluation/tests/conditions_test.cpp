// The conditions of use through the core: the EU Practical Guide's example
// from its fields, K_P/F and mg/kg, the diffusivity at a temperature, and a
// temperature history against the equivalent time worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimators/piringer.h"
#include "evaluation/conditions.h"
#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "results/mass.h"
#include "views/listing/sections.h"

namespace korva {
namespace {

// The EU Practical Guide's example 1 as a user gives it: an LDPE film
// 0.01 cm thick, 5000 mg/kg of Irganox 1076 (M 531) at density 0.945,
// 10 days at 5 C, one side, K_P/F 1, 1 kg of olive oil (1000 cm3) on
// 6 dm2. The guide prints 2.8 mg/dm2; the model gives 2.8140891
// (estimators/tests/piringer_test.cpp, from an independent series).
Inputs guide1() {
  Inputs in;
  in.title = "TITLE> ";
  in.polymer = "LDPE";
  in.molecular_weight = 531;
  in.temperature_c = 5;
  in.thickness = 0.01;
  in.time_hours = 240;
  in.sides = 1;
  in.phase = 2;
  in.phase_volume = 1e-3;
  in.surface_area = 600;
  in.partition_coefficient_polymer_food = 1;
  in.initial_concentration_mg_kg = 5000;
  in.polymer_density_g_cm3 = 0.945;
  return in;
}

TEST(Conditions, ThePracticalGuidesExampleFromItsFields) {
  const Inputs in = guide1();
  const Result r = evaluate(Module::MG26, in);
  ASSERT_TRUE(r.completed()) << (r.error ? r.error->what : "stopped");
  EXPECT_NEAR(r.diffusivity, 3.2829168576376193e-11, 1e-24);
  EXPECT_EQ(r.partition_coefficient, 1.0);
  const Inputs resolved = resolveconditions(Module::MG26, in);
  EXPECT_NEAR(resolved.initial_concentration, 5000 * 1e-6 * 0.945, 1e-15);
  const double mg = massperarea(r.fm.fm, resolved);
  EXPECT_NEAR(mg, 2.8140891426981609, 2e-6 * 2.81);
  EXPECT_EQ(std::round(mg * 100) / 100, 2.81);
  // K_P/F 4 is K 0.25.
  Inputs four = in;
  four.partition_coefficient_polymer_food = 4;
  EXPECT_EQ(evaluate(Module::MG26, four).partition_coefficient, 0.25);
}

// 365 d at 23 C are 18.85 d at 40 C for an activation energy of
// 134.4 kJ/mol: the same fraction either way.
TEST(Conditions, ADiffusivityMovesToTheTemperatureOfUse) {
  Inputs at23;
  at23.title = "TITLE> ";
  at23.diffusivity = 1e-10;
  at23.thickness = 0.05;
  at23.sides = 1;
  at23.time_hours = 365 * 24;
  at23.temperature_c = 23;
  Inputs at40 = at23;
  at40.reference_temperature_c = 23;
  at40.temperature_c = 40;
  at40.activation_energy_kj_mol = 134.4;
  at40.time_hours = 365 * 24 / arrheniusfactor(23, 40, 134.4);
  EXPECT_NEAR(at40.time_hours / 24, 18.854906591751994, 1e-12);
  const Result a = evaluate(Module::MG23, at23), b = evaluate(Module::MG23, at40);
  ASSERT_TRUE(a.completed() && b.completed());
  EXPECT_EQ(a.diffusivity, 1e-10);  // no move without a reference apart
  EXPECT_NEAR(b.diffusivity / 1e-10, arrheniusfactor(23, 40, 134.4), 1e-14);
  EXPECT_NEAR(b.fm.fm / a.fm.fm, 1.0, 1e-12);
  // The two temperatures apart need an activation energy.
  Inputs none = at40;
  none.activation_energy_kj_mol = 0;
  const Result e = evaluate(Module::MG23, none);
  ASSERT_TRUE(e.error);
  EXPECT_EQ(e.error->fields, std::vector<Field>{Field::activation_energy_kj_mol});
}

// A hot fill: 2 h at 95 C, then half a year at 25 C, D given at 25 C with
// an activation energy. Temperature moves only D and there is no surface
// resistance: the history's FM is the model's at the equivalent time
// sum f_k dt_k, worked out here from the Arrhenius factors.
TEST(Conditions, AHistoryIsTheModelAtItsEquivalentTimeWhereThatIsExact) {
  Inputs in = guide1();
  in.polymer.clear();
  in.temperature_c = kUnset;
  in.diffusivity = 1e-11;
  in.reference_temperature_c = 25;
  in.activation_energy_kj_mol = 100;
  in.time_hours = 0;  // the history's total
  in.temperature_history = "2@95;4380@25";
  const double hot = arrheniusfactor(25, 95, 100);
  for (double t : {1.0, 2.0, 1000.0, 4382.0, 9000.0}) {
    Inputs at = in;
    at.time_hours = t;
    const Result r = evaluate(Module::MG26, at);
    ASSERT_TRUE(r.completed()) << t << ": " << (r.error ? r.error->what : "stopped");
    Inputs plain = in;
    plain.temperature_history.clear();
    plain.reference_temperature_c = kUnset;
    // Beyond the history's end its last temperature holds.
    plain.time_hours = std::min(t, 2.0) * hot + std::max(0.0, t - 2.0);
    const Result want = evaluate(Module::MG26, plain);
    EXPECT_NEAR(r.fm.fm, want.fm.fm, 1e-12 * want.fm.fm) << t;
    EXPECT_NEAR(r.tau, want.tau, 1e-12 * want.tau) << t;
  }
  const Course c = course(Module::MG26, in);
  ASSERT_TRUE(c.ready());
  EXPECT_EQ(c.inputs.time_hours, 4382);
}

// Behind a surface resistance the profile carries from step to step (the
// history solver): a step split in two changes nothing, a history at one
// temperature is the constant-temperature model, and FM rises along it.
TEST(Conditions, BehindASurfaceResistanceTheHistoryIsFollowedStepByStep) {
  Inputs in;
  in.title = "TITLE> ";
  in.diffusivity = 1e-9;
  in.thickness = 0.05;
  in.sides = 1;
  in.phase = 2;
  in.partition_coefficient = 1;
  in.mass_transfer_coefficient = 1e-6;  // GAMMA 0.05
  in.water_velocity = 20;
  in.initial_concentration = 0.01;
  in.reference_temperature_c = 25;
  in.activation_energy_kj_mol = 80;
  Inputs constant = in;
  constant.temperature_history = "100@25";
  Inputs plain = in;
  plain.reference_temperature_c = kUnset;
  plain.time_hours = 100;
  const Result a = evaluate(Module::MG20, constant), b = evaluate(Module::MG20, plain);
  ASSERT_TRUE(a.completed() && b.completed()) << (a.error ? a.error->what : "");
  EXPECT_NEAR(a.fm.fm, b.fm.fm, 1e-12 * b.fm.fm);
  Inputs whole = in, split = in;
  whole.temperature_history = "5@70;95@25";
  split.temperature_history = "2@70;3@70;40@25;55@25";
  const Result w = evaluate(Module::MG20, whole), s = evaluate(Module::MG20, split);
  ASSERT_TRUE(w.completed() && s.completed()) << (w.error ? w.error->what : "");
  EXPECT_NEAR(w.fm.fm, s.fm.fm, 1e-9 * w.fm.fm);
  EXPECT_TRUE(std::isnan(w.tau));  // no one TAU along a history behind h
  EXPECT_GT(w.fm.fm, b.fm.fm);     // the hot start adds to it
  const Course c = course(Module::MG20, whole);
  ASSERT_TRUE(c.ready());
  const std::vector<double> hours{0.5, 2, 5, 20, 100, 300};
  const std::vector<Result> curve = korva::curve(c, hours);
  for (std::size_t i = 1; i < curve.size(); ++i)
    EXPECT_GE(curve[i].fm.fm, curve[i - 1].fm.fm) << hours[i];
  EXPECT_NEAR(curve[4].fm.fm, w.fm.fm, 1e-12 * w.fm.fm);
  // The time to a fraction along it (korva-batch's and Python's time to a
  // limit): inside the hot start for a small one, in the cool rest for
  // half the history's, and the fraction there is the one asked for.
  for (const auto& [f, hot] : {std::pair{0.2 * b.fm.fm * 0.01, true}, {0.5 * w.fm.fm, false}}) {
    const TimeTo t = timeto(c, f);
    ASSERT_EQ(t.reach, Reach::reached) << t.error;
    EXPECT_EQ(t.hours < 5, hot) << t.hours;
    EXPECT_LT(t.hours, 100);
    Inputs then = whole;
    then.time_hours = t.hours;
    EXPECT_NEAR(evaluate(Module::MG20, then).fm.fm / f, 1.0, 1e-6) << f;
  }
}

// Conditions that cannot be met name their fields.
TEST(Conditions, WhatCannotBeMetNamesItsFields) {
  using F = Field;
  struct Case {
    const char* what;
    void (*edit)(Inputs&);
    std::vector<Field> fields;
    const char* words;
  };
  const Case cases[] = {
      {"K both ways", [](Inputs& in) { in.partition_coefficient = 2; },
       {F::partition_coefficient, F::partition_coefficient_polymer_food}, "one direction only"},
      {"mg/kg without a density", [](Inputs& in) { in.polymer_density_g_cm3 = 0; },
       {F::polymer_density_g_cm3, F::initial_concentration_mg_kg}, "density"},
      {"C0 twice", [](Inputs& in) { in.initial_concentration = 0.005; },
       {F::initial_concentration, F::initial_concentration_mg_kg}, "once"},
      {"a polymer and a D", [](Inputs& in) { in.diffusivity = 1e-10; },
       {F::diffusivity, F::polymer}, "not both"},
      {"no such polymer", [](Inputs& in) { in.polymer = "LDPEE"; }, {F::polymer}, "PET"},
      {"a polymer without a temperature", [](Inputs& in) { in.temperature_c = kUnset; },
       {F::temperature_c, F::polymer}, "temperature"},
      {"a history's bad step", [](Inputs& in) { in.temperature_history = "2@95;0@25"; },
       {F::temperature_history}, "step 2"},
      {"a history without a reference for a given D",
       [](Inputs& in) {
         in.polymer.clear();
         in.temperature_c = kUnset;
         in.diffusivity = 1e-11;
         in.temperature_history = "2@95";
       },
       {F::reference_temperature_c, F::temperature_history}, "reference_temperature_c"},
  };
  for (const Case& c : cases) {
    Inputs in = guide1();
    c.edit(in);
    const Result r = evaluate(Module::MG26, in);
    ASSERT_TRUE(r.error) << c.what;
    EXPECT_EQ(r.error->fields, c.fields) << c.what;
    EXPECT_NE(r.error->what.find(c.words), std::string::npos) << c.what << ": " << r.error->what;
    // Every time of a curve gives the same error, never a run without the
    // condition.
    const double hours[] = {1, 100};
    Result out[2];
    evaluateat(Module::MG26, in, hours, out);
    for (const Result& o : out) {
      ASSERT_TRUE(o.error) << c.what;
      EXPECT_EQ(o.error->what, r.error->what) << c.what;
    }
  }
}

// The fraction at which the food holds its limit: the mass per area (mg/dm2)
// of SML x food mass / area, or SML / 6 by the convention.
// The time to the limit as korva-batch and Python find it (timeto at
// smlfraction), against the worst case's closed form at small TAU, FM = 2
// sqrt(TAU/pi): t = pi (FM/2)^2 l^2 / D, whatever the scenario's own time
// (the search starts there); and the food at the limit then.
TEST(Conditions, TheTimeToTheLimitAgainstTheClosedForm) {
  Inputs in;
  in.title = "TITLE> ";
  in.diffusivity = 1e-12;
  in.thickness = 0.005;
  in.sides = 1;
  in.initial_concentration_mg_kg = 1000;  // 9.5E-04 g/cm3
  in.polymer_density_g_cm3 = 0.95;
  const double d = in.diffusivity, l = in.thickness;
  // FM up to 0.07 (TAU up to 3.8E-03): the far face is not felt yet.
  for (double sml : {0.005, 0.05, 0.2}) {
    for (double start : {1.0, 24.0, 1e5}) {
      in.sml_mg_kg = sml;
      in.time_hours = start;
      const Course c = course(Module::MG23, in);
      ASSERT_TRUE(c.ready());
      const double f = smlfraction(c.inputs);
      // 6 dm2 per kg: the SML over 6 is the mass per area, over C0 l 1.0E+05 FM.
      EXPECT_NEAR(f, sml / 6 / (1000e-6 * 0.95 * l * 1e5), 1e-15);
      const TimeTo t = timeto(c, f);
      ASSERT_EQ(t.reach, Reach::reached) << t.error;
      const double hours = M_PI * (f / 2) * (f / 2) * l * l / d / 3600;
      EXPECT_NEAR(t.hours / hours, 1.0, 2e-7) << sml << " from " << start;
      Inputs then = in;
      then.time_hours = t.hours;
      const Result r = evaluate(Module::MG23, then);
      EXPECT_NEAR(foodconcentration(r.fm.fm, c.inputs) / sml, 1.0, 4e-7) << sml;
    }
  }
  // A small phase (MG26, ALPHA 0.01: 1 cm3 over 100 cm2 against 0.005 cm
  // of polymer at K 0.005) holds at most 1/101 of the migrant: 4.70E-03
  // mg/dm2, 2.82E-02 mg/kg. Never for 0.03 mg/kg; 0.02 is reached.
  in.phase = 2;
  in.phase_volume = 1e-6;
  in.surface_area = 100;
  in.partition_coefficient = 0.005;
  in.time_hours = 1;
  for (const auto& [sml, reach] : {std::pair{0.03, Reach::never}, {0.02, Reach::reached}}) {
    in.sml_mg_kg = sml;
    const Course c = course(Module::MG26, in);
    ASSERT_TRUE(c.ready());
    EXPECT_NEAR(c.result.model.alpha, 0.01, 1e-15);
    const TimeTo t = timeto(c, smlfraction(c.inputs));
    EXPECT_EQ(t.reach, reach) << sml;
  }
}

TEST(Conditions, TheLimitsFraction) {
  Inputs in = resolveconditions(Module::MG26, guide1());
  in.sml_mg_kg = 6;
  const double c0l = in.initial_concentration * in.thickness * 1e5;  // mg/dm2 at FM 1
  EXPECT_NEAR(smlfraction(in), 1.0 / c0l, 1e-15);
  in.food_mass_kg = 0.5;  // 0.5 kg on 6 dm2
  EXPECT_NEAR(smlfraction(in), 6 * 0.5 / 6 / c0l, 1e-15);
  in.sml_mg_kg = 0;
  EXPECT_TRUE(std::isnan(smlfraction(in)));
}

}  // namespace
}  // namespace korva
