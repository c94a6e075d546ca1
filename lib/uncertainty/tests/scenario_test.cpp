// A scenario's uncertain inputs through the core: a monotone output's
// percentiles are the output at its input's percentiles, the limit's
// probability is the share of samples above it, the figures are the same
// bytes on any thread count, and the companions make their distributions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "evaluation/conditions.h"
#include "evaluation/core.h"
#include "uncertainty/scenario.h"

namespace korva::uncertainty {
namespace {

Inputs worstcase() {
  Inputs in;
  in.title = "TITLE> ";
  in.diffusivity = 1e-9;
  in.thickness = 0.1;
  in.sides = 1;
  in.time_hours = 24;
  in.initial_concentration = 0.005;
  return in;
}

// NumPy's linear percentile of a sample, as the sampler takes it.
double percentileof(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const double at = p / 100 * static_cast<double>(v.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(std::floor(at));
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (at - static_cast<double>(lo)) * (v[hi] - v[lo]);
}

// FM rises with D: the percentile of FM over the samples is FM at the
// percentile of D over the same samples, but for the interpolation between
// two neighbouring samples, which 2^16 samples make negligible.
TEST(ScenarioSample, AMonotoneOutputsPercentilesAreItsInputsPercentiles) {
  const Inputs in = worstcase();
  const Uncertain d = uncertainof({.field = Field::diffusivity, .gsd = 3}, in.diffusivity);
  ScenarioSettings s;
  s.run.samples = 1 << 16;
  s.run.keep = true;
  s.run.percentiles = {5, 50, 95};
  const ScenarioFigures f = sample(Module::MG23, in, {&d, 1}, s);
  ASSERT_TRUE(f.figures.issues.empty());
  ASSERT_EQ(f.outputs, (std::vector<std::string>{"fm", "mass_per_area_mg_dm2"}));
  const std::size_t n = f.figures.samples;
  const std::vector<double> ds(f.figures.inputs.begin(), f.figures.inputs.begin() + n);
  for (std::size_t k = 0; k < s.run.percentiles.size(); ++k) {
    Inputs at = in;
    at.diffusivity = percentileof(ds, s.run.percentiles[k]);
    const double want = evaluate(Module::MG23, at).fm.fm;
    const Estimate got = f.figures.outputs[0].percentiles[k];
    EXPECT_NEAR(got.value / want, 1.0, 1e-9) << s.run.percentiles[k];
    // The mass per area is FM times C0 l.
    EXPECT_NEAR(f.figures.outputs[1].percentiles[k].value, got.value * 0.005 * 0.1 * 1e5,
                1e-12 * got.value * 50);
  }
  // The median of D is near the given value (log-normal about it).
  EXPECT_NEAR(percentileof(ds, 50) / 1e-9, 1.0, 1e-2);
}

// The probability of exceeding the limit is the share of samples whose food
// concentration lies above it, and the figures do not depend on the
// threads.
TEST(ScenarioSample, TheLimitsProbabilityAndTheSameBytesOnAnyThreadCount) {
  Inputs in = worstcase();
  in.sml_mg_kg = 60;
  in.partition_coefficient = 1;
  const Uncertain u[] = {
      uncertainof({.field = Field::diffusivity, .gsd = 3}, in.diffusivity),
      uncertainof({.field = Field::thickness, .min = 0.05, .max = 0.2}, in.thickness),
  };
  ScenarioSettings s;
  s.run.samples = 4096;
  s.run.keep = true;
  s.run.seed = 7;
  s.run.threads = 1;
  const ScenarioFigures one = sample(Module::MG23, in, u, s);
  s.run.threads = 15;
  const ScenarioFigures many = sample(Module::MG23, in, u, s);
  ASSERT_TRUE(one.figures.issues.empty());
  ASSERT_EQ(one.outputs.size(), 3u);
  ASSERT_EQ(one.figures.exceedance.size(), 1u);
  const std::size_t n = one.figures.samples;
  const double* food = one.figures.values.data() + 2 * n;
  const double above = static_cast<double>(std::count_if(food, food + n, [](double c) { return c > 60; }));
  EXPECT_EQ(one.figures.exceedance[0].value, above / static_cast<double>(n));
  EXPECT_GT(above, 0);
  EXPECT_LT(above, static_cast<double>(n));
  ASSERT_EQ(one.figures.values.size(), many.figures.values.size());
  EXPECT_EQ(std::memcmp(one.figures.values.data(), many.figures.values.data(),
                        one.figures.values.size() * sizeof(double)),
            0);
  for (std::size_t o = 0; o < one.figures.outputs.size(); ++o)
    for (std::size_t k = 0; k < one.figures.outputs[o].percentiles.size(); ++k)
      EXPECT_EQ(one.figures.outputs[o].percentiles[k].value,
                many.figures.outputs[o].percentiles[k].value);
  // Both inputs matter; a thicker sheet gives less, not more.
  EXPECT_GT(one.figures.outputs[0].sensitivity[0].value, 0.05);
  EXPECT_GT(one.figures.outputs[0].sensitivity[1].value, 0.05);
}

TEST(ScenarioSample, CompanionsMakeTheirDistributions) {
  EXPECT_EQ(findcompanion("diffusivity_gsd")->spread, Spread::gsd);
  EXPECT_EQ(findcompanion("layer3_thickness_min")->field,
            layerfield(3, LayerField::thickness));
  EXPECT_FALSE(findcompanion("sides_sd"));  // a code has no spread
  EXPECT_FALSE(findcompanion("colour_gsd"));
  EXPECT_FALSE(findcompanion("_gsd"));
  const Uncertain sd = uncertainof({.field = Field::time_hours, .sd = 2}, 24);
  EXPECT_EQ(sd.distribution.law, Law::normal);
  EXPECT_EQ(sd.distribution.a, 24);
  struct Bad {
    SpreadOf s;
    const char* words;
  };
  const Bad bad[] = {
      {{.field = Field::diffusivity, .gsd = 2, .sd = 1}, "one kind of spread"},
      {{.field = Field::diffusivity, .min = 1e-10}, "go together"},
      {{.field = Field::diffusivity, .gsd = 0.5}, "diffusivity: "},
      {{.field = Field::diffusivity, .min = 2e-9, .max = 1e-9}, "diffusivity: "},
  };
  for (const Bad& b : bad) {
    try {
      uncertainof(b.s, 1e-9);
      ADD_FAILURE() << b.words;
    } catch (const Failure& f) {
      EXPECT_EQ(f.error.fields, std::vector<Field>{Field::diffusivity});
      EXPECT_NE(f.error.what.find(b.words), std::string::npos) << f.error.what;
    }
  }
  // A spread of none (a geometric sd of 1) leaves the input's share 0.
  Inputs in = worstcase();
  const Uncertain u[] = {uncertainof({.field = Field::diffusivity, .gsd = 2}, 1e-9),
                         uncertainof({.field = Field::thickness, .gsd = 1}, 0.1)};
  ScenarioSettings s;
  const ScenarioFigures f = sample(Module::MG23, in, u, s);
  ASSERT_TRUE(f.figures.issues.empty());
  EXPECT_EQ(f.figures.outputs[0].sensitivity[1].value, 0.0);
}

// A front door's stop: a set flag ends the run with Stopped, an unset one
// changes nothing.
TEST(ScenarioSample, AStopFlagEndsTheRun) {
  const Inputs in = worstcase();
  const Uncertain d = uncertainof({.field = Field::diffusivity, .gsd = 3}, in.diffusivity);
  ScenarioSettings s;
  s.run.samples = 1 << 12;
  std::atomic<bool> stop{true};
  s.stop = &stop;
  EXPECT_THROW(sample(Module::MG23, in, {&d, 1}, s), Stopped);
  stop = false;
  const ScenarioFigures with = sample(Module::MG23, in, {&d, 1}, s);
  s.stop = nullptr;
  const ScenarioFigures without = sample(Module::MG23, in, {&d, 1}, s);
  ASSERT_TRUE(with.figures.issues.empty());
  EXPECT_EQ(with.figures.outputs[0].percentiles[1].value,
            without.figures.outputs[0].percentiles[1].value);
}

}  // namespace
}  // namespace korva::uncertainty
