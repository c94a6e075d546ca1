// KCALC: the partition coefficient estimate.
#include "estimators/estimators.h"

#include <cmath>
#include <string>

#include "estimators/calcsupport.h"
#include "evaluation/frame.h"

namespace korva {

using calc::fail;
using calc::lineof;
using calc::sp;

// KCALC: K = C_external / C_polymer. Air: C = p(atm)*M*40.626*1.0E-6.
// Water: log10 C = log10 M - 1.123 log10 Kow - 0.0099 Tm - 2.067, the Kow
// term rounded to single precision before it is added.
double KCALC(const KcalcInputs& in, Result& r, Module m,
             const KcalcLines& lines) {
  const double mw = in.mw, kow = in.kow;
  const double polymer_sat = in.polymer_sat == 0 ? in.initial : in.polymer_sat;
  double external;
  if (in.phase == 2) {
    external = in.water_sat;
    if (external == 0) {
      if (!(mw > 0))
        fail(m, "line 3: the molecular weight " + fmttrim(mw) +
                    " is not greater than 0, so the saturation concentration "
                    "in water cannot be estimated from it");
      if (!(kow > 0))
        fail(m, lineof(lines.octanol) + ": the octanol-water partition "
                    "coefficient " + fmttrim(kow) +
                    " is not greater than 0, so the saturation concentration "
                    "in water cannot be estimated from it");
      const double kowterm =
          static_cast<float>(sp(-1.123f) * std::log10(kow));
      const double y =
          std::log10(mw) + kowterm - sp(0.0099f) * in.melt - sp(2.067f);
      external = std::pow(sp(10.0f), y);
      if (!std::isfinite(external))
        fail(m, fieldlines(m, {Field::molecular_weight, Field::melt_temperature,
                               Field::octanol_water_coefficient}) +
                    ": the saturation concentration in water estimated from "
                    "the molecular weight " + fmttrim(mw) +
                    ", melting temperature " + fmttrim(in.melt) +
                    " and octanol-water coefficient " + fmttrim(kow) +
                    " is beyond the range of numbers");
      r.water_saturation_estimate = external;
    }
  } else if (in.phase == 3) {
    external = in.phase_sat;
    if (external == 0) r.phase_saturation_zero = true;
  } else {
    external = in.air_sat;
    if (external == 0) {
      external = in.vp_atm * mw * sp(40.626f) * sp(1.0e-6f);
      if (!std::isfinite(external))
        fail(m, fieldlines(m, {Field::molecular_weight, Field::vapor_pressure}) +
                    ": the saturation concentration in air estimated from the "
                    "molecular weight " + fmttrim(mw) + " and vapor pressure " +
                    fmttrim(in.vp_atm * 760) + " torr is beyond the range of "
                    "numbers");
      r.air_saturation_estimate = external;
    }
  }
  if (polymer_sat == 0) {
    fail(m, lineof(lines.polymer_saturation) + " and " + lineof(lines.initial) +
                ": the saturation concentration in the polymer and the "
                "initial concentration are both 0, so the partition "
                "coefficient cannot be estimated");
  }
  const double k = external / polymer_sat;
  if (!std::isfinite(k)) {
    // The lines of both saturations: the polymer's (or the initial
    // concentration standing for it) and the external phase's, given or
    // the lines its estimate came from.
    std::vector<int> cited = {in.polymer_sat == 0 ? lines.initial
                                                  : lines.polymer_saturation};
    auto cite = [&](std::initializer_list<Field> fields) {
      for (Field f : fields) cited.push_back(deckline(m, f));
    };
    if (r.water_saturation_estimate)
      cite({Field::molecular_weight, Field::melt_temperature,
            Field::octanol_water_coefficient});
    else if (r.air_saturation_estimate)
      cite({Field::molecular_weight, Field::vapor_pressure});
    else if (in.phase == 2)
      cite({Field::water_saturation});
    else if (in.phase == 3)
      cite({Field::phase_saturation});
    else
      cite({Field::air_saturation});
    fail(m, linestext(cited) +
                ": the estimated partition coefficient (the saturation "
                "concentration " + fmttrim(external) + " over " +
                fmttrim(polymer_sat) + ") is beyond the range of numbers");
  }
  r.partition_estimate = k;
  return k;
}

double KCALC(Module m, const Inputs& in, Result& r) {
  const auto carried = [m](Field f, double v) {
    return deckline(m, f) ? v : 0.0;
  };
  using F = Field;
  return KCALC(
      {.kow = in.octanol_water_coefficient,
       .melt = in.melt_temperature,
       .vp_atm = in.vapor_pressure / 760,
       .mw = in.molecular_weight,
       .phase_sat = carried(F::phase_saturation, in.phase_saturation),
       .initial = in.initial_concentration,
       .water_sat = in.water_saturation,
       .air_sat = in.air_saturation,
       .polymer_sat = in.polymer_saturation,
       .phase = in.phase},
      r, m,
      {.octanol = deckline(m, F::octanol_water_coefficient),
       .polymer_saturation = deckline(m, F::polymer_saturation),
       .initial = deckline(m, F::initial_concentration)});
}

}  // namespace korva
