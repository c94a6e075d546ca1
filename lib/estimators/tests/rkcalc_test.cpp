// RKCALC: the air combinations by position and location, the water
// correlations by flow type and regime (limits inclusive, from both sides),
// the single-precision constants, and the errors for inputs that leave the
// estimate undefined or zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "inputs/deck.h"
#include "estimators/estimators.h"
#include "views/listing/sections.h"

namespace {

struct Flow {
  double mw = 100;
  double pipe_diameter = 0, plate_length = 0;
  std::int32_t flow_type = 0;
  double water_velocity = 0, surface_height = 0, vp_atm = 0;
  double surface_length = 0, air_velocity = 0;
  std::int32_t location = 0, position = 0, phase = 1;
};

double rk(const Flow& f) {
  korva::Inputs in;
  in.molecular_weight = f.mw;
  in.pipe_diameter = f.pipe_diameter;
  in.plate_length = f.plate_length;
  in.flow_type = f.flow_type;
  in.water_velocity = f.water_velocity;
  in.surface_height = f.surface_height;
  in.surface_length = f.surface_length;
  in.air_velocity = f.air_velocity;
  in.location = f.location;
  in.position = f.position;
  in.phase = f.phase;
  return korva::RKCALC(in, f.vp_atm);
}

Flow air(std::int32_t position, std::int32_t location) {
  Flow f;
  f.surface_length = 10;
  f.air_velocity = 100;
  f.surface_height = 50;
  f.vp_atm = 1;
  f.position = position;
  f.location = location;
  return f;
}

Flow water(std::int32_t flow_type, double velocity, double length) {
  Flow f;
  f.phase = 2;
  f.flow_type = flow_type;
  f.water_velocity = velocity;
  (flow_type == 1 ? f.pipe_diameter : f.plate_length) = length;
  return f;
}


// Worked values (M 100, L 10 cm, v 100 cm/s, H 50 cm, 1 atm; water M 100),
// checked to four digits against an independent calculation.
TEST(Rkcalc, WorkedValues) {
  struct Case {
    const char* name;
    Flow f;
    double km;
  };
  const Case cases[] = {
      {"horizontal outdoors", air(1, 2), 0.463510},
      {"horizontal indoors", air(1, 1), 0.0713144},
      {"vertical outdoors", air(2, 2), 0.182463},
      {"vertical indoors", air(2, 1), 0.0576517},
      {"position 0, location 0", air(0, 0), 0.463510},
      {"horizontal, location 0", air(1, 0), 0.463510},
      {"position 0, indoors", air(0, 1), 0.463510},
      {"plate, Re 2.0E+04", water(2, 20, 10), 7.35391e-4},
      {"plate, Re 2.0E+06", water(2, 20, 1000), 3.31135e-4},
      {"flow type 0 is a plate", water(0, 20, 10), 7.35391e-4},
      {"pipe, Re 1500", water(1, 15, 1), 4.15383e-5},
      {"pipe, Re 4000", water(1, 20, 2), 6.88574e-4},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(rk(c.f), c.km, c.km * 1e-5) << c.name;
}

// Each regime limit belongs to the laminar side; the next representable
// Reynolds number above it is turbulent.
TEST(Rkcalc, RegimeLimitsAreInclusive) {
  struct Case {
    const char* name;
    Flow f;
    double laminar, turbulent;
  };
  // Expected values worked out apart (Python, the constants rounded to
  // single precision first).
  const double above = std::nextafter(25.0, 26.0);
  const Case cases[] = {
      // 100 x 20 x 500 = 1.0E+06
      {"plate at the limit", water(2, 20, 500), 1.0400000028312207e-04, 0},
      {"plate above the limit", water(2, 20, std::nextafter(500.0, 501.0)), 0,
       3.8037436312059382e-04},
      // 100 x 21 x 1 = 2100
      {"pipe at the limit", water(1, 21, 1), 4.1538342446822758e-05, 0},
      {"pipe above the limit", water(1, 21, std::nextafter(1.0, 2.0)), 0,
       8.2244708058815076e-04},
      {"pipe below the limit", water(1, 20.99, 1), 4.1538342446822758e-05, 0},
      {"plate well below", water(2, above, 10), 8.2219219388205507e-04, 0},
  };
  for (const Case& c : cases) {
    const double want = c.laminar != 0 ? c.laminar : c.turbulent;
    EXPECT_NEAR(rk(c.f), want, want * 1e-14) << c.name;
  }
}

// The correlation constants are single-precision values: the laminar
// plate coefficient uses 0.00052f, which differs from 0.00052 in the
// eighth digit.
TEST(Rkcalc, ConstantsAreSinglePrecision) {
  // Worked out apart with 0.00052f; with the decimal 0.00052 it would be
  // 7.3539105243...e-04, a difference in the eighth digit.
  const double want = 7.3539105443598475e-04;
  EXPECT_NEAR(rk(water(2, 20, 10)), want, want * 1e-15);
  EXPECT_GT(std::fabs(rk(water(2, 20, 10)) / (0.00052 * std::sqrt(2.0)) - 1), 1e-9);
  // Air: S and the natural-convection term with 0.333f, 1.33f, 2.5f, 3.3f, 1.3f.
  EXPECT_NEAR(rk(air(1, 1)), 7.1314437347686235e-02, 1e-15);
}

// A zero length, velocity, height or vapor pressure in the formula used
// leaves the coefficient undefined or zero: a report naming the deck line.
// Lengths not used by the chosen formula are not checked.
TEST(Rkcalc, UndefinedEstimatesAreReported) {
  struct Case {
    const char* name;
    Flow f;
    std::string expect;  // empty: no error
  };
  Flow nolength = air(1, 2);
  nolength.surface_length = 0;
  Flow novelocity = air(2, 1);
  novelocity.air_velocity = 0;
  Flow noheight = air(2, 2);
  noheight.surface_height = 0;
  Flow novp = air(2, 1);
  novp.vp_atm = 0;
  Flow horizontal_noheight = air(1, 1);
  horizontal_noheight.surface_height = 0;
  horizontal_noheight.vp_atm = 0;
  Flow pipe_nomw = water(1, 15, 1);
  pipe_nomw.mw = 0;
  Flow turbulent_nomw = water(1, 30, 1);
  turbulent_nomw.mw = 0;
  const Case cases[] = {
      {"surface length", nolength, "line 22: the surface length 0.00E+00"},
      {"air velocity", novelocity, "line 23: the air flow velocity 0.00E+00"},
      {"surface height", noheight, "line 24: the surface height 0.00E+00"},
      {"vapor pressure", novp, "line 16: the vapor pressure"},
      {"height unused when horizontal", horizontal_noheight, ""},
      {"plate length", water(2, 20, 0), "line 27: the plate length 0.00E+00"},
      {"pipe diameter", water(1, 20, 0), "line 28: the pipe diameter 0.00E+00"},
      {"laminar pipe molecular weight", pipe_nomw, "line 3: the molecular weight"},
      {"molecular weight unused when turbulent", turbulent_nomw, ""},
      // The report names the lines the estimate is made from.
      {"plate velocity 0 gives 0", water(2, 0, 10),
       "MG20.INP lines 25-27: the estimated mass transfer coefficient is not a "
       "positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const double km = rk(c.f);
      EXPECT_TRUE(c.expect.empty()) << "no error, km " << km;
      EXPECT_GT(km, 0);
    } catch (const korva::Failure& e) {
      const std::string report = korva::reporttext(korva::Module::MG20, e.error);
      EXPECT_FALSE(c.expect.empty()) << report;
      EXPECT_NE(report.find(c.expect), std::string::npos) << report;
    }
  }
}

}  // namespace
