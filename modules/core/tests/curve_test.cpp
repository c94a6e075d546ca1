// The fraction migrated over time through the core: final values, the time
// to a fraction against forms that can be inverted by hand, the chart's
// span and the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core.h"
#include "curve.h"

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

TEST(LogTimes, EndsIncludedEvenRatios) {
  const std::vector<double> t = korva::logtimes({1e-3, 1e3}, 7);
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t.front(), 1e-3);
  EXPECT_EQ(t.back(), 1e3);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] / t[i - 1], 10, 1e-12);
  EXPECT_EQ(korva::logtimes({1, 10}, 1), std::vector<double>{1});
  EXPECT_TRUE(korva::logtimes({1, 10}, 0).empty());
  EXPECT_TRUE(korva::logtimes({}, 5).empty());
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

}  // namespace
