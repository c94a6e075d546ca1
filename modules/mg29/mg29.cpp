// MG29 run body and its model routines: DOMDFF (the eigenfunction series
// for the fraction migrated) and ROOTDFF (the roots of the two-layer
// eigenvalue equation), with the Laplace-inversion value for a cut-off
// series.
#include "mg29.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "echo.h"
#include "estimators.h"
#include "frame.h"
#include "laplace.h"

namespace mg29 {

using korva::Listing;
using korva::RunError;

namespace {

constexpr double kPi = 3.141592653589793;

// Next pole of the merged sequence (scaled variable); a tie gives both.
double nextpole(PoleWalk& w) {
  const double s = (w.nshort + 0.5) * kPi;
  const double g = (w.nlong + 0.5) * kPi * w.rho;
  if (s <= g) {
    ++w.nshort;
    return s;
  }
  ++w.nlong;
  return g;
}

struct Fvals {
  double f, f1, f2;
};

// Tangent form F = tan x + b tan(x/r) with F' and F''.
Fvals tangentform(double x, double beta, double alphap, double r) {
  const double t1 = std::tan(x), c1 = 1.0 / std::cos(x);
  const double t2 = std::tan(x / r), c2 = 1.0 / std::cos(x / r);
  const double s1 = c1 * c1, s2 = c2 * c2;
  return {t1 + beta * t2, s1 + alphap * s2,
          2.0 * s1 * t1 + (2.0 * alphap / r) * s2 * t2};
}

// Cotangent form G = cot x + cot(x/r)/b with G'.
Fvals cotangentform(double x, double beta, double r) {
  const double k1 = 1.0 / std::tan(x), q1 = 1.0 / std::sin(x);
  const double k2 = 1.0 / std::tan(x / r), q2 = 1.0 / std::sin(x / r);
  return {k1 + k2 / beta, -q1 * q1 - q2 * q2 / (beta * r), 0.0};
}

// tanh for complex z without overflow: |Re z| > 20 leaves tanh z = +-1 to
// well below double precision.
std::complex<double> ctanh(std::complex<double> z) {
  const double x = z.real(), y = z.imag();
  if (std::abs(x) > 20.0) return {x > 0 ? 1.0 : -1.0, 0.0};
  const double d = std::cosh(2.0 * x) + std::cos(2.0 * y);
  return {std::sinh(2.0 * x) / d, std::sin(2.0 * y) / d};
}

}  // namespace

PoleWalk startwalk(double beta, double alphap) {
  PoleWalk w;
  w.r = beta / alphap;
  w.rho = w.r >= 1.0 ? w.r : 1.0 / w.r;
  w.lo = 0.0;
  w.hi = nextpole(w);
  w.n = 0;
  return w;
}

void walkto(PoleWalk& w, int n) {
  if (n < w.n) w = startwalk(w.r, 1.0);  // same r: alphap = 1 gives r back
  while (w.n < n) {
    w.lo = w.hi;
    w.hi = nextpole(w);
    ++w.n;
  }
}

namespace {

constexpr double kEps = 1.0e-12;

// The final check of a root: x lies in the bracket and F changes sign
// across it (+-2 eps, but never across a pole: with a small b the root can
// lie closer to a pole than that).
bool signchange(double x, double beta, double alphap, double r, double b0,
                double a0) {
  if (!(x > b0 && x < a0)) return false;
  const double d = std::min({2 * kEps, (x - b0) / 2, (a0 - x) / 2});
  const double fu = tangentform(x + d, beta, alphap, r).f;
  const double fl = tangentform(x - d, beta, alphap, r).f;
  return (fu >= 0 && fl <= 0) || (fu <= 0 && fl >= 0);
}

// ROOTDFF's Newton search within the bracket (b, a) in x. Returns false
// when it fails (an iterate leaves the bracket a second time, the check
// fails, or the step bound is reached); x is then the last iterate in the
// bracket.
bool newtonsearch(double beta, double alphap, double r, double b, double a,
                  int maxsteps, double& x, int& steps) {
  const double b0 = b, a0 = a;
  const double t = std::min(1.0, beta);
  const double w = r < 1.0 ? 0.1 * r : 0.1;
  int f = 0;  // 0: coming down from a; 1: coming up from b
  x = a - (a - b) * w;
  double xn;

  // Tangent form: convex near a, concave near b.
  for (;;) {
    if (++steps > maxsteps) return false;
    const Fvals v = tangentform(x, beta, alphap, r);
    xn = x - v.f / v.f1;
    if ((v.f < 0 && f == 0) || (v.f > 0 && f == 1)) break;  // passed the root
    if (std::abs(xn - x) < kEps && std::abs(v.f) < t) {
      if (!signchange(xn, beta, alphap, r, b0, a0)) return false;
      x = xn;
      return true;
    }
    if (f == 0) {
      if (v.f2 > 0 && xn > b) {
        x = xn;
      } else {
        f = 1;
        x = b + (a - b) * w;
      }
    } else {
      if (!(v.f2 < 0 && xn < a)) return false;
      x = xn;
    }
  }

  // Cotangent form in the bracket narrowed to the iterate that passed the
  // root; an iterate that leaves it (on either side) restarts once from the
  // other end.
  if (f == 0) b = x;
  else a = x;
  f = 1 - f;
  bool second = false;
  for (;;) {
    if (++steps > maxsteps) return false;
    const Fvals v = cotangentform(x, beta, r);
    xn = x - v.f / v.f1;
    if (!(xn >= b && xn <= a)) {
      if (second) return false;
      second = true;
      f = 1 - f;
      x = f == 0 ? a : b;
      continue;
    }
    if (std::abs(xn - x) < kEps && std::abs(v.f) < t) {
      if (!signchange(xn, beta, alphap, r, b0, a0)) return false;
      x = xn;
      return true;
    }
    x = xn;
  }
}

// Newton on F kept inside the sign bracket of F, halving it whenever a step
// would leave it or a converged step fails the sign check. F rises from
// -inf to +inf between the two poles, so this cannot miss the root (some
// 30 steps at most over the whole input range).
// tol: 1.0E-12 in the scaled variable, so that a root near 0 (small r)
// keeps its relative accuracy.
bool bracketsearch(double beta, double alphap, double r, double b, double a,
                   double tol, int maxsteps, double& x, int& steps) {
  x = 0.5 * (a + b);
  for (;;) {
    if (++steps > maxsteps) return false;
    const Fvals v = tangentform(x, beta, alphap, r);
    if (v.f < 0) b = x;
    else if (v.f > 0) a = x;
    if (a - b < tol || v.f == 0) {  // the sign bracket holds the root
      if (v.f != 0) x = 0.5 * (a + b);
      return true;
    }
    double xn = x - v.f / v.f1;
    if (!(xn > b && xn < a)) xn = 0.5 * (a + b);
    if (std::abs(xn - x) < tol) {
      if (signchange(xn, beta, alphap, r, b, a)) {
        x = xn;
        return true;
      }
      xn = 0.5 * (a + b);
    }
    x = xn;
  }
}

}  // namespace

// Root n of F inside (pole n, pole n + 1).
//
// Special cases first: poles closer than 1.0E-13 of their size (scaled)
// coincide and the root is the pole; a bracket narrower than 1.0E-10 gives
// its middle. (A threshold of r*1.0E-13 would call every bracket a pair of
// coinciding poles once r exceeds about 3.0E+13.)
// Both come back negated (only x^2 and tan^2 x enter the series), and both
// lie next to a pole of tan x, where the term has reached its limit
// 2/((a'/b^2 + 1) x^2), so the exact place does not matter.
//
// Then Newton on the tangent form from near the upper end (F convex there)
// or from near the lower end (F concave); once an iterate passes the root,
// Newton on the cotangent form in the narrowed bracket. Accepted when the
// step is below 1.0E-12 with |F| (|G|) below min(1, b) and F changes sign
// across the root. ACCURACY: about 1.0E-12 absolute in x.
//
// The cotangent form has poles of its own where tan(x/r) or tan x is 0.
// When b is large the root sits next to one of them and the iteration is
// thrown out of the bracket or cycles; that search then hands over to a
// bracketed Newton search on F. The failure line remains for a search that
// exhausts its step bound (kRootSteps for each stage, many times what a
// converging search takes).
RootSearch findroot(double beta, double alphap, const PoleWalk& w,
                    int maxsteps) {
  const double r = w.r;
  const double unscale = r < 1.0 ? r : 1.0;
  double a = w.hi, b = w.lo;
  RootSearch out;
  if (w.n == 0) return out;  // x = 0: not a root of the series
  if (std::abs(a - b) < a * 1.0e-13) {
    out.x = -a * unscale;
    return out;
  }
  if (std::abs(a - b) < 1.0e-10) {
    out.x = -(a + b) / 2 * unscale;
    return out;
  }
  a *= unscale;
  b *= unscale;
  double x;
  if (newtonsearch(beta, alphap, r, b, a, maxsteps, x, out.steps)) {
    out.x = x;
    return out;
  }
  out.fallback = true;
  int more = 0;
  const double last = x;
  if (bracketsearch(beta, alphap, r, b, a, kEps * unscale, maxsteps, x, more)) {
    out.steps += more;
    out.x = x;
    return out;
  }
  out.steps += more;
  out.failed = true;
  out.x = -last;
  return out;
}

void ROOTDFF(const double& beta, const double& alphap, const std::int32_t& n,
             double& x, Listing& l, PoleWalk* walk, int maxsteps) {
  const int m = std::abs(n);
  PoleWalk own;
  PoleWalk& w = walk ? *walk : own;
  if (!walk) w = startwalk(beta, alphap);
  walkto(w, m);
  const RootSearch s = findroot(beta, alphap, w, maxsteps);
  if (s.failed) korva::freeline(l, "Root search failed in routine ROOTDFF, N =", n);
  x = s.x;
}

// The series. Stopping rule: no later term can exceed
// 2 exp(-x^2 TAU) / ((a'/b^2 + 1) x^2) at the current root x (W <= that
// bound for any tan x, and x only grows); three bounds in a row below
// 1.0E-08 |SUM| end the sum. (A small term alone says nothing: roots near
// zeros of tan x carry tiny weights while large terms are still to come.)
SeriesResult domseries(double beta, double alpha, double tau, Listing& l) {
  const double ap = kAlphaFactor * alpha;
  const double c = ap / (beta * beta) + 1.0;
  std::array<double, kTermLimit - 1> roots{};
  int nroots = 0;
  PoleWalk walk = startwalk(beta, ap);
  SeriesResult out;
  double sum = ap / (ap + 1.0);
  int j = 0;
  for (int n = 1;; ++n) {
    if (n == kTermLimit) {
      out.cutoff = true;
      out.terms = n - 1;
      out.fm = sum;
      return out;
    }
    if (nroots < n) {
      double x;
      ROOTDFF(beta, ap, n, x, l, &walk);
      roots[nroots++] = x;
    }
    const double x = roots[n - 1];
    const double u = std::tan(x);
    const double den = ap + 1.0 + c * u * u;
    const double wgt = 2.0 * u * u / (den * x * x);
    const double lg = std::log(wgt) - x * x * tau;
    const double term = lg > -120.0 ? std::exp(lg) : 0.0;
    sum -= term;
    const double bound = 2.0 * std::exp(-x * x * tau) / (c * x * x);
    if (bound >= 1.0e-8 * std::abs(sum)) {
      j = 0;
    } else if (++j == 3) {
      out.fm = sum;
      out.terms = n;
      return out;
    }
  }
}

std::complex<double> fmtransform(std::complex<double> s, double beta,
                                 double alphap) {
  const std::complex<double> q = std::sqrt(s);
  const std::complex<double> tq = ctanh(q);
  const std::complex<double> tt = ctanh(q * (alphap / beta));
  return beta * tt * tq / (s * q * (tq + beta * tt));
}

double laplacefm(double beta, double alpha, double tau, int nodes) {
  const double ap = kAlphaFactor * alpha;
  return korva::talbot(
      [&](std::complex<double> s) { return fmtransform(s, beta, ap); }, tau,
      nodes);
}

void DOMDFF(const double& beta, const double& alpha, const double& tau,
            double& fm, Listing& l) {
  const SeriesResult s = domseries(beta, alpha, tau, l);
  if (s.cutoff) {
    // 999 terms do not settle the sum: the inversion gives the value, and
    // the note is written only when it is true.
    fm = laplacefm(beta, alpha, tau, kLaplaceNodes);
    korva::writecutoff(l, fm, false);
    return;
  }
  fm = s.fm;
  korva::writeresult(l, fm);
}

namespace {

// Deck lines 8-21 of MG29.
struct Inputs {
  double initial = 0;
  std::int32_t phase = 0;
  double volume = 0, area = 0, k = 0;
  double polymer_sat = 0, air_sat = 0, water_sat = 0, phase_sat = 0;
  double vapor = 0, melt = 0, kow = 0;
  std::int32_t solid_type = 0;
  double phase_diff = 0;
};

Inputs readinputs(korva::Deck& d) {
  Inputs in;
  in.initial = korva::readreal(d);
  in.phase = korva::readint(d);
  in.volume = korva::readreal(d);
  in.area = korva::readreal(d);
  in.k = korva::readreal(d);
  in.polymer_sat = korva::readreal(d);
  in.air_sat = korva::readreal(d);
  in.water_sat = korva::readreal(d);
  in.phase_sat = korva::readreal(d);
  in.vapor = korva::readreal(d);
  in.melt = korva::readreal(d);
  in.kow = korva::readreal(d);
  in.solid_type = korva::readint(d);
  in.phase_diff = korva::readreal(d);
  return in;
}

// MG29's labels of the partition-coefficient echo.
constexpr korva::PartitionWording kPartitionWording{
    .given = "USER-SPECIFIED PARTITION COEFFICIENT",
    .polymer_sat = "SATURATION CONC. OF MIGRANT IN POLYMER (G/CM3)",
    .polymer_fallback = "LET SATUR. CONC. IN POLYMER = INIT CONC.(G/CM3)",
    .air_sat = "SATURATION CONC. IN AIR     (G/CM3)",
    .water_sat = "SATURATION CONC. IN WATER   (G/CM3)",
    .kow = "MIGRANT OCTANOL-WATER PART. COEFF.",
    .solid_sat = "SATUR. CONC. IN EXTERNAL PHASE (G/CM3)",
};

void writeinputs(Listing& l, const korva::Common& c, const Inputs& in) {
  korva::writecommoninputs(
      l, c, {false, "USER-SPECIFIED DIFF. COEFF. IN POLYMER (CM2/S)"});
  if (in.phase_diff != 0)
    korva::valueline(l, "USER-SPECIFIED DIFF. COEFF. IN EXTERNAL PHASE (CM2/S)",
                     in.phase_diff);
  korva::writesides(l, c);
  korva::valueline(l, "VOLUME OF EXTERNAL PHASE (M3)", in.volume);
  korva::valueline(l, "SURFACE AREA OF POLYMER (CM2)", in.area);
  if (auto t = korva::phasetext(in.phase); !t.empty())
    korva::choiceline(l, "EXTERNAL PHASE IS", t);
  korva::writepartition(l, kPartitionWording,
      {.phase = in.phase, .given = in.k, .polymer_sat = in.polymer_sat,
       .fallback = in.initial, .air_sat = in.air_sat, .water_sat = in.water_sat,
       .vapor_pressure = in.vapor, .melt = in.melt, .kow = in.kow,
       .solid_sat = in.phase_sat});
}

[[noreturn]] void fail(const std::string& what) {
  throw RunError(korva::deckname() + " " + what);
}

// The deck value (as read) that made an estimated K not greater than 0.
std::string ksource(const korva::Common& c, const Inputs& in) {
  using korva::fmttrim;
  if (!(in.polymer_sat >= 0) || (in.polymer_sat == 0 && !(in.initial >= 0)))
    return in.polymer_sat != 0
               ? "line 13: the saturation concentration in the polymer " +
                     fmttrim(in.polymer_sat)
               : "line 8: the initial concentration " + fmttrim(in.initial);
  switch (in.phase) {
    case 2:
      if (in.water_sat != 0)
        return "line 15: the saturation concentration in water " +
               fmttrim(in.water_sat);
      return "lines 3, 18 and 19: the water saturation estimate from the "
             "molecular weight " + fmttrim(c.molecular_weight) +
             ", melting temperature " + fmttrim(in.melt) +
             " and octanol-water coefficient " + fmttrim(in.kow);
    case 3:
      return "line 16: the saturation concentration in the external phase " +
             fmttrim(in.phase_sat);
    default:
      if (in.air_sat != 0)
        return "line 14: the saturation concentration in air " +
               fmttrim(in.air_sat);
      if (!(in.vapor > 0))
        return "line 17: the vapor pressure " + fmttrim(in.vapor);
      return "line 3: the molecular weight " + fmttrim(c.molecular_weight);
  }
}

// ALPHA and BETA must be > 0: r = BETA/ALPHA' and the series need both.
void checkmodel(const korva::Common& c, const Inputs& in, double k_given,
                double k, double ds, double alpha, double beta) {
  const std::string why = ", so ALPHA and BETA are not greater than 0 and "
                          "r = BETA/ALPHA is undefined";
  if (!(in.area > 0))
    fail("line 11: the surface area " + korva::fmttrim(in.area) +
         " is not greater than 0, so ALPHA cannot be computed");
  if (k_given != 0 && !(k > 0))
    fail("line 12: the partition coefficient " + korva::fmttrim(k) +
         " is not greater than 0" + why);
  if (k_given == 0 && !(k > 0))
    fail(ksource(c, in) + " gives an estimated partition coefficient of " +
         korva::fmttrim(k) + why);
  if (in.phase_diff != 0 && !(ds > 0))
    fail("line 21: the diffusion coefficient in the external phase " +
         korva::fmttrim(ds) +
         " is not greater than 0, so BETA cannot be computed");
  if (!(in.volume > 0))
    fail("line 10: the volume of the external phase " +
         korva::fmttrim(in.volume) +
         " is not greater than 0, so ALPHA is not greater than 0 and "
         "r = BETA/ALPHA is undefined");
  if (!std::isfinite(alpha) || !(alpha > 0) || !std::isfinite(beta) ||
      !(beta > 0))
  {
    auto shown = [](double v) {
      return std::isfinite(v) ? korva::fmttrim(v) : std::string("overflow");
    };
    fail("lines 6 and 10-21: ALPHA " + shown(alpha) + " or BETA " +
         shown(beta) +
         " is out of range (not a finite number greater than 0), so "
         "r = BETA/ALPHA is undefined");
  }
}

}  // namespace

void run(korva::Deck& d, Listing& l) {
  korva::Common c = korva::readcommon(d);
  const Inputs in = readinputs(d);
  writeinputs(l, c, in);
  korva::writeoutputheader(l, 29);
  if (korva::inputcheckfails(l, c)) return;

  double dp = c.diffusivity;
  if (dp == 0) korva::DPCALC(dp, c.molecular_weight, c.polymer_type, l);
  const double p = in.vapor / 760;
  double k = in.k;
  if (k == 0) {
    // KCALC replaces these by its estimates; `in` keeps the deck's values,
    // so that a report names the line that really holds the cause.
    double water = in.water_sat, air = in.air_sat, polymer = in.polymer_sat;
    korva::KCALC(k, in.kow, in.melt, p, c.molecular_weight, in.phase_sat,
                 in.initial, water, air, polymer, in.phase, l,
                 korva::KcalcLines{19, 13, 8});
  }
  double ds = in.phase_diff;
  if (ds == 0) {
    korva::DPCALC(ds, c.molecular_weight, in.solid_type, l);
    if (auto t = korva::solidtext(in.solid_type); !t.empty())
      korva::choiceline(l, "EXTERNAL PHASE POLYMER CATEGORY  :", t);
  }

  const double tau = korva::computetau(c, dp);
  const double v = in.volume * 1000000;
  const double alpha = v * k / in.area / c.length();
  const double beta = std::sqrt(ds / dp) * k;
  checkmodel(c, in, in.k, k, ds, alpha, beta);
  korva::valueline(l, "TAU", tau);
  korva::valueline(l, "ALPHA", alpha);
  korva::valueline(l, "BETA", beta);
  double fm = 0;
  DOMDFF(beta, alpha, tau, fm, l);
}

}  // namespace mg29
