// MG20 model routines and run body.
#include "mg20.h"

#include <cmath>
#include <complex>
#include <string>

#include "echo.h"
#include "estimators.h"
#include "frame.h"
#include "laplace.h"
#include "rootseries.h"

namespace mg20 {

using korva::Listing;
using korva::RunError;

namespace {

// Used by both ROOTBFI and DOMBFI, so a failed root reads the same in the listing from either
// routine.
constexpr char kFailure[] = "RUNTIME ERROR.Root search failed in ROOTBFI. N = ";
// Absolute limit on the last Newton step in beta. At root 999 beta is near 3136, where
// neighbouring doubles lie about 4.5E-13 apart, so a much tighter limit might never be met there.
constexpr double kTol = 1.0e-12;

// MG20's labels of the partition-coefficient echo.
constexpr korva::PartitionWording kPartitionWording{
    .given = "USER-SPECIFIED PARTITION COEFFICIENT",
    .polymer_sat = "SATURATION CONC. IN POLYMER (G/CM3)",
    .polymer_fallback = "LET SATUR. CONC. IN POLY = INIT CONC. (G/CM3)",
    .air_sat = "SATURATION CONC. IN AIR     (G/CM3)",
    .water_sat = "SATURATION CONC. IN WATER   (G/CM3)",
    .kow = "MIGRANT OCTANOL-WATER PART. COEFF.",
    .solid_sat = "",  // no solid external phase
};

// Throws with the deck's name in front, so callers may rely on nothing after the call being run.
[[noreturn]] void fail(const std::string& what) {
  throw RunError(korva::deckname() + " " + what);
}

}  // namespace

Root rootsearch(double gamma, std::int32_t n) {
  if (n <= 0) return {0, 0, true};
  const double pi = 2 * std::acos(0.0);
  // The offset of 0.001 keeps the start off (n-1)pi, where the cotangent is infinite.
  const double start = (n - 1) * pi + 0.001;
  double x = start;
  int steps = 0;
  // Cotangent form: smooth from the left end of the interval.
  for (;;) {
    // Tested before each step is counted, and the count carries over to the tangent form, so both
    // forms share one limit. With a NaN GAMMA no comparison below is ever true and only this test
    // ends the loop.
    if (steps == kStepLimit) return {x, steps, false};
    ++steps;
    const double s = std::sin(x);
    const double f = 1 / std::tan(x) - x / gamma;
    // For GAMMA > 0 the derivative is negative throughout the interval, so the division cannot be
    // by zero and the sign of f tells on which side the root lies.
    const double next = x - f / (-(1 / gamma + 1 / (s * s)));
    // Only the first step decides. For GAMMA 1.0E-06 and n = 1, cot(0.001) is just below 1000
    // while x/GAMMA is 1000, so f is negative and the step goes left; for GAMMA 1 the step goes
    // right, to about 0.002, and this form is kept.
    if (steps == 1 && next < x) break;  // root left of the start: tangent form
    if (std::fabs(next - x) < kTol) return {next, steps, true};
    x = next;
  }
  // Tangent form, from the same start.
  x = start;
  for (;;) {
    if (steps == kStepLimit) return {x, steps, false};
    ++steps;
    const double c = std::cos(x);
    const double f = std::tan(x) - gamma / x;
    // Here the derivative is positive for GAMMA > 0, the sum of two positive parts.
    const double next = x - f / (gamma / (x * x) + 1 / (c * c));
    if (std::fabs(next - x) < kTol) return {next, steps, true};
    x = next;
  }
}

void ROOTBFI(const double& gamma, const std::int32_t& n, double& beta,
             Listing& l) {
  const Root r = rootsearch(gamma, n);
  beta = r.beta;
  // beta is already set at this point, so the caller has a usable iterate even when the line is
  // written.
  if (!r.settled) korva::freeline(l, kFailure, n);
}

double laplacefm(double gamma, double tau) {
  using C = std::complex<double>;
  return korva::talbot(
      [gamma](C s) {
        // The choice of square root does not matter: tanh(q)/q and q tanh(q) are both unchanged
        // when q becomes -q.
        const C q = std::sqrt(s);
        const C t = std::tanh(q);
        return gamma * t / (s * q * (q * t + gamma));
      },
      tau);
}

Series series(double gamma, double tau) {
  const double g2 = gamma * gamma;
  Series r = korva::sumroots(
      1.0, kTermLimit,
      [&](std::int32_t n, bool& found) {
        // An unsettled root still gives a term from its last iterate; found only reports the
        // failure.
        const Root root = rootsearch(gamma, n);
        found = root.settled;
        const double b2 = root.beta * root.beta;
        const double e = b2 * tau < 120 ? std::exp(-b2 * tau) : 0.0;
        // For GAMMA 1 and TAU 1 the first root 0.8603 gives b2 = 0.7402, e = 0.4770 and a term of
        // 0.4704, leaving FM = 0.5296; the second term is only about 1.0E-07.
        return 2 * g2 * e / ((b2 + g2 + gamma) * b2);
      },
      [&] { return laplacefm(gamma, tau); });
  // FM = 1 - SUM loses a fraction far below 1.0E-09 to the rounding of
  // SUM (up to one unit of 1.0 per term): 1.00E-15 printed as 5.55E-16,
  // or below 0. When that bound could reach the fourth digit, the
  // transform gives the value instead.
  if (!r.cutoff && r.terms * 0x1p-52 > 1.0e-4 * std::fabs(r.fm))
    r.fm = laplacefm(gamma, tau);
  // The rounding test above depends on the number of terms: 3 terms switch to the transform below
  // an FM of about 6.7E-12, 999 terms below about 2.2E-09. It replaces fm alone.
  return r;
}

void DOMBFI(const double& gamma, const double& tau, double& fm, Listing& l) {
  korva::writeroots(l, series(gamma, tau), kFailure, fm);
}

// The reads must stay in deck order, as each takes the next value. After the echo, the diffusivity
// and K are settled first, then the stagnant-water stop, then KM, TAU and GAMMA.
void run(korva::Deck& d, Listing& l) {
  const korva::Common c = korva::readcommon(d);
  // Line 8 is this module's polymer saturation, line 13 its fallback.
  double polymer_sat = korva::readreal(d);            // 8
  const std::int32_t phase = korva::readint(d);       // 9
  // Unused values are still read, or every later one would shift by a line.
  korva::readreal(d);                                 // 10 volume, not used
  korva::readreal(d);                                 // 11 area, not used
  const double partition = korva::readreal(d);        // 12
  const double fallback = korva::readreal(d);         // 13
  double air_sat = korva::readreal(d);                // 14
  double water_sat = korva::readreal(d);              // 15
  const double vapor_pressure = korva::readreal(d);   // 16
  const double melt = korva::readreal(d);             // 17
  const double kow = korva::readreal(d);              // 18
  const double transfer = korva::readreal(d);         // 19
  const std::int32_t position = korva::readint(d);    // 20
  const std::int32_t location = korva::readint(d);    // 21
  const double surface_length = korva::readreal(d);   // 22
  const double air_velocity = korva::readreal(d);     // 23
  const double surface_height = korva::readreal(d);   // 24
  double water_velocity = korva::readreal(d);         // 25
  const std::int32_t flow_type = korva::readint(d);   // 26
  const double plate_length = korva::readreal(d);     // 27
  const double pipe_diameter = korva::readreal(d);    // 28

  // A given coefficient needs no flow velocity: let it pass the
  // stagnant-water check.
  if (transfer != 0 && water_velocity == 0) water_velocity = 10.0;

  korva::writecommoninputs(
      l, c, {false, "USER-SPECIFIED DIFFUSION COEFFICIENT(CM2/S)"});
  korva::writesides(l, c);
  if (phase == 1) korva::choiceline(l, "EXTERNAL PHASE IS", "  AIR");
  if (phase == 2) korva::choiceline(l, "EXTERNAL PHASE IS", "  WATER");
  korva::writepartition(l, kPartitionWording,
      {.phase = phase, .given = partition, .polymer_sat = polymer_sat,
       .fallback = fallback, .air_sat = air_sat, .water_sat = water_sat,
       .vapor_pressure = vapor_pressure, .melt = melt, .kow = kow});
  // Receives the velocity after the substitution above: 10 when a coefficient was given with a
  // velocity of 0.
  korva::writetransfer(l,
      {.phase = phase, .given = transfer, .position = position,
       .location = location, .surface_length = surface_length,
       .air_velocity = air_velocity, .surface_height = surface_height,
       .water_velocity = water_velocity, .flow_type = flow_type,
       .plate_length = plate_length, .pipe_diameter = pipe_diameter});
  korva::writeoutputheader(l, 20);
  if (korva::inputcheckfails(l, c)) return;

  double dcoef = c.diffusivity;
  // A diffusivity of 0 means not given. The estimate goes into the local copy, which TAU and GAMMA
  // then use instead of the deck's value.
  if (dcoef == 0) korva::DPCALC(dcoef, c.molecular_weight, c.polymer_type, l);

  const double vp_atm = vapor_pressure / 760;
  double k = partition;
  if (k == 0) {
    const double no_solid = 0;
    korva::KCALC(k, kow, melt, vp_atm, c.molecular_weight, no_solid, fallback,
                 water_sat, air_sat, polymer_sat, phase, l, {18, 8, 13});
  }

  // Comes before the check of K, so a stagnant run ends normally with this advice even when K is
  // unusable. Only a velocity of exactly 0 was replaced above: 5 CM/S stops here even with a given
  // coefficient.
  if (phase == 2 && water_velocity < 10) {
    korva::emptyline(l);
    korva::textline(l, "THE WATER FLOW VELOCITY GIVEN IS " +
                           korva::fmtvalue(water_velocity) + " CM/S");
    korva::textline(
        l, "WATER CAN BE CONSIDERED ESSENTIALLY STAGNANT AT VELOCITIES");
    korva::textline(l, "LESS THAN 10 CM/S. MODIFY INPUT TO EXECUTE PROGRAM.");
    korva::textline(l,
                    "RECOMMENDATION: RE-DEFINE EXTERNAL PHASE AS \"SOLID\".");
    return;
  }

  const std::string undefined =
      " is not greater than 0, so GAMMA is not positive and the model "
      "cannot be evaluated";
  if (!(k > 0)) {
    if (partition != 0)
      fail("line 12: the partition coefficient " + korva::fmttrim(k) +
           undefined);
    fail("lines 8 and 13-18: the estimated partition coefficient " +
         korva::fmttrim(k) + " (a saturation concentration of 0 in the "
         "external phase)" + undefined);
  }

  double km = transfer;
  if (km == 0) {
    korva::RKCALC(km, c.molecular_weight, pipe_diameter, plate_length,
                  flow_type, water_velocity, surface_height, vp_atm,
                  surface_length, air_velocity, location, position, phase);
    korva::valueline(l, "ESTD. MASS TRANSFER COEFFICIENT (CM/S)", km);
  }

  const double tau = korva::computetau(c, dcoef);
  if (!(km > 0))
    fail("line 19: the mass transfer coefficient " + korva::fmttrim(km) +
         undefined);
  // With KM 1.0E-03, K 0.5, length 0.1 and D 1.0E-09 this gives 5.0E+04.
  const double gamma = km * k * c.length() / dcoef;
  // The square is tested because the series uses GAMMA^2: above about 1.3E+154 it overflows even
  // though GAMMA itself is finite, and the terms would lose their meaning.
  if (!std::isfinite(gamma * gamma))
    fail("lines 12 and 19: GAMMA (KM x K x thickness / D) is too large to "
         "be evaluated");

  // Printed only after every check has passed, so a run that fails above lists neither value.
  korva::valueline(l, "TAU", tau);
  korva::valueline(l, "GAMMA", gamma);
  double fm = 0;
  DOMBFI(gamma, tau, fm, l);
}

}  // namespace mg20
