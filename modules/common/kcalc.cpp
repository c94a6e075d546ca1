// KCALC: the partition coefficient estimate.
#include "estimators.h"

#include <cmath>
#include <string>

#include "calcsupport.h"
#include "frame.h"

namespace korva {

using calc::fail;
using calc::lineof;
using calc::sp;

// KCALC: K = C_external / C_polymer. Air: C = p(atm)*M*40.626*1.0E-6.
// Water: log10 C = log10 M - 1.123 log10 Kow - 0.0099 Tm - 2.067, the Kow
// term rounded to single precision before it is added.
void KCALC(double& k, const double& kow, const double& melt,
           const double& vp_atm, const double& mw, const double& phase_sat,
           const double& initial, double& water_sat, double& air_sat,
           double& polymer_sat, const std::int32_t& phase, Listing& l,
           const KcalcLines& lines) {
  // Set first, so k does not keep the caller's old value when an input is refused further down.
  k = 0;
  // A saturation concentration of 0 means not given, and the initial concentration takes its
  // place. The caller sees the replacement, as the argument is a reference.
  if (polymer_sat == 0) polymer_sat = initial;
  double external;
  if (phase == 2) {
    // A given value is used as it stands: no check of mw or kow, and no estimate line in the
    // listing.
    if (water_sat == 0) {
      if (!(mw > 0))
        fail("line 3: the molecular weight " + fmttrim(mw) +
             " is not greater than 0, so the saturation concentration in "
             "water cannot be estimated from it");
      if (!(kow > 0))
        fail(lineof(lines.octanol) + ": the octanol-water partition "
             "coefficient " + fmttrim(kow) +
             " is not greater than 0, so the saturation concentration in "
             "water cannot be estimated from it");
      const double kowterm =
          static_cast<float>(sp(-1.123f) * std::log10(kow));
      // Example: M = 100, Kow = 1000 and Tm = 50 give about 2 - 3.369 - 0.495 - 2.067 = -3.931, so
      // water_sat is about 1.17E-04.
      const double y =
          std::log10(mw) + kowterm - sp(0.0099f) * melt - sp(2.067f);
      water_sat = std::pow(sp(10.0f), y);
      valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN WATER (G/CM3)", water_sat);
    }
    external = water_sat;
  } else if (phase == 3) {
    // A solid phase has no estimate. A value of 0 only draws the warning, and K then comes out as
    // 0.
    external = phase_sat;
    if (external == 0) {
      textline(l, "SATURATION CONCENTRATION IN EXTERNAL PHASE SPECIFIED");
      textline(l, "AS 0.0 G/CM3. RECHECK INPUT.");
    }
  } else {
    // Every phase code other than 2 and 3 ends here. Example: 0.001 atm and M = 100 give about
    // 4.06E-06.
    if (air_sat == 0) {
      air_sat = vp_atm * mw * sp(40.626f) * sp(1.0e-6f);
      valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)", air_sat);
    }
    external = air_sat;
  }
  // Guards the division below. It comes after the external phase, so an estimate line or warning
  // is already in the listing when this error is raised.
  if (polymer_sat == 0) {
    fail(lineof(lines.polymer_saturation) + " and " + lineof(lines.initial) +
         ": the saturation concentration in the polymer and the initial "
         "concentration are both 0, so the partition coefficient cannot be "
         "estimated");
  }
  k = external / polymer_sat;
  valueline(l, "ESTIMATED PARTITION COEFFICIENT", k);
}

}  // namespace korva
