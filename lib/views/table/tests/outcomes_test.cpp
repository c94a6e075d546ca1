// A table row's output rows: the times to reach against the early-time
// closed form, the rows per time, and rows that cannot be evaluated.
#include "views/table/outcomes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "evaluation/core.h"
#include "numerics/printed.h"

namespace korva::table {
namespace {

// MG23, one side: while TAU is small FM = 2 sqrt(TAU / pi) (the rest of
// the series is below exp(-1/TAU)), so FM reaches f at TAU = pi f^2 / 4.
Scenario sheet() {
  Scenario s;
  s.module = Module::MG23;
  s.where = "t.csv row 2";
  s.in.title = "TITLE> ";
  s.in.polymer_type = 3;
  s.in.diffusivity = 1e-9;  // cm2/s
  s.in.time_hours = 24;
  s.in.thickness = 0.1;  // cm
  s.in.sides = 1;
  s.in.initial_concentration = 0.01;  // g/cm3: FM 1 is 100 mg/dm2
  return s;
}

double hourstoreach(double f) {
  const double tau = std::numbers::pi * f * f / 4;
  return tau * 0.1 * 0.1 / 1e-9 / 3600;
}

TEST(Outcomes, TimesToReachAsTheEarlyTimeFormGivesThem) {
  const Scenario s = sheet();
  const RowOptions o{.times = {}, .timeto = {0.05, 0.002, 1.0}, .timetomass = {5, 1e9}};
  EXPECT_EQ(reachcolumns(o),
            (std::vector<std::string>{"time_to_0.05_hours", "time_to_0.002_hours", "time_to_1_hours",
                                      "time_to_5_mg_dm2_hours", "time_to_1e+09_mg_dm2_hours"}));
  Evaluated e;
  evaluaterows(s, o, e);
  ASSERT_EQ(e.results.size(), 1u);
  ASSERT_EQ(e.reach.size(), 5u);
  EXPECT_NEAR(e.reach[0], hourstoreach(0.05), 1e-6 * hourstoreach(0.05));
  EXPECT_NEAR(e.reach[1], hourstoreach(0.002), 1e-6 * hourstoreach(0.002));
  EXPECT_TRUE(std::isnan(e.reach[2]));  // FM tends to 1: never reached
  EXPECT_NEAR(e.reach[3], hourstoreach(0.05), 1e-6 * hourstoreach(0.05));  // 5 mg/dm2 is FM 0.05
  EXPECT_TRUE(std::isnan(e.reach[4]));
  EXPECT_EQ(e.notes, "");
  const Outcome row = rowoutcome(s, o, e, 0, nullptr);
  EXPECT_EQ(row.status, Status::ok);
  EXPECT_EQ(row.reach, &e.reach);
  EXPECT_DOUBLE_EQ(row.result->fm.fm, evaluate(Module::MG23, s.in).fm.fm);
}

// C0 in mg/kg (10000 at density 1: 0.01 g/cm3, FM 1 is 100 mg/dm2) and an
// SML of 6 mg/kg at the EU convention's 6 dm2 per kg (600 mg/kg at FM 1):
// the limit at FM 0.01, a mass of 5 mg/dm2 at FM 0.05, each at the
// early-time form's time; the limit's time at every row. Without the
// limit asked for, none.
TEST(Outcomes, TheLimitAndMassesFromTheInputsTheModelTook) {
  Scenario s = sheet();
  s.in.initial_concentration = 0;
  s.in.initial_concentration_mg_kg = 10000;
  s.in.polymer_density_g_cm3 = 1;
  s.in.sml_mg_kg = 6;
  RowOptions o{.times = {1, 2}, .timeto = {}, .timetomass = {5}};
  Evaluated e;
  evaluaterows(s, o, e);
  ASSERT_EQ(e.reach.size(), 1u);
  EXPECT_NEAR(e.reach[0], hourstoreach(0.05), 1e-6 * hourstoreach(0.05));
  EXPECT_TRUE(std::isnan(e.smlhours));
  o.limit = true;
  evaluaterows(s, o, e);
  EXPECT_NEAR(e.smlhours, hourstoreach(0.01), 1e-6 * hourstoreach(0.01));
  for (std::size_t k = 0; k < o.rows(); ++k) {
    const Outcome row = rowoutcome(s, o, e, k, nullptr);
    EXPECT_EQ(row.smlhours, e.smlhours);
    EXPECT_EQ(row.hours, o.times[k]);
  }
  // A curve's own times, set by the caller, go to the rows.
  e.hours = {7, 8};
  EXPECT_EQ(rowoutcome(s, o, e, 1, nullptr).hours, 8);
  // No limit to reach: nothing, and no note.
  s.in.sml_mg_kg = 0;
  evaluaterows(s, o, e);
  EXPECT_TRUE(std::isnan(e.smlhours));
  EXPECT_EQ(e.notes, "");
}

TEST(Outcomes, OneRowPerTimeEachAsItsOwnEvaluation) {
  const Scenario s = sheet();
  const RowOptions o{.times = {0.5, 24, 1e6}, .timeto = {}, .timetomass = {}};
  Evaluated e;
  evaluaterows(s, o, e);
  ASSERT_EQ(e.results.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    Inputs at = s.in;
    at.time_hours = o.times[k];
    const Outcome row = rowoutcome(s, o, e, k, nullptr);
    EXPECT_EQ(row.hours, o.times[k]);
    EXPECT_EQ(row.result->fm.fm, evaluate(Module::MG23, at).fm.fm) << k;
    EXPECT_EQ(row.reach, nullptr);
  }
}

TEST(Outcomes, ARowThatCannotBeReadIsAnErrorAtEveryTime) {
  Scenario s = sheet();
  s.error = "t.csv row 2, column sides: \"3\" is not one of the choices";
  const RowOptions o{.times = {1, 2}, .timeto = {0.1}, .timetomass = {}};
  Evaluated e;
  evaluaterows(s, o, e);
  EXPECT_TRUE(e.results.empty() && e.reach.empty());
  for (std::size_t k = 0; k < o.rows(); ++k) {
    const Outcome row = rowoutcome(s, o, e, k, nullptr);
    EXPECT_EQ(row.status, Status::error);
    EXPECT_EQ(row.message, s.error);
    EXPECT_EQ(row.result, nullptr);
  }
}

// fm_printed's text is fmttrim's, the listing's own formatter, on random
// values over every decade a double has, on values next to and exactly at
// halfway between two printed forms, and on the ends of the range.
TEST(PrintedFm, TheListingsTextForEveryValue) {
  std::uint64_t state = 0x9E3779B97F4A7C15u;  // xorshift64
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<double> values{0.125, 1.125, 0.0625, 0.1235, 1.0, 0.5, 1e-100, 9.995e-101,
                             9.995, 9.9949999999, 1e-300, 4.9e-324, 2.2250738585072014e-308,
                             1.7976931348623157e308, 1e100, 0.999, 0.9995, 0.99949999999999994};
  for (int i = 0; i < 200000; ++i) {
    const double mantissa = 1 + static_cast<double>(next() >> 11) * 0x1.0p-53 * 9;
    const int decade = static_cast<int>(next() % 600) - 320;
    values.push_back(mantissa * std::pow(10.0, decade));
    // d.dd5 in decimal, rounded to the nearest double, and its neighbours.
    const double half = (100 + static_cast<double>(next() % 900) + 0.5) / 100 *
                        std::pow(10.0, static_cast<int>(next() % 40) - 20);
    values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
  }
  for (double v : values) {
    if (!(v > 0) || !std::isfinite(v)) continue;
    ASSERT_EQ(printedfm(v), fmttrim(v)) << std::hexfloat << v;
  }
  EXPECT_EQ(printedfm(0.0), "0.00E+00");
  EXPECT_EQ(printedfm(kNone), "");
}

}  // namespace
}  // namespace korva::table
