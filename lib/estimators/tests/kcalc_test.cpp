// KCALC: each phase rule, the single-precision constants, the listing lines
// it writes, the role of the polymer saturation and its fallback, and the
// errors for inputs that leave K undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "inputs/deck.h"
#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"

namespace {

using korva::KCALC;
using korva::KcalcFields;
using F = korva::Field;

// KCALC's fields as the modules other than MG20 have them.
constexpr KcalcFields kFields{F::octanol_water_coefficient, F::polymer_saturation,
                              F::initial_concentration};
using korva::Listing;

// The value line layout: six blanks, label, blanks to column 59, value.
std::string vline(const std::string& label, const std::string& value) {
  std::string s = "      " + label;
  s.resize(59, ' ');
  return s + value + "\r\n";
}

struct In : korva::KcalcInputs {
  In() { phase = 1; }
};

// The saturation concentrations as the estimate leaves them: given, or
// estimated.
struct Sats {
  double water_sat, air_sat;
};

struct Out {
  double k = -1;
  Sats after;
  std::string lines;  // the listing lines of the estimate
};

Out call(const In& in, KcalcFields fields = kFields) {
  Out o;
  korva::Result r;
  o.k = KCALC(in, r, fields);
  o.after = {r.water_saturation_estimate.value_or(in.water_sat),
             r.air_saturation_estimate.value_or(in.air_sat)};
  Listing l;
  korva::writepartitionestimate(l, r);
  o.lines = l.text;
  EXPECT_EQ(r.partition_estimate, o.k);
  return o;
}

double sp(float f) { return f; }

TEST(Kcalc, WorkedValuesOfEachRule) {
  struct Case {
    const char* name;
    In in;
    double sat;      // the estimate written (0: none)
    double k;
    std::string listing;
  };
  In air;  // 760 torr = 1 atm, M 100
  air.vp_atm = 1;
  air.mw = 100;
  air.polymer_sat = 0.01;
  In water;
  water.mw = 100;
  water.kow = 1000;
  water.melt = 25;
  water.polymer_sat = 0.01;
  water.phase = 2;
  const Case cases[] = {
      {"air", air, 4.0626e-3, 0.40626,
       vline("ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)", "  4.06E-03") +
           vline("ESTIMATED PARTITION COEFFICIENT", "  4.06E-01")},
      {"water", water, 2.07253e-4, 2.07253e-2,
       vline("ESTD. SATUR. CONC. OF MIGRANT IN WATER (G/CM3)", "  2.07E-04") +
           vline("ESTIMATED PARTITION COEFFICIENT", "  2.07E-02")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Out o = call(c.in);
    const double sat = c.in.phase == 2 ? o.after.water_sat : o.after.air_sat;
    EXPECT_NEAR(sat, c.sat, c.sat * 2e-4);
    EXPECT_NEAR(o.k, c.k, c.k * 2e-4);
    EXPECT_EQ(o.lines, c.listing);
  }
}

// The constants are single-precision values: the air estimate is the
// product with 40.626f and 1.0E-6f (differing from the decimal constants
// in the eighth digit), multiplied left to right.
TEST(Kcalc, AirConstantsAreSinglePrecision) {
  In in;
  in.vp_atm = 0.37;
  in.mw = 251.3;
  in.polymer_sat = 0.2;
  // Worked out apart with the single-precision constants.
  const double want = 3.7774460453868773e-03;
  const double decimal = 0.37 * 251.3 * 40.626 * 1.0e-6;
  ASSERT_GT(std::fabs(want / decimal - 1), 1e-9);  // the check can tell them apart
  const Out o = call(in);
  EXPECT_DOUBLE_EQ(o.after.air_sat, want);
  EXPECT_DOUBLE_EQ(o.k, want / 0.2);
}

// Water: log10 C = log10 M - 1.123 log10 Kow - 0.0099 Tm - 2.067 with the
// Kow term rounded to single precision before it is added.
TEST(Kcalc, WaterKowTermIsRoundedToSinglePrecision) {
  In in;
  in.mw = 180;
  in.kow = 123;
  in.melt = 61;
  in.polymer_sat = 0.05;
  in.phase = 2;
  // Worked out apart: the Kow term rounded to single precision, then added.
  const Out o = call(in);
  EXPECT_NEAR(o.after.water_sat, 1.7274647357549871e-03, 1.7274647357549871e-03 * 1e-14);
  // Without that rounding the estimate differs from the ninth digit on.
  const double unrounded = std::pow(
      10.0, std::log10(180.0) + sp(-1.123f) * std::log10(123.0) -
                sp(0.0099f) * 61 - sp(2.067f));
  EXPECT_GT(std::fabs(o.after.water_sat / unrounded - 1), 1e-9);
}

TEST(Kcalc, NegativeMeltTemperatureRaisesTheWaterEstimate) {
  In in;
  in.mw = 100;
  in.kow = 1000;
  in.polymer_sat = 0.01;
  in.phase = 2;
  in.melt = 25;
  const double warm = call(in).after.water_sat;
  in.melt = -25;
  const double cold = call(in).after.water_sat;
  EXPECT_NEAR(cold / warm, std::pow(10.0, sp(0.0099f) * 50), 1e-9);
}

TEST(Kcalc, GivenSaturationsOnlyTheRatioLine) {
  In in;
  in.air_sat = 3e-4;
  in.water_sat = 5e-3;
  in.polymer_sat = 0.1;
  in.vp_atm = 1;  // would give an estimate if it were used
  in.mw = 100;
  for (std::int32_t phase : {1, 2}) {
    in.phase = phase;
    const Out o = call(in);
    const double want = phase == 2 ? 5e-2 : 3e-3;
    EXPECT_DOUBLE_EQ(o.k, want);
    EXPECT_EQ(o.lines, vline("ESTIMATED PARTITION COEFFICIENT",
                             phase == 2 ? "  5.00E-02" : "  3.00E-03"));
    EXPECT_EQ(o.after.air_sat, 3e-4);
    EXPECT_EQ(o.after.water_sat, 5e-3);
  }
}

// Codes other than 2 and 3 take the air rule.
TEST(Kcalc, UnknownPhaseCodesTakeTheAirRule) {
  for (std::int32_t phase : {0, 4, -1}) {
    In in;
    in.phase = phase;
    in.air_sat = 2e-3;
    in.water_sat = 9e-3;
    in.polymer_sat = 0.01;
    EXPECT_DOUBLE_EQ(call(in).k, 0.2) << "phase " << phase;
  }
}

TEST(Kcalc, ZeroPolymerSaturationTakesTheInitialConcentration) {
  In in;
  in.air_sat = 4e-3;
  in.polymer_sat = 0;
  in.initial = 0.02;
  const Out o = call(in);
  EXPECT_DOUBLE_EQ(o.k, 0.2);
  in.polymer_sat = 0.04;  // a non-zero saturation wins over the fallback
  EXPECT_DOUBLE_EQ(call(in).k, 0.1);
}

TEST(Kcalc, SolidPhaseWithoutSaturationReportsAndGoesOn) {
  In in;
  in.phase = 3;
  in.polymer_sat = 0.01;
  in.air_sat = 1e-3;  // not used for a solid
  Out o = call(in);
  EXPECT_EQ(o.k, 0.0);
  EXPECT_EQ(o.lines,
            "      SATURATION CONCENTRATION IN EXTERNAL PHASE SPECIFIED\r\n"
            "      AS 0.0 G/CM3. RECHECK INPUT.\r\n" +
                vline("ESTIMATED PARTITION COEFFICIENT", "  0.00E+00"));
  in.phase_sat = 2e-3;
  o = call(in);
  EXPECT_DOUBLE_EQ(o.k, 0.2);
  EXPECT_EQ(o.lines, vline("ESTIMATED PARTITION COEFFICIENT", "  2.00E-01"));
}

// Inputs that leave K undefined end the run with a report naming the
// field (as the caller gave it) and the reason.
TEST(Kcalc, UndefinedInputsAreReportedWithTheirLines) {
  struct Case {
    const char* name;
    In in;
    KcalcFields fields;
    std::string expect;  // in the message (MG26's lines)
  };
  In water;
  water.phase = 2;
  water.mw = 100;
  water.kow = 1000;
  water.polymer_sat = 0.01;
  In nomw = water;
  nomw.mw = 0;
  In nokow = water;
  nokow.kow = -2;
  In noconc;
  noconc.air_sat = 1e-3;
  const Case cases[] = {
      {"molecular weight", nomw, kFields, "line 3: the molecular weight 0.00E+00"},
      {"octanol-water", nokow, kFields,
       "line 18: the octanol-water partition coefficient -2.00E+00"},
      {"both concentrations 0", noconc, kFields, "line 13 and line 8"},
      {"roles swapped", noconc,
       {F::octanol_water_coefficient, F::initial_concentration, F::polymer_saturation},
       "line 8 and line 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      call(c.in, c.fields);
      ADD_FAILURE() << "no error";
    } catch (const korva::Failure& e) {
      const std::string report = korva::reporttext(korva::Module::MG26, e.error);
      EXPECT_NE(report.find(c.expect), std::string::npos) << report;
    }
  }
}

// An estimate beyond the range of numbers is a report naming the fields it
// comes from, worded as the lines of each module's own layout.
TEST(Kcalc, EstimateBeyondTheRangeOfNumbersNamesItsLines) {
  struct Case {
    const char* name;
    In in;
    korva::Module module;
    std::string report;
  };
  In water;
  water.phase = 2;
  water.mw = 100;
  water.kow = 1e-300;  // -1.123 log10 Kow = 337: 10^337
  water.polymer_sat = 0.01;
  In air;
  air.vp_atm = 1e300;
  air.mw = 1e10;
  air.polymer_sat = 0.01;
  In ratio;
  ratio.air_sat = 1e10;
  ratio.initial = 1e-300;
  const Case cases[] = {
      {"water", water, korva::Module::MG31,
       "MG31.INP lines 3, 16 and 17: the saturation concentration in water "
       "estimated from the molecular weight 1.00E+02, melting temperature "
       "0.00E+00 and octanol-water coefficient 1.00-300 is beyond the range "
       "of numbers"},
      {"air", air, korva::Module::MG26,
       "MG26.INP lines 3 and 16: the saturation concentration in air "
       "estimated from the molecular weight 1.00E+10 and vapor pressure "
       "7.60+302 torr is beyond the range of numbers"},
      {"ratio", ratio, korva::Module::MG29,
       "MG29.INP lines 8 and 14: the estimated partition coefficient (the "
       "saturation concentration 1.00E+10 over 1.00-300) is beyond the range "
       "of numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korva::Result r;
    try {
      KCALC(c.in, r, kFields);
      ADD_FAILURE() << "no error";
    } catch (const korva::Failure& e) {
      EXPECT_EQ(korva::reporttext(c.module, e.error), c.report);
    }
    EXPECT_FALSE(r.partition_estimate.has_value());
  }
}

}  // namespace
