// The food's concentration against its limit, and the time to reach it.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evaluation/compliance.h"
#include "evaluation/core.h"
#include "inputs/history.h"
#include "models/history/history.h"

namespace korva {
namespace {

FoodContact film() {
  FoodContact c;
  c.initial_concentration = units::mgkgtogcm3(1000, 0.95);  // 9.5E-04 g/cm3
  c.thickness = 0.005;                                      // cm
  return c;
}

TEST(Compliance, ConcentrationVerdictMargin) {
  FoodContact c = film();
  // 1 g/cm3 x 1 cm is 1.0E+05 mg/dm2: this FM gives 2 mg/dm2.
  const double fm = 2 / (c.initial_concentration * c.thickness * 1e5);
  EXPECT_NEAR(massperarea(fm, c), 2, 1e-12);
  EXPECT_NEAR(fractionof(2, c), fm, 1e-15);
  struct Case {
    double food_kg, area_dm2, per_kg, sml, concentration;
    Verdict verdict;
  };
  const Case cases[] = {
      {kNone, kNone, 6, 60, 12, Verdict::complies},    // the EU convention
      {kNone, kNone, 6, 12, 12, Verdict::complies},    // at the limit
      {kNone, kNone, 6, 11.9, 12, Verdict::exceeds},
      {kNone, kNone, 2, 5, 4, Verdict::complies},      // another convention
      {0.5, 3, 6, 10, 12, Verdict::exceeds},           // 2 mg/dm2 x 3 dm2 / 0.5 kg
      {2, 1, 6, 10, 1, Verdict::complies},
  };
  for (const Case& k : cases) {
    c.food_mass_kg = k.food_kg;
    c.contact_area_dm2 = k.area_dm2;
    c.contact_area_per_kg_dm2 = k.per_kg;
    const Checked<Compliance> r = compliance(fm, c, k.sml);
    ASSERT_TRUE(r) << r.problem->why;
    EXPECT_NEAR(r->food_concentration_mg_kg, k.concentration, 1e-12 * k.concentration);
    EXPECT_EQ(r->verdict, k.verdict) << k.sml;
    EXPECT_NEAR(r->margin, k.sml / k.concentration, 1e-12);
  }
  const Compliance none = *compliance(0, film(), 6);
  EXPECT_EQ(none.verdict, Verdict::complies);
  EXPECT_TRUE(std::isinf(none.margin));
  EXPECT_EQ(verdictname(Verdict::exceeds), "exceeds");
}

TEST(Compliance, ProblemsNameTheirField) {
  struct Case {
    FoodContact c;
    double sml;
    const char* field;
  };
  auto with = [](auto change) {
    FoodContact c = film();
    change(c);
    return c;
  };
  const Case cases[] = {
      {with([](FoodContact& c) { c.initial_concentration = 0; }), 6, "initial_concentration"},
      {with([](FoodContact& c) { c.thickness = -1; }), 6, "thickness"},
      {with([](FoodContact& c) { c.contact_area_per_kg_dm2 = 0; }), 6, "contact_area_per_kg_dm2"},
      {with([](FoodContact& c) { c.food_mass_kg = 0; }), 6, "food_mass_kg"},
      {with([](FoodContact& c) { c.food_mass_kg = 1; }), 6, "surface_area"},
      {film(), 0, "sml_mg_kg"},
      {film(), kNone, "sml_mg_kg"},
  };
  for (const Case& k : cases) {
    const Checked<Compliance> r = compliance(0.1, k.c, k.sml);
    ASSERT_FALSE(r) << k.field;
    EXPECT_EQ(r.problem->field, k.field) << r.problem->why;
  }
}

// The worst case at small TAU, FM = 2 sqrt(TAU/pi): the time to a
// fraction in closed form, t = pi (FM/2)^2 l^2 / D. The search may start
// on either side of it.
TEST(TimeToSml, AgainstTheClosedForm) {
  const FoodContact c = film();
  const double d = 1e-12, l = c.thickness;
  auto fm = [&](double hours) { return 2 * std::sqrt(d * hours * 3600 / (l * l) / M_PI); };
  // FM up to 0.07 (TAU up to 3.8E-03): the far face is not felt yet.
  for (double sml : {0.005, 0.05, 0.2}) {
    for (double start : {1.0, 24.0, 1e5}) {
      const Checked<TimeToSml> t = timetosml(fm, c, sml, start);
      ASSERT_TRUE(t) << t.problem->why;
      ASSERT_TRUE(t->reached) << sml;
      const double f = fractionof(sml / units::kConventionalDm2PerKg, c);
      const double hours = M_PI * (f / 2) * (f / 2) * l * l / d / 3600;
      EXPECT_NEAR(t->hours / hours, 1.0, 1e-9) << sml << " from " << start;
      // The food is at the SML then, to 1.0E-08.
      const double at = foodconcentration(massperarea(fm(t->hours), c), c);
      EXPECT_NEAR(at / sml, 1.0, 1e-8) << sml;
      EXPECT_LT(t->evaluations, 60);
    }
  }
}

TEST(TimeToSml, NeverWhereTheFoodLevelsOffBelow) {
  const FoodContact c = film();
  // A small phase (MG26, ALPHA 0.01) holds at most 1/101 of the migrant:
  // 4.70E-03 mg/dm2, 2.82E-02 mg/kg.
  const ModelValues v{0.01, kNone, kNone};
  auto fm = [&](double hours) { return fraction(Module::MG26, 1e-12 * hours * 3600 / 2.5e-5, v).fm; };
  const Checked<TimeToSml> never = timetosml(fm, c, 0.03, 1.0);
  ASSERT_TRUE(never);
  EXPECT_FALSE(never->reached);
  EXPECT_TRUE(std::isnan(never->hours));
  const Checked<TimeToSml> soon = timetosml(fm, c, 0.02, 1.0);
  ASSERT_TRUE(soon && soon->reached);
  EXPECT_NEAR(foodconcentration(massperarea(fm(soon->hours), c), c) / 0.02, 1.0, 1e-8);
  // Within an end: never when it comes later.
  EXPECT_FALSE(timetosml(fm, c, 0.02, 1.0, soon->hours / 2)->reached);
  auto fails = [](double) -> double { throw std::runtime_error("no model"); };
  EXPECT_EQ(timetosml(fails, c, 2.0, 1.0).problem->field, "time_to_sml_hours");
}

// Along a hot fill (2 h at 95 C, then 6 months at 25 C) through the
// history solver, behind a surface resistance (no exact path).
TEST(TimeToSml, AlongAHistory) {
  const FoodContact c = film();
  laminate::Wall w;
  w.layers = {{c.thickness, 2e-13, 1.0, c.initial_concentration}};
  w.phase.kind = laminate::PhaseKind::mixed;
  w.phase.volume_per_area = 1000.0 / 600.0;
  w.phase.mass_transfer = 1e-9;
  history::Activation a;
  a.layers_kj_mol = {100};
  const TemperatureHistory h = *parsehistory("2@95;4380@25");
  const std::vector<history::Stage> st = *history::stages(w, h, a);
  auto fm = [&](double hours) {
    return history::solve(w, st, std::vector<double>{hours * 3600})->points[0].fm;
  };
  const double end = h.hours();
  const double total = foodconcentration(massperarea(fm(end), c), c);
  const Checked<TimeToSml> t = timetosml(fm, c, total / 2, 1.0, end);
  ASSERT_TRUE(t && t->reached);
  EXPECT_LT(t->hours, end);
  EXPECT_NEAR(foodconcentration(massperarea(fm(t->hours), c), c) / (total / 2), 1.0, 1e-8);
  EXPECT_FALSE(timetosml(fm, c, total * 1.01, 1.0, end)->reached);
}

}  // namespace
}  // namespace korva
