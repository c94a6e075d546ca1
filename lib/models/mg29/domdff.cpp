// The model routines of MG29: ROOTDFF (the roots of the two-layer
// eigenvalue equation), DOMDFF (the eigenfunction series for the fraction
// migrated) with the Laplace-inversion value for a cut-off series, and the
// Model that keeps the roots of one scenario between times.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/checks.h"

#include "numerics/constants.h"
#include "numerics/laplace.h"
#include "models/mg29/mg29.h"

namespace mg29 {

using korva::kPi;
using korva::kStopRatio;


namespace {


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

// Below this |x/r| the slow family's terms take their series in x/r: b
// tan(x/r) = a' x (1 + (x/r)^2/3) to the last bit, and an r beyond the range
// of numbers (x/r = 0) still gives the limit a' x (the equation of a
// well-mixed solid, tan x = -a' x) instead of tan x = 0.
constexpr double kSmallArgument = 1.0e-8;

// Tangent form F = tan x + b tan(x/r) with F' and F''.
inline Fvals tangentform(double x, double beta, double alphap, double r) {
  const double t1 = std::tan(x), c1 = 1.0 / std::cos(x);
  const double y = x / r;
  const double t2 = std::tan(y), c2 = 1.0 / std::cos(y);
  const double s1 = c1 * c1, s2 = c2 * c2;
  const double slow = std::abs(y) < kSmallArgument
                          ? alphap * x * (1.0 + y * y / 3.0)
                          : beta * t2;
  return {t1 + slow, s1 + alphap * s2,
          2.0 * s1 * t1 + (2.0 * alphap / r) * s2 * t2};
}

// Cotangent form G = cot x + cot(x/r)/b with G'.
Fvals cotangentform(double x, double beta, double alphap, double r) {
  const double k1 = 1.0 / std::tan(x), q1 = 1.0 / std::sin(x);
  const double y = x / r;
  if (std::abs(y) < kSmallArgument) {
    const double yy = y * y / 3.0;
    return {k1 + 1.0 / (alphap * x * (1.0 + yy)),
            -q1 * q1 - 1.0 / (alphap * x * x * (1.0 - yy)), 0.0};
  }
  const double k2 = 1.0 / std::tan(y), q2 = 1.0 / std::sin(y);
  return {k1 + k2 / beta, -q1 * q1 - q2 * q2 / (beta * r), 0.0};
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

// Pole k (from 0) of each family, as nextpole forms it.
double shortpole(long k) { return (k + 0.5) * kPi; }
double longpole(long j, double rho) { return (j + 0.5) * kPi * rho; }

// How many of the first count poles of the merged sequence are short ones.
// The walk takes the short pole on a tie, so the first count poles are the
// count smallest with ties going to the short family: m short ones where
// short pole m-1 comes no later than long pole count-m, and m is the
// largest such (the test only fails from some m on).
long shortsamong(long count, double rho) {
  long lo = 0, hi = count;
  while (lo < hi) {
    const long mid = (lo + hi + 1) / 2;
    if (shortpole(mid - 1) <= longpole(count - mid, rho)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Pole number count of the merged sequence (the last of the first count).
double mergedpole(long count, long shorts, double rho) {
  double p = 0.0;
  if (shorts > 0) p = shortpole(shorts - 1);
  if (count > shorts) p = std::max(p, longpole(count - shorts - 1, rho));
  return p;
}

}  // namespace

PoleWalk walkat(double beta, double alphap, int n) {
  PoleWalk w = startwalk(beta, alphap);
  if (n <= 0) return w;
  const long count = n + 1L;  // poles 1 .. n+1 passed
  w.nshort = shortsamong(count, w.rho);
  w.nlong = count - w.nshort;
  w.hi = mergedpole(count, w.nshort, w.rho);
  w.lo = mergedpole(count - 1, shortsamong(count - 1, w.rho), w.rho);
  w.n = n;
  return w;
}

namespace {

constexpr double kEps = 1.0e-12;

// The final check of a root: x lies in the bracket and F changes sign
// across it (+-2 eps, but never across a pole: with a small b the root can
// lie closer to a pole than that).
bool signchange(double x, double beta, double alphap, double r, double b0,
                double a0, double eps) {
  if (!(x > b0 && x < a0)) return false;
  const double d = std::min({2 * eps, (x - b0) / 2, (a0 - x) / 2});
  const double fu = tangentform(x + d, beta, alphap, r).f;
  const double fl = tangentform(x - d, beta, alphap, r).f;
  return (fu >= 0 && fl <= 0) || (fu <= 0 && fl >= 0);
}

// ROOTDFF's Newton search within the bracket (b, a) in x, to steps below
// eps. Returns false when it fails (an iterate leaves the bracket a second
// time, the check fails, or the step bound is reached); x is then the last
// iterate in the bracket.
bool newtonsearch(double beta, double alphap, double r, double b, double a,
                  double eps, int maxsteps, double& x, int& steps) {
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
    if (std::abs(xn - x) < eps && std::abs(v.f) < t) {
      if (!signchange(xn, beta, alphap, r, b0, a0, eps)) return false;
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
    const Fvals v = cotangentform(x, beta, alphap, r);
    xn = x - v.f / v.f1;
    if (!(xn >= b && xn <= a)) {
      if (second) return false;
      second = true;
      f = 1 - f;
      x = f == 0 ? a : b;
      continue;
    }
    if (std::abs(xn - x) < eps && std::abs(v.f) < t) {
      if (!signchange(xn, beta, alphap, r, b0, a0, eps)) return false;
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
      if (signchange(xn, beta, alphap, r, b, a, tol)) {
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
// step is below 1.0E-12 (in the scaled variable) with |F| (|G|) below
// min(1, b) and F changes sign across the root. ACCURACY: about 1.0E-12
// absolute in the scaled variable.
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
  // Steps below 1.0E-12 in the scaled variable: with a small r the roots
  // crowd next to 0, and an absolute 1.0E-12 in x left the first of them
  // (spaced pi r) with no correct digit (FM -1.54E-03 at BETA 1E-12,
  // ALPHA 1, TAU 1E+18).
  const double eps = kEps * unscale;
  if (newtonsearch(beta, alphap, r, b, a, eps, maxsteps, x, out.steps)) {
    out.x = x;
    return out;
  }
  out.fallback = true;
  int more = 0;
  const double last = x;
  if (bracketsearch(beta, alphap, r, b, a, eps, maxsteps, x, more)) {
    out.steps += more;
    out.x = x;
    return out;
  }
  out.steps += more;
  out.failed = true;
  out.x = -last;
  return out;
}

bool ROOTDFF(const double& beta, const double& alphap, const std::int32_t& n,
             double& x, PoleWalk* walk, int maxsteps) {
  const int m = std::abs(n);
  PoleWalk own;
  PoleWalk& w = walk ? *walk : own;
  if (!walk) w = startwalk(beta, alphap);
  walkto(w, m);
  const RootSearch s = findroot(beta, alphap, w, maxsteps);
  x = s.x;
  return s.failed;
}

namespace {

// A term of the series at root x: 2 u^2 exp(-x^2 TAU) / (DEN x^2), u = tan x,
// as exp(ln W - x^2 TAU), 0 once that exponent is 120 or more below the
// logarithm of the equilibrium a'/(a'+1) (floor). Split into
// what depends on x alone (kept per root by the Model) and the part with
// TAU, so that the kept root gives the term bit for bit as found afresh.
// x^2; ln W, W = 2 u^2 / (DEN x^2); (a'/b^2 + 1) x^2, the bound's
// denominator; 2 / (cxx W), the bound over the term.
using RootTerms = Model::Root::Terms;

// u = tan x at a root, where it equals -b tan(x/r): whichever of the two
// x's rounding moves less (by 2 dx/|sin 2x| against 2 dx/(r |sin(2x/r)|),
// relative). With a tiny a' the roots lie next to zeros of tan x (u near
// -a' x), where tan x keeps no correct digit: the weights came out 1E-25
// instead of 1E-76 and FM far below 0 (-8.30E-31 at ALPHA 1E-38, TAU 1).
// With a huge a' they lie next to its poles, closer than x can tell (u
// near -a' x again, tan x at most 1E+16): FM came out 1.140E-01 for
// 1.128E-01 at BETA 1E+24, ALPHA 1E+22, TAU 1E-02.
double tanat(double x, double beta, double ap, double r) {
  const double t = std::tan(x);
  // Far from a zero and a pole of tan x its rounding costs it nothing.
  if (std::abs(t) >= 1.0e-2 && std::abs(t) <= 1.0e2) return t;
  const double y = x / r;
  if (std::abs(y) < kSmallArgument) return -ap * x * (1.0 + y * y / 3.0);
  if (std::abs(std::sin(2.0 * x)) >= r * std::abs(std::sin(2.0 * y)))
    return t;
  return -beta * std::tan(y);
}

// (a'/b^2 + 1) v^2 for v = u or x; where a'/b^2 overflows (a tiny b) the
// product may not, and is formed as a' (v/b)^2 + v^2.
double cvv(double v, double beta, double ap) {
  const double c = ap / (beta * beta) + 1.0;
  if (std::isfinite(c)) return c * v * v;
  const double vb = v / beta;
  return ap * vb * vb + v * v;
}

RootTerms rootterms(double x, double beta, double ap) {
  const double u = tanat(x, beta, ap, beta / ap);
  const double den = ap + 1.0 + cvv(u, beta, ap);
  const double xx = x * x;
  // Below the normal numbers x^2 and u^2 keep too few bits for their ratio.
  double wgt = 2.0 * u * u / (den * xx);
  if (!(xx >= std::numeric_limits<double>::min())) {
    const double ux = u / x;
    wgt = 2.0 * ux * ux / den;
  }
  // A u^2 beyond the range of numbers (a huge a' puts u near -a' x) made W
  // NaN and the terms vanish (FM 1.00E+00 for 6.13E-01 at BETA 1.7E+308,
  // ALPHA 1E+300, TAU 0.3): W = 2 / (((a'+1)/u^2 + c) x^2).
  if (!std::isfinite(den))
    wgt = 2.0 / (((ap + 1.0) / u / u + (ap / (beta * beta) + 1.0)) * xx);
  const double cxx = cvv(x, beta, ap);
  return {xx, std::log(wgt), cxx, 2.0 / (cxx * wgt)};
}

double termat(const RootTerms& t, double tau, double floor) {
  const double lg = t.lw - t.xx * tau;
  return lg > floor ? std::exp(lg) : 0.0;
}

// The terms too small to count: e^-120 of the equilibrium, which FM
// approaches, rather than e^-120 itself. Below an equilibrium of about
// 1E-45 every term fell under e^-120 and FM came out the equilibrium
// (1.00E-290 for 9.31E-291 at BETA and ALPHA 1E-290, TAU 1).
double termfloor(double ap) { return std::log(ap / (ap + 1.0)) - 120.0; }

// No later term can exceed 2 exp(-x^2 TAU) / ((a'/b^2 + 1) x^2).
double boundat(const RootTerms& t, double tau) {
  return 2.0 * std::exp(-t.xx * tau) / t.cxx;
}

// The stopping rule, one term at a time: three bounds in a row below
// 1.0E-08 |SUM| end the sum.
struct Stopping {
  int small = 0;  // consecutive small bounds
  bool met(double bound, double sum) { return next(bound < level(sum)); }
  static double level(double sum) { return kStopRatio * std::abs(sum); }
  bool next(bool below) {
    if (!below) {
      small = 0;
      return false;
    }
    return ++small == 3;
  }
};

// Whether boundat(t, tau) is below level, mostly without its exp: the
// term exp(ln W - x^2 TAU) times 2/(cxx W) is the bound but for rounding,
// at most (3 x^2 TAU + 2 |ln W| + 8) units of 2^-53 of it (the exps'
// arguments, the exps, the logarithm, two divisions); where the product is
// not that clearly on one side, or the term is 0, the bound itself
// decides. The same decision as boundat, bit for bit, at one exp a term.
bool boundbelow(const RootTerms& t, double tau, double term, double level) {
  const double approx = term * t.kb;
  if (term > 0 && std::isfinite(approx)) {
    const double margin =
        (3.0 * t.xx * tau + 2.0 * std::abs(t.lw) + 16.0) * 0x1.0p-52;
    if (approx > level * (1.0 + margin)) return false;
    if (approx < level * (1.0 - margin)) return true;
  }
  return boundat(t, tau) < level;
}

// A value for a message; unlike the listing formatter it takes NaN too.
std::string show(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2E", v);
  return buf;
}

}  // namespace

// The series. Stopping rule: no later term can exceed
// 2 exp(-x^2 TAU) / ((a'/b^2 + 1) x^2) at the current root x (W <= that
// bound for any tan x, and x only grows); three bounds in a row below
// 1.0E-08 |SUM| end the sum. (A small term alone says nothing: roots near
// zeros of tan x carry tiny weights while large terms are still to come.)
korva::SeriesOutcome domseries(double beta, double alpha, double tau) {
  const double ap = kAlphaFactor * alpha;
  PoleWalk walk = startwalk(beta, ap);
  korva::SeriesOutcome out;
  double sum = ap / (ap + 1.0);
  const double floor = termfloor(ap);
  Stopping rule;
  for (int n = 1; n < kTermLimit; ++n) {
    double x;
    if (ROOTDFF(beta, ap, n, x, &walk)) out.failed.push_back(n);
    const RootTerms t = rootterms(x, beta, ap);
    sum -= termat(t, tau, floor);
    if (rule.met(boundat(t, tau), sum)) {
      out.fm = sum;
      out.terms = n;
      return out;
    }
  }
  out.cutoff = true;
  out.terms = kTermLimit - 1;
  out.fm = sum;
  return out;
}

namespace {

// The inversion of s^(-3/2) h(sqrt s) with the power taken out of the
// transform (korva::talbotsqrt): formed directly, s q overflowed below TAU
// 1E-200 (FM came out 0 at TAU 1E-300).
using korva::ctanh;
using korva::talbotsqrt;

// tanh(z)/z, 1 at 0.
std::complex<double> tanhc(std::complex<double> z) {
  return std::abs(z) < kSmallArgument ? std::complex<double>(1.0) : ctanh(z) / z;
}

}  // namespace

// FM's transform is s^(-3/2) H(q), q = sqrt s, H = g tanh q / (tanh q + g)
// with g = b tanh(q/r). Where |q/r| < 1, g is a' q tanh(q/r)/(q/r), so
// that an r beyond the range of numbers still gives its limit a' q; H is
// divided through by the larger of 1 and g, so that no product underflows
// and no quotient overflows.
std::complex<double> fmweight(std::complex<double> q, double beta,
                              double alphap) {
  const std::complex<double> z = q * (alphap / beta);
  const std::complex<double> g =
      std::abs(z) < 1.0 ? alphap * q * tanhc(z) : beta * ctanh(z);
  const std::complex<double> t = ctanh(q);
  return std::abs(g) < 1.0 ? g / (1.0 + g / t) : 1.0 / (1.0 / g + 1.0 / t);
}

namespace {

// tanh(z)/z and its defect 1 - tanh(z)/z, each to its own last digits.
// Formed as a difference the defect keeps none for a small z: below |z| 0.2
// the Taylor series (terms falling by 0.016 each) gives it, and above the
// difference loses at most two digits.
struct TanhRatio {
  std::complex<double> ratio, defect;
};

TanhRatio tanhratio(std::complex<double> z) {
  // z beyond the range of numbers (q a'/b with a'/b beyond it): tanh z is
  // +-1, so the ratio is 0.
  if (!std::isfinite(std::abs(z))) return {0.0, 1.0};
  if (std::abs(z) >= 0.2) {
    const std::complex<double> t = ctanh(z) / z;
    return {t, 1.0 - t};
  }
  const std::complex<double> defect = korva::tanhdefect(z);
  return {1.0 - defect, defect};
}

}  // namespace

// What is left to migrate, the equilibrium less FM, has the transform
// s^(-3/2) (feq q - H(q)), feq = a'/(a'+1). With tq = tanh(q)/q,
// dq = 1 - tq, dz the same of z = q a'/b and G = g/q = a' tanh(z)/z, that
// is exactly q feq (dz tq + dq G) / (tq + G): terms that are all positive
// on the real axis, so no digits cancel, where the difference as written
// cancels all of them near equilibrium.
std::complex<double> leftweight(std::complex<double> q, double beta,
                                double alphap) {
  const double feq = alphap / (alphap + 1.0);
  const std::complex<double> z = q * (alphap / beta);
  const TanhRatio tq = tanhratio(q), tz = tanhratio(z);
  // G as b tanh(z)/q where z is large: a' tanh(z)/z lost it to 0 once
  // a'/b passed the range of numbers (FM -1.9E-13 at BETA 2.94E-154,
  // ALPHA 7.65E+212, TAU 1.94E+307).
  const std::complex<double> g =
      std::abs(z) < 1.0 ? alphap * tz.ratio : beta * ctanh(z) / q;
  if (std::abs(g) < 1.0)
    return q * feq * (tz.defect * tq.ratio + tq.defect * g) / (tq.ratio + g);
  return q * feq * (tz.defect * tq.ratio / g + tq.defect) /
         (tq.ratio / g + 1.0);
}

// That noise, relative to the equilibrium, with a margin of 10.
constexpr double kLeftNoise = 1.0e-11;

double laplaceleft(double beta, double alpha, double tau, int nodes) {
  const double ap = kAlphaFactor * alpha;
  return talbotsqrt(
      [&](std::complex<double> q) { return leftweight(q, beta, ap); }, tau,
      nodes);
}

// Near the equilibrium the inversion's error, about 1.0E-12 of the
// equilibrium, would put FM above it (1.0000000000002 at BETA 18.79, ALPHA
// 5E+21, TAU 1E+30); there what is left, inverted on its own scale, gives FM.
// What is left long past its last e-fold inverts to noise of either sign
// on the equilibrium's scale (the inversion's error, up to about 1.0E-12
// of it): that is nothing left within the inversion's accuracy, and FM is
// the equilibrium.
double laplacefm(double beta, double alpha, double tau, int nodes) {
  const double ap = kAlphaFactor * alpha;
  const double fm = talbotsqrt(
      [&](std::complex<double> q) { return fmweight(q, beta, ap); }, tau,
      nodes);
  const double feq = ap / (ap + 1.0);
  if (!(fm > 0.5 * feq)) return fm;
  const double left = laplaceleft(beta, alpha, tau, nodes);
  if (left < 0 && left > -kLeftNoise * feq) return feq;
  return feq - left;
}

namespace {

// tanh(z)/z and its defect 1 - tanh(z)/z in extended precision (or in
// double for the nodes of small weight), as tanhratio; below |z| 0.2 the
// defect from qminustanh's series.
template <class T>
struct TanhRatioX {
  std::complex<T> ratio, defect;
};

template <class T>
TanhRatioX<T> tanhratiox(std::complex<T> z) {
  if (korva::normx(z) < T(1.0e-12)) return {T(1) - z * z / T(3), z * z / T(3)};
  const std::complex<T> t = korva::ctanhx(z), iz = korva::invx(z);
  return {t * iz, korva::qminustanh(z, t) * iz};
}

}  // namespace

double exactfm(double beta, double alpha, double tau) {
  if (beta == 0) return 0;  // nothing crosses into the solid
  const long double b = beta, ap = kAlphaFactor * static_cast<long double>(alpha);
  const long double feq = ap / (ap + 1);
  // fmweight and leftweight in extended precision (a'/b, beyond the range
  // of doubles for some values the model takes, is within that of
  // extended numbers): with tq = tanh(q)/q, dq = 1 - tq and the same of
  // z = q a'/b, G = a' tanh(z)/z (b tanh(z)/q where z is large),
  //   h = q G tq / (tq + G),  what is left = q feq (dz tq + dq G) / (tq + G),
  // each divided through by the larger of 1 and G.
  const long double c = ap / b;
  const double fm = korva::talbotexactfm(
      [b, ap, c, feq](auto q) {
        using R = typename decltype(q)::value_type;
        const auto z = q * R(c);
        const auto tq = tanhratiox(q), tz = tanhratiox(z);
        const auto g = korva::normx(z) < R(1)
                           ? R(ap) * tz.ratio
                           : R(b) * korva::ctanhx(z) * korva::invx(q);
        const R e = R(feq);
        if (korva::normx(g) < R(1)) {
          const auto id = korva::invx(tq.ratio + g);
          return std::pair(q * g * tq.ratio * id,
                           q * e * (tz.defect * tq.ratio + tq.defect * g) * id);
        }
        const auto ig = korva::invx(g);
        const auto id = korva::invx(tq.ratio * ig + R(1));
        return std::pair(q * tq.ratio * id,
                         q * e * (tz.defect * tq.ratio * ig + tq.defect) * id);
      },
      tau, static_cast<double>(feq),
      !korva::moderate({beta, alpha, static_cast<double>(c)}));
  // Never above the equilibrium as the rest of the model forms it (the
  // extended one can round a unit above that).
  const double apd = kAlphaFactor * alpha;
  return std::clamp(fm, 0.0, apd / (apd + 1.0));
}

void checkdomain(double beta, double alpha, double tau) {
  const auto positive = [](double v) { return v > 0 && std::isfinite(v); };
  if (!positive(beta) || !positive(alpha) || !positive(tau))
    korva::fail(korva::modelfields(mg29::kDescription),
                "BETA " +
                    show(beta) + ", ALPHA " + show(alpha) +
                    " and TAU " + show(tau) +
                    " are outside the model (each a number greater than 0)");
}

namespace {

// Root n lies below the short pole (n + 1/2) pi of the scaled variable (the
// merged poles are at least as dense), so x_999 < 1000 pi min(1, r). Where
// that keeps x^2 TAU at or below 1.0E-06, every one of the 999 terms keeps
// its weight (exp(-x^2 TAU) >= 1 - 1.0E-06), and each bound
// 2 exp(-x^2 TAU)/(c x^2), c x^2 = (x/r)^2/a' + x^2 <= (1000 pi)^2 (1/a' +
// 1), is above 1.0E-08 a'/(a'+1), the largest SUM can be: the rule never
// holds, and the series is cut off without a root being found. (With an r
// below the range of numbers none can be: ROOTDFF failed all 999 at BETA
// 1.0E-300, ALPHA 1.0E+300.)
bool cutoffwithoutroots(double beta, double ap, double tau) {
  const double x = 1000.0 * kPi * std::min(1.0, beta / ap);
  return x * x * tau <= 1.0e-6;
}

}  // namespace

namespace {

// DOMDFF's listed value (in fm), cut-off flag and failures.
korva::Fm listeddomdff(double beta, double alpha, double tau) {
  if (cutoffwithoutroots(beta, kAlphaFactor * alpha, tau))
    return {.fm = laplacefm(beta, alpha, tau, kLaplaceNodes), .cutoff = true,
            .terms = 0, .failed = {}};
  korva::SeriesOutcome s = domseries(beta, alpha, tau);
  // 999 terms do not settle the sum: the inversion gives the value (the
  // listing writes the note only when it is true).
  if (s.cutoff)
    return {.fm = laplacefm(beta, alpha, tau, kLaplaceNodes), .cutoff = true,
            .terms = 0, .failed = std::move(s.failed)};
  return {.fm = s.fm, .cutoff = false, .terms = s.terms,
          .failed = std::move(s.failed)};
}

}  // namespace

namespace {

// BETA 0 (a partition coefficient or a diffusion coefficient of 0 in the
// solid): nothing crosses into it, and FM is 0 at every TAU, the model's
// limit, as MG31 gives it. (ALPHA 0 leaves r = BETA/a' undefined and is
// refused; no deck gets here: prepare refuses BETA 0.)
bool noreceiver(double beta, double alpha, double tau) {
  return beta == 0 && alpha > 0 && std::isfinite(alpha) && tau > 0 &&
         std::isfinite(tau);
}

korva::Fm nothing() {
  return {.fm = 0, .printed = 0, .cutoff = false, .terms = 0, .failed = {}};
}

}  // namespace

korva::Fm DOMDFF(double beta, double alpha, double tau) {
  if (noreceiver(beta, alpha, tau)) return nothing();
  checkdomain(beta, alpha, tau);
  return korva::withexact(listeddomdff(beta, alpha, tau),
                          exactfm(beta, alpha, tau));
}

// --- Model: the roots of one scenario, kept between times ---

namespace {

// The stopping rule's bound 2 exp(-x^2 TAU) / ((a'/b^2 + 1) x^2) at any x
// (a pole, in the fast path's decisions), formed as boundat forms it.
double boundatx(double x, double beta, double ap, double tau) {
  return 2.0 * std::exp(-x * x * tau) / cvv(x, beta, ap);
}

// The three digits the listing shows ("%.2E" rounds as the listing does
// everywhere except exactly halfway, which lies between two ends that
// differ).
bool printsame(double lo, double hi) {
  char a[32], b[32];
  std::snprintf(a, sizeof a, "%.2E", lo);
  std::snprintf(b, sizeof b, "%.2E", hi);
  return std::string_view(a) == std::string_view(b);
}

}  // namespace

Model::Model(const korva::ModelValues& v)
    : beta(v.beta),
      alpha(v.alpha),
      ap(kAlphaFactor * v.alpha),
      walk(startwalk(beta, ap)) {
  floor = termfloor(ap);
  const double unscale = walk.r < 1.0 ? walk.r : 1.0;
  few = walkat(beta, ap, kFewTerms).lo * unscale;
  fewtau = fewtermsfrom();
  pole997 = walkat(beta, ap, kTermLimit - 3).lo * unscale;
  pole1000 = walkat(beta, ap, kTermLimit - 1).hi * unscale;
  period = kPi * unscale;
}

void Model::findroots(int n) {
  while (static_cast<int>(roots.size()) < n) {
    const std::int32_t k = static_cast<std::int32_t>(roots.size()) + 1;
    double x;
    const bool failed = ROOTDFF(beta, ap, k, x, &walk);
    roots.push_back({x, rootterms(x, beta, ap), failed});
  }
}

korva::Fm Model::series(double tau) {
  korva::Fm out;
  double sum = ap / (ap + 1.0);
  Stopping rule;
  for (int n = 1; n < kTermLimit; ++n) {
    findroots(n);
    const Root& r = roots[n - 1];
    if (r.failed) out.failed.push_back(n);
    const double term = termat(r.terms, tau, floor);
    sum -= term;
    if (rule.next(boundbelow(r.terms, tau, term, Stopping::level(sum)))) {
      out.fm = sum;
      out.terms = n;
      return out;
    }
  }
  out.fm = laplacefm(beta, alpha, tau, kLaplaceNodes);
  out.cutoff = true;
  return out;
}

// Root x_n lies between poles n and n + 1 of the merged sequence, so the
// bound B(x) = 2 exp(-x^2 TAU)/(c x^2), c = a'/b^2 + 1, at root kFewTerms
// is at most B at that root's lower pole P. FM is at most the equilibrium a'/(a'+1) and,
// early, at most about the short-time value k sqrt(TAU), k = 2 BETA/
// ((1 + BETA) sqrt(pi)). While B(P) is not below 1.0E-08 of the smaller,
// the series needs more than kFewTerms roots. B(P) falls with TAU and both
// values rise, so that holds below one TAU, the larger of
//   TAU1: B(P) = 1.0E-08 a'/(a'+1), ln B(P) = L - P^2 TAU, in closed form;
//   TAU2: L - P^2 TAU = ln(1.0E-08 k) + ln(TAU)/2, by Newton in ln TAU
//         (concave and falling: from the first step on the iterates come
//         down to the root from above).
// Only a choice of the cheaper way, made once per Model: either way the
// result is the series'.
double Model::fewtermsfrom() const {
  const double p2 = few * few;
  const double l = std::log(2.0 / cvv(few, beta, ap));
  const double tau1 = (l - std::log(kStopRatio * (ap / (ap + 1.0)))) / p2;
  const double a =
      l - std::log(kStopRatio * 2.0 * beta / ((1.0 + beta) * std::sqrt(kPi)));
  double u = std::log(std::max(tau1, 1.0e-300));
  for (int i = 0; i < 60; ++i) {
    const double h = a - p2 * std::exp(u) - 0.5 * u;
    const double step = h / (p2 * std::exp(u) + 0.5);
    u += step;
    if (!(std::abs(step) > 1.0e-9)) break;
  }
  const double tau2 = std::exp(u);
  const double t = std::max(tau1, tau2);
  return std::isnan(t) ? 0.0 : t;
}

bool Model::manyterms(double tau) const { return tau < fewtau; }

// The series' outcome decided from the inverted value FL without summing.
//
// Facts used (x_n root n, P_n pole n of the merged sequence in x, B(x) the
// bound, T_n <= B(x_n) the terms, S_n the running sum):
//   - P_n <= |x_n| <= P_n+1 for every root ROOTDFF gives, so |x_n| grows
//     with n and B(x_n) falls;
//   - all terms are >= 0: S_n falls to the series' limit FM from above;
//   - of three consecutive poles two are of one family, so
//     P_n+2 >= P_n + pi (in the scaled variable; PERIOD in x). Hence
//     sum_{k>=n} B(x_k) <= 2 sum_m B(X + m PERIOD) for X <= x_n, and
//     sum_m B(X + m h) <= B(X) (1 + min(1/(2 X TAU), X) / h).
//   - FL agrees with FM within kAgree relative (measured: 2.0E-11 worst
//     over the range) plus the sum's rounding, 1.0E-12 of a'/(a'+1).
// Converged: if B < 1.0E-08 FM at roots 997, 998 and 999, the rule meets
// three small bounds by term 999 at the latest (S_n >= FM). B(P_997) is
// at least each of them.
// Cut off: if the rule held at some n <= 999, then
//   B(x_n) < 1.0E-08 S_n <= 1.0E-08 (S_999 + (999 - n) B(x_n)),
// so B(x_999) <= B(x_n) < 1.0E-08 S_999 / (1 - 1.0E-05), with
// S_999 <= FM + sum_{k>=1000} B(x_k). So B(x_999) (1 - 1.0E-05) at or
// above 1.0E-08 (FM + that tail) means the rule never holds; B(P_1000)
// is at most B(x_999).
// Between the pole tests roots 997-999 decide; between those, the series.
std::optional<korva::Fm> Model::fast(double tau) {
  const double fl = laplacefm(beta, alpha, tau, kLaplaceNodes);
  if (!(fl > 0) || !std::isfinite(fl)) return std::nullopt;
  const double slack = kAgree * fl + 1.0e-12 * (ap / (ap + 1.0));
  const double lo = fl - slack, hi = fl + slack;
  if (!(lo > 0)) return std::nullopt;
  const double small = kStopRatio * lo;
  const double tail =
      2.0 * boundatx(pole1000, beta, ap, tau) *
      (1.0 + std::min(1.0 / (2.0 * pole1000 * tau), pole1000) / period);
  const double large = kStopRatio * (hi + tail) / (1.0 - 1.0e-5);

  // The series stops with its limit plus what it leaves out: after a
  // stopping bound B(x) < 1.0E-08 S that is at most
  // 2 B(x) (1 + min(1/(2 x TAU), x) / PERIOD), x <= P_1000.
  const auto converged = [&]() -> std::optional<korva::Fm> {
    const double spread =
        2.0 * (1.0 + std::min(1.0 / std::sqrt(2.0 * tau), pole1000) / period);
    const double left = kStopRatio * spread;
    if (!(left < 0.5)) return std::nullopt;
    if (!printsame(lo, hi / (1.0 - left))) return std::nullopt;
    return korva::Fm{.fm = fl, .cutoff = false, .terms = 0, .failed = {}};
  };
  const korva::Fm cutoff{.fm = fl, .cutoff = true, .terms = 0, .failed = {}};

  if (boundatx(pole997, beta, ap, tau) < small) return converged();
  if (boundatx(pole1000, beta, ap, tau) >= large) return cutoff;

  double bound[3];
  for (int i = 0; i < 3; ++i) {
    const RootSearch s =
        findroot(beta, ap, walkat(beta, ap, kTermLimit - 3 + i));
    if (s.failed) return std::nullopt;
    bound[i] = boundat(rootterms(s.x, beta, ap), tau);
  }
  if (bound[0] < small && bound[1] < small && bound[2] < small)
    return converged();
  if (bound[2] >= large) return cutoff;
  return std::nullopt;
}

double Model::exact(double tau) const {
  if (noreceiver(beta, alpha, tau)) return 0;
  checkdomain(beta, alpha, tau);
  return exactfm(beta, alpha, tau);
}

korva::Fm Model::at(double tau) {
  if (noreceiver(beta, alpha, tau)) return nothing();
  return korva::withexact(listed(tau), exactfm(beta, alpha, tau));
}

korva::Fm Model::listed(double tau) {
  checkdomain(beta, alpha, tau);
  if (cutoffwithoutroots(beta, ap, tau))
    return {.fm = laplacefm(beta, alpha, tau, kLaplaceNodes), .cutoff = true,
            .terms = 0, .failed = {}};
  if (manyterms(tau))
    if (std::optional<korva::Fm> fm = fast(tau)) return std::move(*fm);
  return series(tau);
}

}  // namespace mg29
