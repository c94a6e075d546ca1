// RKCALC: the mass transfer coefficient estimate.
#include "estimators/estimators.h"

#include <cmath>
#include <string>
#include <vector>

#include "estimators/calcsupport.h"
#include "numerics/printed.h"

namespace korva {

using calc::sp;

// RKCALC. Air: forced flow K0 = 2 v^0.5 / (S L^0.5), S = (M^0.333+2.5)^1.33;
// indoor natural convection K2 = 1.3 * 3.3/(M^0.333+2.5)^2; vertical
// K3 = (p*0.41/H)^0.25; combined as resistances in series. Water: plate
// and pipe correlations by Reynolds number 100*v*L.
double RKCALC(const Inputs& in, double vp_atm) {
  const double mw = in.molecular_weight, pipe_diameter = in.pipe_diameter,
               plate_length = in.plate_length,
               water_velocity = in.water_velocity,
               surface_height = in.surface_height,
               surface_length = in.surface_length,
               air_velocity = in.air_velocity;
  double km = 0;
  const std::string why =
      ", so the mass transfer coefficient cannot be estimated";
  // The fields the estimate is made from, for a report on its value.
  std::vector<Field> used;
  // Fields are noted as the branches reach them, so the last check names those of the path taken
  // and not every flow field.
  auto take = [&](Field f) { used.push_back(f); };
  // Refuses 0, negatives and NaN on the spot, naming the one field, before the value is used as a
  // divisor or under a root.
  auto positive = [&](double v, Field f, const char* what) {
    take(f);
    if (!(v > 0))
      fail(f, std::string("the ") + what + " " + fmttrim(v) +
                  " is not greater than 0" + why);
  };
  if (in.phase == 2) {
    take(Field::flow_type);
    take(Field::water_velocity);
    if (in.flow_type == 1) {
      positive(pipe_diameter, Field::pipe_diameter, "pipe diameter");
      const double re = 100 * water_velocity * pipe_diameter;
      // The bound is inclusive: velocity 10 in a pipe of 2 gives 2000 and stays here, 11 gives
      // 2200 and does not. This formula has no velocity in it, so a velocity of 0 still gives a
      // result; it alone needs the molecular weight.
      if (re <= sp(2100.0f)) {
        positive(mw, Field::molecular_weight, "molecular weight");
        const double dw = sp(7.45e-05f) / std::pow(mw, sp(0.408f));
        km = sp(3.65f) * dw / pipe_diameter;
      } else {
        km = sp(7.2e-05f) * std::pow(water_velocity, sp(0.8f)) /
             std::pow(pipe_diameter, sp(0.2f));
      }
    } else {
      positive(plate_length, Field::plate_length, "plate length");
      const double re = 100 * water_velocity * plate_length;
      if (re <= sp(1.0e+06f)) {
        // A velocity of 0 gives km = 0 and a negative one a NaN root; both are left to the final
        // check.
        km = sp(0.00052f) * std::pow(water_velocity / plate_length, sp(0.5f));
      } else {
        km = sp(0.00012f) * std::pow(water_velocity, sp(0.8f)) /
             std::pow(plate_length, sp(0.2f));
      }
    }
  } else {
    take(Field::molecular_weight);
    take(Field::position);
    take(Field::location);
    const double m = std::pow(mw, sp(0.333f)) + sp(2.5f);
    const double s = std::pow(m, sp(1.33f));
    positive(surface_length, Field::surface_length, "surface length");
    positive(air_velocity, Field::air_velocity, "air flow velocity");
    const double k0 = 2 * std::pow(air_velocity, sp(0.5f)) /
                      (s * std::pow(surface_length, sp(0.5f)));
    // These stay 0 unless their case is computed, so the sums below may divide only by those that
    // were set.
    double k2 = 0, k3 = 0;
    if (in.location == 1) {
      const double k1 = sp(3.3f) / (m * m);
      k2 = sp(1.3f) * k1;
    }
    if (in.position == 2) {
      positive(surface_height, Field::surface_height, "surface height");
      positive(vp_atm, Field::vapor_pressure, "vapor pressure in atmospheres");
      k3 = std::pow(vp_atm * sp(0.41f) / surface_height, sp(0.25f));
    }
    // The reciprocals add, so the result is below the smallest coefficient. With M 100, velocity
    // 25 and length 4, k0 is about 0.37 and k2 about 0.084, giving 0.069. Position 1 with location
    // 2 uses k0 alone.
    if (in.position == 1 && in.location == 1) km = 1 / (1 / k2 + 1 / k0);
    else if (in.position == 2 && in.location == 2) km = 1 / (1 / k3 + 1 / k0);
    else if (in.position == 2 && in.location == 1)
      km = 1 / (1 / k3 + 1 / k2 + 1 / k0);
    else km = k0;
  }
  // Catches what the single checks let through, such as the NaN from a negative molecular weight
  // in air.
  if (!std::isfinite(km) || !(km > 0))
    fail(used, "the estimated mass transfer coefficient is not a positive number" + why);
  return km;
}

}  // namespace korva
