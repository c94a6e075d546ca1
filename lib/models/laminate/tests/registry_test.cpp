// The laminate through the core like any model: a one-layer wall gives the
// one-layer module's fraction, time to a fraction and curve; a wall of
// layers from its fields, with the errors of one that cannot be.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluation/core.h"
#include "evaluation/curve.h"
#include "inputs/inputs.h"
#include "models/laminate/registry.h"

namespace korva {
namespace {

using F = Field;

// Baseline wall for the tests. The literals 0.01 and 0.1 in the mass check below repeat its
// concentration and thickness, so change them together.
Inputs sheet() {
  Inputs in;
  in.title = "TITLE> ";
  in.diffusivity = 1e-9;
  in.thickness = 0.1;
  in.sides = 1;
  in.time_hours = 24;
  in.initial_concentration = 0.01;
  return in;
}

// Moves the one-layer values into layer 1's fields. The side count is not carried over: a wall's
// far face is closed, which is already the one-sided case.
Inputs aslayer(const Inputs& s) {
  Inputs in;
  in.title = s.title;
  in.time_hours = s.time_hours;
  setreal(in, layerfield(1, LayerField::thickness), s.thickness);
  setreal(in, layerfield(1, LayerField::diffusivity), s.diffusivity);
  setreal(in, layerfield(1, LayerField::initial_concentration), s.initial_concentration);
  return in;
}

TEST(LaminateModel, OneLayerIsTheWorstCaseModuleThroughTheCore) {
  const Inputs s = sheet();
  const Inputs l = aslayer(s);
  const Result a = evaluate(Module::MG23, s), b = evaluate(Module::LAMINATE, l);
  ASSERT_TRUE(a.completed() && b.completed()) << (b.error ? b.error->what : "");
  // A ratio against 1 makes the tolerance relative, so it stays strict for a small fraction.
  EXPECT_NEAR(b.fm.fm / a.fm.fm, 1.0, 1e-9);
  EXPECT_TRUE(std::isnan(b.tau));  // no one TAU for a laminate
  EXPECT_EQ(b.final_fraction, 1.0);
  // Full release is 0.01 g/cm3 * 0.1 cm = 1e-3 g/cm2, and 1 g/cm2 is 1e5 mg/dm2, so a fraction of
  // 1 would give 100.
  EXPECT_NEAR(b.fm.mass_per_area, b.fm.fm * 0.01 * 0.1 * 1e5, 1e-12);
  // The same span, curve and times to a fraction.
  const Course ca = course(Module::MG23, s), cb = course(Module::LAMINATE, l);
  ASSERT_TRUE(cb.ready());
  for (double f : {0.01, 0.1, 0.5}) {
    const TimeTo ta = timeto(ca, f), tb = timeto(cb, f);
    ASSERT_EQ(tb.reach, Reach::reached) << f;
    EXPECT_NEAR(tb.hours / ta.hours, 1.0, 1e-6) << f;
  }
  // With D 1e-9 and l 0.1, D t / l^2 runs from 3.6e-4 at 1 hour to 0.36 at 1000, covering both
  // early and late release.
  const std::vector<double> hours{1, 10, 100, 1000};
  const std::vector<Result> pa = curve(ca, hours), pb = curve(cb, hours);
  for (std::size_t i = 0; i < hours.size(); ++i)
    EXPECT_NEAR(pb[i].fm.fm / pa[i].fm.fm, 1.0, 1e-9) << hours[i];
}

TEST(LaminateModel, AWellMixedPhaseBehindItsLayersFromTheFields) {
  Inputs l = aslayer(sheet());
  l.phase_volume = 1e-4;  // 100 cm3 over 100 cm2: V/A 1 cm
  l.surface_area = 100;
  setreal(l, layerfield(2, LayerField::thickness), 0.1);
  setreal(l, layerfield(2, LayerField::diffusivity), 1e-9);
  // At equilibrium this layer counts as 0.1 / 0.5 = 0.2 cm of phase. Its initial concentration
  // stays unset, which leaves the final fraction unchanged: that depends only on the volumes and
  // K, not on where the migrant started.
  setreal(l, layerfield(2, LayerField::partition_coefficient), 0.5);
  const Result r = evaluate(Module::LAMINATE, l);
  ASSERT_TRUE(r.completed()) << (r.error ? r.error->what : "");
  // V/A over V/A + sum l/K: 1 / (1 + 0.1 + 0.2).
  EXPECT_NEAR(r.final_fraction, 1 / 1.3, 1e-15);
  // Dividing by 1e5 returns to g/cm2, and by V/A = 1 cm to g/cm3.
  EXPECT_NEAR(r.fm.phase_concentration, r.fm.mass_per_area / 1e5 / 1.0, 1e-15);
}

TEST(LaminateModel, WhatCannotBeAWallNamesItsFields) {
  struct Case {
    const char* what;
    void (*edit)(Inputs&);
    // Compared as a vector, so the order of the fields matters too.
    std::vector<Field> fields;
  };
  const Case cases[] = {
      {"a gap", [](Inputs& in) { setreal(in, layerfield(3, LayerField::thickness), 0.1); },
       {layerfield(2, LayerField::thickness)}},
      {"a volume without an area", [](Inputs& in) { in.phase_volume = 1e-3; },
       {F::phase_volume, F::surface_area}},
      {"a solid behind h",
       [](Inputs& in) {
         in.phase = 3;
         in.phase_diffusivity = 1e-9;
         in.mass_transfer_coefficient = 1e-3;
       },
       {F::mass_transfer_coefficient, F::phase}},
      {"no D and no category",
       [](Inputs& in) { setreal(in, layerfield(1, LayerField::diffusivity), 0); },
       {layerfield(1, LayerField::diffusivity), layerfield(1, LayerField::polymer_type)}},
      {"a negative K",
       [](Inputs& in) { setreal(in, layerfield(1, LayerField::partition_coefficient), -1); },
       {layerfield(1, LayerField::partition_coefficient)}},
  };
  for (const Case& c : cases) {
    // A fresh wall for each case keeps one edit from leaking into the next.
    Inputs in = aslayer(sheet());
    c.edit(in);
    const Result r = evaluate(Module::LAMINATE, in);
    // Must be fatal, since the next line dereferences the error.
    ASSERT_TRUE(r.error) << c.what;
    EXPECT_EQ(r.error->fields, c.fields) << c.what << ": " << r.error->what;
  }
  Inputs none;
  none.time_hours = 24;
  const Result r = evaluate(Module::LAMINATE, none);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->fields, std::vector<Field>{layerfield(1, LayerField::thickness)});
}

}  // namespace
}  // namespace korva
