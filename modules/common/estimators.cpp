// DPCALC, KCALC and RKCALC.
#include "estimators.h"

#include <cmath>
#include <string>

#include "deck.h"
#include "frame.h"

namespace korva {

namespace {

// A correlation constant: the nearest single-precision value, used as a double.
constexpr double sp(float f) { return static_cast<double>(f); }

[[noreturn]] void fail(const std::string& what) {
  throw RunError(deckname() + " " + what);
}

std::string lineof(int line) { return "line " + std::to_string(line); }

}  // namespace

// DPCALC: log10 D = a*log10(M) + b, piecewise in log10(M) per category.
// Upper bounds inclusive; thresholds compared in their single-precision form.
void DPCALC(double& d, const double& mw, const std::int32_t& cat, Listing& l) {
  // Written as !(mw > 0) rather than mw <= 0 so that a NaN is refused too.
  if (!(mw > 0)) {
    fail("line 3: the molecular weight " + fmtvalue(mw).substr(2) +
         " is not greater than 0, so the diffusion coefficient cannot be "
         "estimated from it");
  }
  // For example, M = 100 gives x = 2; for LDPE that falls in the middle piece, y = -2.01*2 - 4.01
  // = -8.03, so D is about 9.3E-9.
  const double x = std::log10(mw);
  double y;
  switch (cat) {
    case 2:  // natural rubber
      // Neighbouring pieces need not meet: at x = 1.375 the first gives -5.8225 and the second
      // -5.8125, so changing <= to < would change the result at a boundary.
      if (x <= sp(1.375f)) y = sp(-0.94f) * x - sp(4.53f);
      else if (x <= sp(2.31f)) y = sp(-1.58f) * x - sp(3.64f);
      else y = sp(-3.49f) * x + sp(0.76f);
      break;
    case 3:  // LDPE
      if (x <= sp(1.83f)) y = sp(-1.4f) * x - sp(5.12f);
      else if (x <= sp(2.55f)) y = sp(-2.01f) * x - sp(4.01f);
      else y = sp(-4.22f) * x + sp(1.61f);
      break;
    case 4:  // HDPE
      if (x <= sp(2.05f)) y = sp(-2.0f) * x - sp(4.5f);
      else y = sp(-4.0f) * x - sp(0.4f);
      break;
    case 5:  // polystyrene
      if (x <= sp(1.625f)) y = sp(-4.0f) * x - sp(2.5f);
      else if (x <= sp(1.825f)) y = sp(-10.4f) * x + sp(7.95f);
      else y = sp(-11.104f) * x + sp(9.88f);
      break;
    case 6:  // PVC (unplasticized)
      if (x <= sp(1.43f)) y = sp(-7.8f) * x + sp(1.7f);
      else y = sp(-9.41f) * x + sp(4.16f);
      break;
    default:  // 1 silicone rubber, and every code outside 1-6
      if (x <= sp(1.5f)) y = sp(-0.384f) * x - sp(4.12f);
      else if (x <= sp(2.125f)) y = sp(-1.31f) * x - sp(2.73f);
      else y = sp(-2.73f) * x;
      break;
  }
  // The listing line is written as soon as d is set; a refused molecular weight leaves d untouched
  // and writes no line.
  d = std::pow(10.0, y);
  valueline(l, "ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)", d);
}

// KCALC: K = C_external / C_polymer. Air: C = p(atm)*M*40.626*1.0E-6.
// Water: log10 C = log10 M - 1.123 log10 Kow - 0.0099 Tm - 2.067, the Kow
// term rounded to single precision before it is added.
void KCALC(double& k, const double& kow, const double& melt,
           const double& vp_atm, const double& mw, const double& phase_sat,
           const double& initial, double& water_sat, double& air_sat,
           double& polymer_sat, const std::int32_t& phase, Listing& l,
           const KcalcLines& lines) {
  // Set first, so that k is 0 if a check below throws.
  k = 0;
  // This overwrites the caller's polymer_sat, and it must come before the zero test near the end,
  // which then means that both concentrations are 0.
  if (polymer_sat == 0) polymer_sat = initial;
  double external;
  if (phase == 2) {
    // A given saturation skips the estimate and with it the checks on mw and kow. An estimate is
    // stored in the caller's water_sat.
    if (water_sat == 0) {
      if (!(mw > 0))
        fail("line 3: the molecular weight " + fmtvalue(mw).substr(2) +
             " is not greater than 0, so the saturation concentration in "
             "water cannot be estimated from it");
      if (!(kow > 0))
        fail(lineof(lines.octanol) + ": the octanol-water partition "
             "coefficient " + fmtvalue(kow).substr(2) +
             " is not greater than 0, so the saturation concentration in "
             "water cannot be estimated from it");
      // The cast to float is part of the formula; dropping it can change the last digits of the
      // result. With Kow = 1000 the term is about -3.369; with M = 100 and Tm = 25, y = 2 - 3.369
      // - 0.2475 - 2.067 = -3.6835, a saturation of about 2.07E-4.
      const double kowterm =
          static_cast<float>(sp(-1.123f) * std::log10(kow));
      const double y =
          std::log10(mw) + kowterm - sp(0.0099f) * melt - sp(2.067f);
      water_sat = std::pow(sp(10.0f), y);
      valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN WATER (G/CM3)", water_sat);
    }
    external = water_sat;
  } else if (phase == 3) {
    external = phase_sat;
    // A zero here is only noted in the listing, not refused: the run goes on and K comes out as 0.
    if (external == 0) {
      textline(l, "SATURATION CONCENTRATION IN EXTERNAL PHASE SPECIFIED");
      textline(l, "AS 0.0 G/CM3. RECHECK INPUT.");
    }
  } else {
    // Every phase code other than 2 and 3 is treated as air. For p = 0.001 atm and M = 100 the
    // estimate is 4.06E-6 G/CM3, stored in the caller's air_sat.
    if (air_sat == 0) {
      air_sat = vp_atm * mw * sp(40.626f) * sp(1.0e-6f);
      valueline(l, "ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)", air_sat);
    }
    external = air_sat;
  }
  // Guards the division below. By now any saturation estimate has already been listed, so its line
  // precedes the error.
  if (polymer_sat == 0) {
    fail(lineof(lines.polymer_saturation) + " and " + lineof(lines.initial) +
         ": the saturation concentration in the polymer and the initial "
         "concentration are both 0, so the partition coefficient cannot be "
         "estimated");
  }
  k = external / polymer_sat;
  valueline(l, "ESTIMATED PARTITION COEFFICIENT", k);
}

// RKCALC. Air: forced flow K0 = 2 v^0.5 / (S L^0.5), S = (M^0.333+2.5)^1.33;
// indoor natural convection K2 = 1.3 * 3.3/(M^0.333+2.5)^2; vertical
// K3 = (p*0.41/H)^0.25; combined as resistances in series. Water: plate
// and pipe correlations by Reynolds number 100*v*L.
void RKCALC(double& km, const double& mw, const double& pipe_diameter,
            const double& plate_length, const std::int32_t& flow_type,
            const double& water_velocity, const double& surface_height,
            const double& vp_atm, const double& surface_length,
            const double& air_velocity, const std::int32_t& location,
            const std::int32_t& position, const std::int32_t& phase) {
  const std::string why =
      ", so the mass transfer coefficient cannot be estimated";
  // Each branch checks just the inputs its own formula needs, so an unused zero does not stop the
  // run. The line numbers are fixed here, unlike KCALC's, which come from the caller. NaN fails
  // the test as well.
  auto positive = [&](double v, int line, const char* what) {
    if (!(v > 0))
      fail(lineof(line) + ": the " + what + " " + fmtvalue(v).substr(2) +
           " is not greater than 0" + why);
  };
  if (phase == 2) {
    if (flow_type == 1) {
      positive(pipe_diameter, 28, "pipe diameter");
      const double re = 100 * water_velocity * pipe_diameter;
      // Up to 2100 the velocity only selects the branch and drops out of km. With v = 10 and
      // diameter 2, Re = 2000; M = 100 then gives dw of about 1.14E-5 and km of about 2.08E-5. The
      // molecular weight is used, and so checked, only in this water case.
      if (re <= sp(2100.0f)) {
        positive(mw, 3, "molecular weight");
        const double dw = sp(7.45e-05f) / std::pow(mw, sp(0.408f));
        km = sp(3.65f) * dw / pipe_diameter;
      } else {
        km = sp(7.2e-05f) * std::pow(water_velocity, sp(0.8f)) /
             std::pow(pipe_diameter, sp(0.2f));
      }
    } else {
      // Any flow type other than 1 is taken as a plate. With v = 10 and length 10, Re is 1.0E+4
      // and km is 0.00052.
      positive(plate_length, 27, "plate length");
      const double re = 100 * water_velocity * plate_length;
      if (re <= sp(1.0e+06f)) {
        km = sp(0.00052f) * std::pow(water_velocity / plate_length, sp(0.5f));
      } else {
        km = sp(0.00012f) * std::pow(water_velocity, sp(0.8f)) /
             std::pow(plate_length, sp(0.2f));
      }
    }
  } else {
    // m and s carry the molecular weight into k0 and k2: M = 100 gives m of about 7.13 and s of
    // about 13.6.
    const double m = std::pow(mw, sp(0.333f)) + sp(2.5f);
    const double s = std::pow(m, sp(1.33f));
    positive(surface_length, 22, "surface length");
    positive(air_velocity, 23, "air flow velocity");
    const double k0 = 2 * std::pow(air_velocity, sp(0.5f)) /
                      (s * std::pow(surface_length, sp(0.5f)));
    // These stay 0 unless their case applies. The combinations below divide by k2 or k3 only where
    // the same codes have set them.
    double k2 = 0, k3 = 0;
    if (location == 1) {
      const double k1 = sp(3.3f) / (m * m);
      k2 = sp(1.3f) * k1;
    }
    if (position == 2) {
      positive(surface_height, 24, "surface height");
      // A zero vapor pressure would make k3 zero and 1/k3 infinite, so it is reported here by its
      // own line.
      positive(vp_atm, 16, "vapor pressure");
      k3 = std::pow(vp_atm * sp(0.41f) / surface_height, sp(0.25f));
    }
    // The smallest coefficient dominates: k2 = 0.084 and k0 = 0.37 combine to about 0.068.
    // Horizontal outdoors, and codes outside the listed pairs, use k0 alone.
    if (position == 1 && location == 1) km = 1 / (1 / k2 + 1 / k0);
    else if (position == 2 && location == 2) km = 1 / (1 / k3 + 1 / k0);
    else if (position == 2 && location == 1)
      km = 1 / (1 / k3 + 1 / k2 + 1 / k0);
    else km = k0;
  }
  // Catches what the single checks let through, such as a water velocity of 0 over a plate, which
  // gives km = 0, or a negative one, whose square root is NaN.
  if (!std::isfinite(km) || !(km > 0))
    fail("lines 19-28: the estimated mass transfer coefficient is not a "
         "positive number" + why);
}

}  // namespace korva
