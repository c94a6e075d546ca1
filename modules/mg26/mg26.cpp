// MG26 model routines and run body.
#include "mg26.h"

#include <cmath>
#include <complex>
#include <string>

#include "echo.h"
#include "estimators.h"
#include "frame.h"
#include "laplace.h"
#include "rootseries.h"

namespace mg26 {

using korva::Listing;
using korva::RunError;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr char kFailure[] = "RUNTIME ERROR.Root search failed in ROOTMFF. N = ";

// MG26's labels of the partition-coefficient echo.
constexpr korva::PartitionWording kPartitionWording{
    .given = "USER-SPECD. PARTITION COEFFICIENT",
    .polymer_sat = "SATURATION CONC. OF MIGRANT IN POLYMER (G/CM3)",
    .polymer_fallback = "LET SATUR. CONC. IN POLYMER = INIT CONC.(G/CM3)",
    .air_sat = "SATURATION CONC. IN AIR (G/CM3)",
    .water_sat = "SATURATION CONC. IN WATER (G/CM3)",
    .kow = "MIGRANT OCTANOL-WATER PART. COEFF.",
    .solid_sat = "",  // no solid external phase
};

// Pole-free form of the root equation: f(x) cos x.
double rooteq(double alpha, double x) {
  return alpha * x * std::cos(x) + std::sin(x);
}

[[noreturn]] void fail(const std::string& what) {
  throw RunError(korva::deckname() + " " + what);
}

}  // namespace

bool isroot(double alpha, std::int32_t n, double x) {
  // The n-th root is the only zero of the pole-free form within pi/2 of
  // ((n - 1/2)pi, n pi): a sign change in a window that reaches into that
  // interval is that root, found to 1.0E-09 relative (close enough for any
  // term of the series, even where the root sits within rounding of the
  // asymptote and the value returned lies just left of it).
  if (!(x > 0)) return false;
  const double d = 1.0e-9 * x;
  if (!(x - d < n * kPi && x + d > (n - 0.5) * kPi)) return false;
  const double lo = rooteq(alpha, x - d), hi = rooteq(alpha, x + d);
  return (lo <= 0 && hi >= 0) || (lo >= 0 && hi <= 0);
}

Root rootsearch(double alpha, std::int32_t n) {
  if (n == 0) return {0, 0, true};
  if (n < 0) return {0, 0, false};
  constexpr double tol = 1.0e-12;
  const double upper = n * kPi;
  double h = 0.1;
  int steps = 0;
  for (;;) {
    double x = (n - 0.5) * kPi + h;  // (re)start just right of the asymptote
    double next;
    for (;;) {
      if (steps == kStepLimit) return {x, steps, false};  // the guard
      ++steps;
      const double c = std::cos(x);
      const double f = alpha * x + std::tan(x);
      next = x - f / (1 / (c * c) + alpha);
      if (std::fabs(next / x - 1) < tol)
        return {next, steps, isroot(alpha, n, next)};
      if (next < x) break;  // went left, towards the asymptote
      if (next > upper) return {next, steps, isroot(alpha, n, next)};
      x = next;
    }
    h *= 0.1;
    if (h < 100 * tol) return {next, steps, isroot(alpha, n, next)};
  }
}

void ROOTMFF(const double& alpha, const std::int32_t& n, double& q,
             Listing& l) {
  const Root r = rootsearch(alpha, n);
  q = r.q;
  if (!r.found) korva::freeline(l, kFailure, n);
}

double laplacefm(double alpha, double tau) {
  using C = std::complex<double>;
  return korva::talbot(
      [alpha](C s) {
        const C q = std::sqrt(s);
        const C t = std::tanh(q);
        return alpha * t / (s * (t + alpha * q));
      },
      tau);
}

double tailbound(double alpha, double tau, std::int32_t n) {
  // TERM(q) = 2 exp(-q^2 TAU)/(q^2 + W) falls with q and q_k > (k - 1/2)pi,
  // so the terms after the n-th sum to at most (1/pi) times its integral
  // from U = (n - 1/2)pi, which is below both 2 atan(sqrt W/U)/sqrt W
  // (no exp) and sqrt(pi) erfc(U sqrt TAU)/((U^2 + W) sqrt TAU).
  const double w = (1 / alpha) * (1 + 1 / alpha);
  const double u = (n - 0.5) * kPi;
  const double rw = std::sqrt(w), rt = std::sqrt(tau);
  const double flat = 2 * std::atan(rw / u) / rw;
  const double decaying =
      std::sqrt(kPi) * std::erfc(u * rt) / ((u * u + w) * rt);
  return std::fmin(flat, decaying) / kPi;
}

Series series(double alpha, double tau) {
  const double w = (1 / alpha) * (1 + 1 / alpha);
  return korva::sumroots(
      alpha / (1 + alpha), kTermLimit,
      [&](std::int32_t n, bool& found) {
        const Root root = rootsearch(alpha, n);
        found = root.found;
        const double q2 = root.q * root.q;
        return 2 * std::exp(-q2 * tau) / (q2 + w);
      },
      [&] { return laplacefm(alpha, tau); },
      // For ALPHA below about 5.0E-09 the terms stay near 2/W for about
      // 1/ALPHA roots: the first is already below 1.0E-08 of the sum while
      // all of them together are of the sum's size.
      [&](std::int32_t n, double sum) {
        return tailbound(alpha, tau, n) <= kTailTolerance * std::fabs(sum);
      });
}

void DOMMFF(const double& alpha, const double& tau, double& fm, Listing& l) {
  korva::writeroots(l, series(alpha, tau), kFailure, fm);
}

void run(korva::Deck& d, Listing& l) {
  const korva::Common c = korva::readcommon(d);
  const double initial = korva::readreal(d);          // 8
  const std::int32_t phase = korva::readint(d);       // 9
  const double volume = korva::readreal(d);           // 10
  const double area = korva::readreal(d);             // 11
  const double partition = korva::readreal(d);        // 12
  double polymer_sat = korva::readreal(d);            // 13
  double air_sat = korva::readreal(d);                // 14
  double water_sat = korva::readreal(d);              // 15
  const double vapor_pressure = korva::readreal(d);   // 16
  const double melt = korva::readreal(d);             // 17
  const double kow = korva::readreal(d);              // 18

  korva::writecommoninputs(
      l, c, {false, "USER-SPECIFIED DIFFUSION COEFFICIENT (CM2/S)"});
  korva::writesides(l, c);
  korva::valueline(l, "VOLUME OF EXTERNAL PHASE (M3)", volume);
  korva::valueline(l, "SURFACE AREA OF POLYMER (CM2)", area);
  if (phase == 1) korva::choiceline(l, "EXTERNAL PHASE IS", "  AIR");
  if (phase == 2) korva::choiceline(l, "EXTERNAL PHASE IS", "  WATER");
  korva::writepartition(l, kPartitionWording,
      {.phase = phase, .given = partition, .polymer_sat = polymer_sat,
       .fallback = initial, .air_sat = air_sat, .water_sat = water_sat,
       .vapor_pressure = vapor_pressure, .melt = melt, .kow = kow});
  korva::writeoutputheader(l, 26);
  if (korva::inputcheckfails(l, c)) return;

  double dcoef = c.diffusivity;
  if (dcoef == 0) korva::DPCALC(dcoef, c.molecular_weight, c.polymer_type, l);

  const double vp_atm = vapor_pressure / 760;
  double k = partition;
  if (k == 0) {
    const double no_solid = 0;
    korva::KCALC(k, kow, melt, vp_atm, c.molecular_weight, no_solid, initial,
                 water_sat, air_sat, polymer_sat, phase, l, {18, 13, 8});
  }

  const double tau = korva::computetau(c, dcoef);
  const std::string undefined = " is not greater than 0, so ALPHA ";
  if (!(volume > 0))
    fail("line 10: the volume of the external phase " + korva::fmttrim(volume) +
         undefined + "is not positive and the model cannot be evaluated");
  if (!(area > 0))
    fail("line 11: the surface area " + korva::fmttrim(area) + undefined +
         "cannot be computed");
  if (!(k > 0)) {
    if (partition != 0)
      fail("line 12: the partition coefficient " + korva::fmttrim(k) +
           undefined +
           "is not positive and the model cannot be evaluated");
    fail("lines 13-18: the estimated partition coefficient " +
         korva::fmttrim(k) + " (a saturation concentration of 0 in the "
         "external phase)" + undefined +
         "is not positive and the model cannot be evaluated");
  }
  const double alpha = volume * 1.0e6 * k / area / c.length();
  if (!std::isfinite(alpha) || !(alpha > 0))
    fail("lines 10-12: ALPHA (volume x 1.0E+06 x K / area / thickness) is "
         "not a positive finite number, so the model cannot be evaluated");

  korva::valueline(l, "TAU", tau);
  korva::valueline(l, "ALPHA", alpha);
  double fm = 0;
  DOMMFF(alpha, tau, fm, l);
}

}  // namespace mg26
