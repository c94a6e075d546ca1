// MG17: mass transfer with partitioning. The core: the estimates, the
// stagnant-water check, the model values TAU, ALPHA and GAMMA, the root
// search ROOTBFF and the eigenfunction series DOMBFF; and the listing.
#include "models/mg17/mg17.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "views/listing/echo.h"
#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "numerics/laplace.h"

namespace mg17 {

using korva::Field;
using korva::Listing;
using korva::Module;

namespace {

constexpr Module kModule = Module::MG17;

// The two forms of the eigenvalue equation with their derivatives, in
// ia = 1/ALPHA and ig = 1/GAMMA (c/GAMMA = 1/ALPHA), so that a tiny or a
// huge GAMMA leaves no part out of the range of numbers: in c and GAMMA,
// GAMMA x underflowed for GAMMA 1.0E-300 and c for GAMMA/ALPHA beyond it.
// f = 0: F0 = cot x + (c - x^2)/(GAMMA x)   (falls from +inf to -inf on
//        each interval ((n-1)pi, n pi));
// f = 1: F1 = tan x - GAMMA x/(x^2 - c)     (finite near multiples of pi).
struct Eval {
  double f, d1, d2;
};

Eval rootforms(int form, double x, double ia, double ig) {
  const double x2 = x * x;
  if (form == 0) {
    const double cot = 1 / std::tan(x);
    const double csc = 1 / std::sin(x);
    const double csc2 = csc * csc;
    return {cot + (ia - x2 * ig) / x, -(ig + ia / x2) - csc2,
            2 * ia / (x2 * x) + 2 * csc2 * cot};
  }
  const double tan = std::tan(x);
  const double sec = 1 / std::cos(x);
  const double sec2 = sec * sec;
  const double w = x2 * ig - ia;  // (x^2 - c)/GAMMA
  return {tan - x / w, (x2 * ig + ia) / (w * w) + sec2,
          -2 * x * (x2 * ig + 3 * ia) / (w * w * w) + 2 * sec2 * tan};
}

}  // namespace

RootResult rootsearch(double gamma, double alpha, std::int32_t n) {
  RootResult r;
  if (n <= 0) return r;
  const double eps1 = 1.0e-3;
  const double eps2 = 1.0e-12;
  const double pi = 2 * std::acos(0.0);
  const double ia = 1 / alpha, ig = 1 / gamma;
  const double s = std::sqrt(gamma / alpha);
  const double u = n * pi;
  double m = (n - 0.5) * pi;
  double h = pi / 2 - eps1;
  double sigma = s < u ? -1.0 : 1.0;
  double x = m + sigma * h;
  int form = 0;
  int k = 0;  // steps of this pass
  // The search as the model fixes it, with one guard: a bound on the steps
  // of all passes together, so that restarts that cycle end.
  while (r.steps < kStepLimit) {
    const Eval e = rootforms(form, x, ia, ig);
    const double next = x - e.f / e.d1;
    ++k;
    ++r.steps;
    if (sigma * e.f > 0 && k == 1) {
      // The first step of a pass found the wrong sign: the end of the
      // interval is closer than eps1 to the root; use the tangent form,
      // which is smooth there.
      m = sigma > 0 ? n * pi : (n - 1) * pi;
      h = eps1;
      form = 1;
      x = m - sigma * h;
      continue;
    }
    if (std::fabs(next - x) < eps2) {
      r.x = next;
      return r;
    }
    if (sigma * e.d2 <= 0 && std::fabs(next - m) <= pi / 2) {
      x = next;
      continue;
    }
    sigma = -sigma;
    x = form == 0 ? m + sigma * h : m - sigma * h;
    k = 0;
  }
  r.x = x;
  r.failed = true;
  return r;
}

RootResult rootbisect(double gamma, double alpha, std::int32_t n) {
  RootResult r;
  if (n <= 0) return r;
  const double pi = 2 * std::acos(0.0);
  const double ia = 1 / alpha, ig = 1 / gamma;
  double lo = (n - 1) * pi, hi = n * pi;
  // F0 falls monotonically from +inf to -inf: halve until the bracket
  // cannot shrink further. It always holds the root (to rounding, also when
  // the root lies within rounding of an end); only a value that is not a
  // number defeats it. Root 1 lies near sqrt(GAMMA + c) when that is small,
  // as far down as the range of numbers goes: from (0, pi) that takes up to
  // about 1100 halvings, so the bound is on what the bracket can do, not on
  // a count that a small root could outlast.
  bool settled = false;
  for (; r.steps < 2200; ++r.steps) {
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) {
      settled = true;
      break;
    }
    const double f = rootforms(0, mid, ia, ig).f;
    if (std::isnan(f)) break;
    (f > 0 ? lo : hi) = mid;
  }
  r.x = 0.5 * (lo + hi);
  r.failed = !settled || !std::isfinite(r.x);
  return r;
}

namespace {

// Root 1 below 1: the Newton search stops on a step below 1.0E-12, which
// for a root near 1.0E-09 leaves it 1.0E-07 off relative (GAMMA 4.2E-19,
// ALPHA 8.5E+18, TAU 4.5E+10 then gave FM -2.9E-07 for 1.9E-08). A few
// more steps of the cotangent form, while they stay in (0, pi), bring it
// to rounding.
RootResult polish(double gamma, double alpha, RootResult r) {
  const double pi = 2 * std::acos(0.0);
  const double ia = 1 / alpha, ig = 1 / gamma;
  for (int i = 0; i < 8; ++i) {
    const Eval e = rootforms(0, r.x, ia, ig);
    const double next = r.x - e.f / e.d1;
    if (!(next > 0 && next < pi)) break;
    ++r.steps;
    const bool done = std::fabs(next - r.x) <= 4 * 0x1p-52 * r.x;
    r.x = next;
    if (done) break;
  }
  r.failed = false;
  return r;
}

}  // namespace

RootResult ROOTBFF(double gamma, double alpha, std::int32_t n) {
  const RootResult r = rootsearch(gamma, alpha, n);
  // The root's own interval ((n-1)pi, n pi), closed and widened by a few
  // rounding units: a root within rounding of a pole of F0 equals the end.
  const double pi = 2 * std::acos(0.0);
  const double slack = 8 * 0x1p-52 * n * pi;
  bool inside = !r.failed && r.x >= (n - 1) * pi - slack &&
                r.x <= n * pi + slack;
  // The tangent form also vanishes at x = 0, which is no root: F0 has its
  // pole there. A search for root 1 that ends near 0 may have found it;
  // F0 falls on (0, pi), so the true root has F0 < 0 at twice its value.
  if (inside && n == 1 && r.x < pi / 2)
    inside = r.x > 0 && rootforms(0, 2 * r.x, 1 / alpha, 1 / gamma).f < 0;
  if (n <= 0) return r;
  if (inside && n == 1 && r.x < 1) return polish(gamma, alpha, r);
  if (inside) return {.x = r.x, .steps = r.steps, .failed = false};
  // The Newton search hit its guard, settled outside the root's own
  // interval (a wrong root), or on the tangent form's zero at 0. The guard
  // is reached for GAMMA below about 1.0E-06, where root 1 lies closer to 0
  // than the starting offset 1.0E-03 and the restarts cycle. The root then
  // comes from a bisection of its interval; only when that fails too is the
  // search reported failed.
  const RootResult b = rootbisect(gamma, alpha, n);
  if (!b.failed) return {.x = b.x, .steps = r.steps + b.steps, .failed = false};
  return {.x = r.x, .steps = r.steps + b.steps, .failed = true};
}

double tailbound(double gamma, double alpha, double tau, std::int32_t n) {
  // With the root equation, TERM(x) = 2 GAMMA^2 exp(-x^2 TAU) / DEN(x),
  // DEN = (x^2 - c)^2 + (GAMMA^2 + GAMMA) x^2 + GAMMA c. DEN is at least
  // (GAMMA^2 + GAMMA)(x^2 + W), W = c/(GAMMA + 1), and from x^2 = 2c on
  // also x^4/4, so TERM is below a falling g(x). Root k > n lies beyond
  // (k - 1)pi, so the terms after the n-th sum to at most
  // g(n pi) + (1/pi) * integral of g from n pi.
  const double pi = 2 * std::acos(0.0);
  const double c = gamma / alpha;
  const double kappa = 2 * gamma / (gamma + 1);
  const double w = c / (gamma + 1);
  const double rw = std::sqrt(w), rt = std::sqrt(tau);
  const double u = n * pi;
  auto erfcpart = [&](double a) {  // integral of exp(-x^2 TAU) from a, over sqrt(pi)
    return std::erfc(a * rt) / (2 * rt);
  };
  // integral from a of exp(-x^2 TAU)/(x^2 + W)
  auto flat = [&](double a) {
    return std::fmin(std::atan(rw / a) / rw,
                     std::sqrt(pi) * erfcpart(a) / (a * a + w));
  };
  // g(a), and the integral of g from a.
  auto g = [&](double a) {
    // 2 GAMMA^2 exp(-a^2 TAU) / ((GAMMA^2 + GAMMA)(a^2 + W) + a^4/4),
    // divided through by GAMMA^2, which a large GAMMA would take out of
    // range.
    const double h = (1 + 1 / gamma) * (a * a + w) +
                     (a * a >= 2 * c ? a * a / gamma * (a * a / gamma) / 4 : 0.0);
    return 2 * std::exp(-a * a * tau) / h;
  };
  auto integral = [&](double a) {
    const double v = std::fmax(a, std::sqrt(2 * c));
    const double near = a < v ? kappa * flat(a) : 0.0;
    const double far = std::fmin(
        kappa * flat(v),
        8 * gamma * gamma *
            std::fmin(1 / (3 * v * v * v),
                      std::sqrt(pi) * erfcpart(v) / (v * v * v * v)));
    return near + far;
  };
  const double bound = g(u) + integral(u) / pi;
  // Up to x^2 = c/2, (x^2 - c)^2 >= c^2/4 too, and TERM <= 8 ALPHA^2
  // exp(-x^2 TAU): far below g where ALPHA is small beside GAMMA (g is
  // then near 2 ALPHA, and the tail rule never held). The roots up to
  // s = sqrt(c/2) sum to at most that bound at u plus its integral to s
  // over pi; those beyond s, the first of them at or after s and each
  // further one more than pi on, to 2 g(s) + (1/pi) * integral of g from s.
  const double s = std::sqrt(c / 2);
  if (!(u < s)) return bound;
  const double a2 = 8 * alpha * alpha;
  const double low = a2 * std::exp(-u * u * tau) +
                     a2 * std::fmin(s - u, std::sqrt(pi) * erfcpart(u)) / pi;
  return std::fmin(bound, low + 2 * g(s) + integral(s) / pi);
}

bool tailwithin(double gamma, double alpha, double tau, std::int32_t n,
                double limit) {
  // tailbound's pieces with erfc(z) <= exp(-z^2)/(z sqrt(pi)) and
  // atan(y) <= y in place of erfc and atan: each at least as large, so the
  // sum is above tailbound (the factor covers rounding). Only where it is
  // not within the limit is tailbound itself needed.
  const double pi = 2 * std::acos(0.0);
  const double c = gamma / alpha;
  const double kappa = 2 * gamma / (gamma + 1);
  const double w = c / (gamma + 1);
  const double u = n * pi;
  const double v = std::fmax(u, std::sqrt(2 * c));
  // Each piece grows with these, so a floor keeps the bound above and
  // clear of underflow.
  const double eu = std::fmax(std::exp(-u * u * tau), 1e-290);
  const double ev = v == u ? eu : std::fmax(std::exp(-v * v * tau), 1e-290);
  // integral from a of exp(-x^2 TAU)/(x^2 + W), at most
  auto flat = [&](double a, double ea) {
    return std::fmin(1 / a, ea / (2 * a * tau * (a * a + w)));
  };
  const double near = u < v ? kappa * flat(u, eu) : 0.0;
  const double far = std::fmin(
      kappa * flat(v, ev),
      8 * gamma * gamma *
          std::fmin(1 / (3 * v * v * v), ev / (2 * v * v * v * v * v * tau)));
  const double h = (1 + 1 / gamma) * (u * u + w) +
                   (u * u >= 2 * c ? u * u / gamma * (u * u / gamma) / 4 : 0.0);
  const double above = 2 * eu / h + (near + far) / pi;
  // (v^5 overflows only for a tiny ALPHA.)
  if (v < 1e50 && above * (1 + 1e-10) <= limit) return true;
  return tailbound(gamma, alpha, tau, n) <= limit;
}

Term termof(double gamma, double alpha, std::int32_t n,
            const RootResult& root) {
  // TERM_n = G^2 E / (Q + 1/2 + R), P = GAMMA cos x - x sin x,
  // Q = ALPHA P^2/GAMMA^2, R = sin x cos x/(2x), G = sin x/x
  // (R = 1/2, G = 1 for the root 0), E = exp(-x^2 TAU). At a root, with
  // tan x = GAMMA x/(x^2 - c), that is 2 E / ((x^2/GAMMA - 1/ALPHA)^2 +
  // x^2 + x^2/GAMMA + 1/ALPHA), the form used: P as written cancels to
  // rounding noise where c is small beside x^2 (a tiny GAMMA puts the roots
  // within rounding of n pi, where sin x holds no digits), and GAMMA^2
  // leaves the range of numbers for a GAMMA beyond about 1.0E+154.
  if (n == 0)
    return {.x2 = 0, .g2 = 1, .den = 1 + alpha, .failed = root.failed};
  const double x = root.x, x2 = x * x;
  // (x^2 - c)/GAMMA is also x cot x at the root. Written as a difference it
  // cancels where x^2 is near c (small GAMMA and ALPHA, c of order 1, put
  // root 1 there: the difference of two numbers near 1/ALPHA was all
  // rounding); x cot x loses digits instead where x is near n pi. Each is
  // taken where its rounding, from that of x and of the operations, is the
  // smaller; x cot x only where x stands far enough from n pi (sin x above
  // 1.0E-09 x, a million roundings of x) for that rounding to be linear in
  // the rounding of x (within it of n pi cot x holds nothing).
  const double ratio = x2 / gamma, ia = 1 / alpha;
  const double cot = 1 / std::tan(x), sn = std::sin(x);
  const double bydifference = ratio + ia;
  const double byroot = x * (std::fabs(cot) + x / (sn * sn));
  const double wg = std::fabs(sn) > 1e-9 * x && byroot < bydifference
                        ? x * cot
                        : ratio - ia;
  return {.x2 = x2,
          .g2 = 2,
          .den = wg * wg + x2 + ratio + ia,
          .failed = root.failed};
}

const Term& RootTable::extend(std::int32_t n) {
  while (static_cast<std::int32_t>(terms.size()) <= n) {
    const auto k = static_cast<std::int32_t>(terms.size());
    const RootResult root = ROOTBFF(gamma, alpha, k);
    if (root.failed) failed.push_back(k);
    terms.push_back(termof(gamma, alpha, k, root));
  }
  return terms[n];
}

namespace {

// Term n at TAU, in the order of operations the series has always used.
double termat(const Term& t, double tau) {
  const double arg = -t.x2 * tau;
  const double e = arg > -120 ? std::exp(arg) : 0.0;
  return t.g2 * e / t.den;
}

}  // namespace

SeriesResult series(RootTable& roots, double tau, int limit) {
  const double gamma = roots.gamma, alpha = roots.alpha;
  // FM = 1 - sum TERM_n, and TERM_0 = 1/(1 + ALPHA): the sum starts after
  // it, at the final value ALPHA/(1 + ALPHA), without the cancellation of
  // 1 - 1/(1 + ALPHA) that loses a small ALPHA. The terms after it add up
  // to that value, so every running sum and its rounding stay within it.
  const double final = alpha / (1 + alpha);
  double sum = 1.0;
  int small = 0;  // terms below 1.0E-8 of the sum so far; never reset
  SeriesResult r;
  for (std::int32_t n = 0;; ++n) {
    if (n == limit) {
      r.cutoff = true;
      break;
    }
    const double term = termat(roots.term(n), tau);
    sum = n == 0 ? final : sum - term;
    r.terms = n + 1;
    if (std::fabs(term / sum) < kSmallTerm) ++small;
    // Three small terms end the series only when what follows is
    // negligible too: for ALPHA below about 1.0E-08 the terms stay near
    // 2 GAMMA^2/(c^2 + GAMMA c) over many roots, each small, together of
    // the size of the sum.
    if (small >= 3 &&
        tailwithin(gamma, alpha, tau, n, kTailTolerance * std::fabs(sum)))
      break;
  }
  r.fm = sum;
  r.small = small;
  r.rounding = r.terms * 0x1p-52 * final;
  for (std::int32_t n : roots.failed) {
    if (n >= r.terms) break;
    r.failed.push_back(n);
  }
  return r;
}

SeriesResult series(double gamma, double alpha, double tau) {
  RootTable roots{.gamma = gamma, .alpha = alpha, .terms = {}, .failed = {}};
  return series(roots, tau);
}

// Relative error of the Laplace value: below 1.5E-11 against a
// cancellation-free long series over the test ranges; room to spare.
constexpr double kLaplaceError = 1.0e-9;

double laplacefm(double gamma, double alpha, double tau) {
  // Inverted at time 1 in u = s TAU, the transform then being
  // fbar(u/TAU)/TAU, and divided through by GAMMA:
  //   TAU / (u^2 (1/GAMMA + coth(q)/q + TAU/(ALPHA u))), q = sqrt(u/TAU).
  // The same contour and nodes, but no part leaves the range of numbers
  // for any TAU or GAMMA that can be listed: written in s, GAMMA/s^2 fell
  // below it for a TAU of 1.0E-300 and GAMMA q coth q beyond it for a GAMMA
  // of 1.0E+306, and both gave 0.
  const double rt = std::sqrt(tau);
  auto fbar = [gamma, alpha, tau, rt](std::complex<double> u) {
    const std::complex<double> q = std::sqrt(u) / rt;
    const std::complex<double> coth = 1.0 / std::tanh(q);
    return tau / (u * u * (1 / gamma + coth / q + tau / (alpha * u)));
  };
  const double fm = korva::talbot(fbar, 1.0);
  // At the final value the inversion's error, on that value's scale, can
  // stand above it (1.0000000000003734E-50 at ALPHA 1E-50, GAMMA 4.62E-42,
  // TAU 7.2E-08, where the series is cut off): within that error FM is
  // the final value.
  const double final = alpha / (1 + alpha);
  return fm > final && fm <= final * (1 + kLaplaceError) ? final : fm;
}

double exactfm(double gamma, double alpha, double tau) {
  // h(q) = q / (q^2/GAMMA + q coth q + 1/ALPHA), FM's transform being
  // s^(-3/2) h(sqrt s), and what is left, first q - h =
  // first q (q^2/GAMMA + (q - tanh q)/tanh q) / (the same denominator): no
  // part leaves the range of extended numbers for any values the model
  // takes.
  const long double ig = 1.0L / gamma, ia = 1.0L / alpha;
  const double first = alpha / (1 + alpha);
  const long double f = first;
  const double fm = korva::talbotexactfm(
      [ig, ia, f](auto q) {
        using R = typename decltype(q)::value_type;
        const auto t = korva::ctanhx(q), it = korva::invx(t);
        const auto q2 = q * q * R(ig);
        const auto id = korva::invx(q2 + q * it + R(ia));
        return std::pair(q * id, R(f) * q * (q2 + korva::qminustanh(q, t) * it) * id);
      },
      tau, first, !korva::moderate({gamma, alpha}));
  return std::clamp(fm, 0.0, first);
}

namespace {

// The fraction migrated from the series over the table's roots (laplace:
// the Laplace value when already at hand, else NaN).
korva::Fm seriesfm(RootTable& roots, double tau, double laplace) {
  SeriesResult r = series(roots, tau);
  // Cut off: the partial sum can be far off for small TAU, so the value
  // comes from the transform. Converged: 1 - sum cancels; when the rounding
  // of the sum could reach the fourth digit of the result (a fraction below
  // about 1.0E-09), the transform gives the value instead.
  const bool summed = !r.cutoff && r.rounding <= 1.0e-4 * std::fabs(r.fm);
  if (!summed && std::isnan(laplace))
    laplace = laplacefm(roots.gamma, roots.alpha, tau);
  return {.fm = summed ? r.fm : laplace,
          .cutoff = r.cutoff,
          .terms = summed ? r.terms : 0,
          .failed = std::move(r.failed)};
}

// The bounds the fast path reasons with (and kLaplaceError above).
// How far a running sum as the series computes it can stand from FM plus
// the terms still to come: each subtraction rounds by at most 2^-53 of the
// sum, and the running sums add up to less than 1000 FM + 6 (every term
// after the first is below 2/x^2); the terms themselves round by a few
// units in the last place: together a few 1.0E-15.
constexpr double kSumError = 1.0e-14;
// For the rounding of the comparisons the series makes.
constexpr double kMargin = 1.0e-12;

// The last three terms the series may sum, found once per Model.
const Term* lastterms(Model& m) {
  constexpr std::int32_t first = kTermLimit - 3;
  if (m.last.empty()) {
    for (std::int32_t n = first; n < kTermLimit; ++n)
      m.last.push_back(static_cast<std::int32_t>(m.roots.terms.size()) > n
                           ? m.roots.terms[n]
                           : termof(m.roots.gamma, m.roots.alpha, n,
                                    ROOTBFF(m.roots.gamma, m.roots.alpha, n)));
  }
  for (const Term& t : m.last)
    if (t.failed) return nullptr;  // the series would list the failure
  return m.last.data();
}

}  // namespace

// The series stops at the first term n with at least three small terms so
// far and tailbound(n) <= kTailTolerance |S_n|, S_n the running sum. Here
// FM lies within kLaplaceError of fm; a running sum as computed lies
// within kSumError of FM plus the terms after n, which are at least 0 and
// at most tailbound(n); tailbound(n) does not grow with n; and the terms
// fall steadily (TERM = 2 GAMMA^2 exp(-x^2 TAU)/DEN with DEN = (x^2 - c)^2 +
// (GAMMA^2 + GAMMA) x^2 + GAMMA c at the roots, which grows from
// x^2 = c - (GAMMA^2 + GAMMA)/2 on). Each step tells the outcome only where
// it holds for every value within those bounds.
Outcome predict(Model& m, double tau, double fm) {
  const double gamma = m.roots.gamma, alpha = m.roots.alpha;
  constexpr std::int32_t last = kTermLimit - 1;
  constexpr double tol = kTailTolerance, up = 1 + kMargin, down = 1 - kMargin;
  const double lo = fm * (1 - kLaplaceError) - kSumError;  // FM - rounding
  const double hi = fm * (1 + kLaplaceError) + kSumError;  // FM + rounding
  const double tb = tailbound(gamma, alpha, tau, last);

  // The tail rule fails at every term up to the last: there S_n is at most
  // hi + tailbound(n), and tailbound(n) >= tb.
  if (tb * down * (1 - tol * up) > tol * up * hi) return Outcome::cutoff;
  if (!(lo > 0)) return Outcome::unsure;
  // The tail rule holds at the last term (S_n >= lo).
  const bool tailholds = tb <= tol * lo * down;

  // Each of the last three terms is below what all terms after n = 996
  // sum to at most, and that is below kSmallTerm of any running sum.
  if (tailholds &&
      tailbound(gamma, alpha, tau, last - 3) * up < kSmallTerm * lo * down)
    return Outcome::converges;

  const Term* t = lastterms(m);
  if (!t) return Outcome::unsure;
  const double t0 = termat(t[0], tau), t1 = termat(t[1], tau),
               t2 = termat(t[2], tau);
  // Small, not small, or either (-1), knowing the terms after it up to the
  // last and that the rest after the last is at most tb.
  auto small = [&](double term, double after) {
    if (term < kSmallTerm * (lo + after) * down) return 1;
    if (term >= kSmallTerm * (hi + after + tb) * up) return 0;
    return -1;
  };
  const int s0 = small(t0, t1 + t2), s1 = small(t1, t2), s2 = small(t2, 0);

  int count = 3;  // small terms up to the last (at least)
  if (s0 != 1 || s1 != 1 || s2 != 1) {
    // Fewer than three among the last three: how many came before? From
    // term `first` on the terms fall, so none from there to n = 997 is
    // small when term 997 is not small even against the largest sum any of
    // them can see (S_n <= hi + (999 - n) TERM_n + tb).
    if (s1 < 0 || s2 < 0) return Outcome::unsure;
    if (!(t0 * down * (1 - last * kSmallTerm * up) >=
          kSmallTerm * up * (hi + tb)))
      return Outcome::unsure;
    const double pi = 2 * std::acos(0.0);
    const double c = gamma / alpha;
    const double rising = c - (gamma * gamma + gamma) / 2;  // DEN's least x^2
    std::int32_t first = 1;
    if (rising > 0) {
      // Root n lies beyond (n - 1) pi.
      const double k = std::floor(std::sqrt(rising) / pi) + 2;
      if (!(k <= last - 2)) return Outcome::unsure;  // still rising there
      first = static_cast<std::int32_t>(k);
    }
    // Terms 0 .. first-1 as the series sums them.
    const SeriesResult head = series(m.roots, tau, first);
    if (!head.failed.empty()) return Outcome::unsure;
    if (!head.cutoff) return Outcome::converges;  // it stops among them
    count = head.small + s1 + s2;
  }
  if (count < 3) return Outcome::cutoff;
  return tailholds ? Outcome::converges : Outcome::unsure;
}

bool settled(double fm, double final) {
  // The series stops with a partial sum S whose tail is at most
  // kTailTolerance |S|, within kSumError of its rounding; FM is within
  // kLaplaceError of fm.
  constexpr double tol = kTailTolerance * (1 + kMargin);
  const double tail =
      tol * (fm * (1 + kLaplaceError) + kSumError) / (1 - tol);
  const double b = tail + kSumError + fm * kLaplaceError * (1 + kMargin);
  // Where even three terms' rounding bound exceeds 1.0E-04 of the largest
  // S, the series' own value is the Laplace value.
  if (3 * 0x1p-52 * final > 1.0e-4 * (fm + b) * (1 + kMargin)) return true;
  return fm - b > 0 && korva::fmtvalue(fm - b) == korva::fmtvalue(fm + b);
}

korva::Fm DOMBFF(double gamma, double alpha, double tau) {
  RootTable roots{.gamma = gamma, .alpha = alpha, .terms = {}, .failed = {}};
  return korva::withexact(seriesfm(roots, tau, korva::kNone),
                          exactfm(gamma, alpha, tau));
}

Model::Model(const korva::ModelValues& v)
    : roots{.gamma = v.gamma, .alpha = v.alpha, .terms = {}, .failed = {}} {}

korva::Fm Model::at(double tau) {
  return korva::withexact(listed(tau), exact(tau));
}

double Model::exact(double tau) {
  const double gamma = roots.gamma, alpha = roots.alpha;
  const double first = alpha / (1 + alpha);
  constexpr double kSeriesTau = 0.02, kCut = 45;
  if (!(tau >= kSeriesTau) || !(first > 0) || !std::isfinite(first))
    return exactfm(gamma, alpha, tau);
  const Term& t1 = roots.term(1);
  // Where the first term leaves more than nine tenths, the sum would cancel
  // more than a digit.
  if (t1.failed || termat(t1, tau) > 0.9 * first)
    return exactfm(gamma, alpha, tau);
  double left = 0;
  for (std::int32_t n = 1; n < kTermLimit; ++n) {
    const Term& t = roots.term(n);
    if (t.failed) return exactfm(gamma, alpha, tau);
    if (!(t.x2 * tau < kCut)) break;
    left += termat(t, tau);
  }
  return std::clamp(first - left, 0.0, first);
}

korva::Fm Model::listed(double tau) {
  double fm = korva::kNone;
  if (tau < kFastTau) {
    fm = laplacefm(roots.gamma, roots.alpha, tau);
    if (fm > 0 && std::isfinite(fm)) {
      const Outcome o = predict(*this, tau, fm);
      if (o == Outcome::cutoff)
        return {.fm = fm, .cutoff = true, .terms = 0, .failed = {}};
      // Within its error of the final value the Laplace value may stand
      // above it, or above the series' value at a longer TAU; the series,
      // which starts there and only subtracts, then gives the value.
      const double final = roots.alpha / (1 + roots.alpha);
      if (o == Outcome::converges && settled(fm, final) &&
          fm < final * (1 - kLaplaceError))
        return {.fm = fm, .cutoff = false, .terms = 0, .failed = {}};
    }
  }
  return seriesfm(roots, tau, fm);
}

namespace {

// A value as the listing shows it, without the leading blanks (and with
// its sign), for error messages.
std::string trimmed(double v) {
  if (!std::isfinite(v)) return "(not a finite number)";
  return korva::fmttrim(v);
}

// A value a report is about: the fields it comes from and how the report
// names it ("the surface area").
struct Named {
  std::vector<Field> fields;
  std::string what;
};

// The fields a value comes from: D (given, or estimated from the molecular
// weight and the category), K (given, or the fields its estimate used) and
// h (given, or its estimate's flow fields).
using korva::dfields;
using korva::kfields;

std::vector<Field> hfields(const korva::Inputs& in) {
  if (in.mass_transfer_coefficient != 0)
    return {Field::mass_transfer_coefficient};
  std::vector<Field> f;
  const auto first = static_cast<int>(Field::mass_transfer_coefficient);
  const auto last = static_cast<int>(Field::pipe_diameter);
  for (int i = first; i <= last; ++i) f.push_back(static_cast<Field>(i));
  return f;
}

// The lines of TAU, ALPHA and GAMMA together.
std::vector<Field> modelfields(const korva::Inputs& in) {
  std::vector<Field> f = {Field::time_hours, Field::thickness, Field::sides,
                          Field::phase_volume, Field::surface_area};
  for (const auto& part : {dfields(in), kfields(in), hfields(in)})
    f.insert(f.end(), part.begin(), part.end());
  return f;
}

// A model value must be a finite number greater than 0; name() names it
// and the fields (or the estimate) it comes from, `what` what it is needed
// for. (The text is made only on failure: a run that passes pays nothing
// for it.)
template <class Name>
void requirepositive(double v, Name&& name, const char* what) {
  if (!(v > 0) || !std::isfinite(v)) {
    Named n = name();
    korva::fail(std::move(n.fields),
                n.what + " " + trimmed(v) + " is not " +
                    (std::isfinite(v) ? "greater than 0" : "finite") + ", so " + what);
  }
}

// The model takes 1/ALPHA and 1/GAMMA: a value whose reciprocal is beyond
// the range of numbers (below about 5.6E-309) cannot be evaluated.
template <class Name>
void requireinverse(double v, Name&& name) {
  if (!std::isfinite(1 / v)) {
    Named n = name();
    korva::fail(std::move(n.fields), n.what + " " + trimmed(v) +
                                         " is too small for the model: its reciprocal "
                                         "is beyond the range of numbers");
  }
}


// What the model gave must be a number that can be listed: a fraction
// below the smallest number of full precision keeps too few digits (and
// one that rounds to 0 lies below every number), and one that is not a
// number has none. The report names every line TAU, ALPHA and GAMMA come
// from.
void checkfraction(const korva::Inputs& in, korva::Result& r) {
  if (!r.evaluated) return;
  const bool lost = r.error && r.error->cause == korva::Cause::notfinite;
  const bool tiny = !r.error && !(r.fm.printed >= kSmallestFm);
  if (!lost && !tiny) return;
  const std::string values = "TAU " + trimmed(r.tau) + ", ALPHA " +
                             trimmed(r.model.alpha) + " and GAMMA " +
                             trimmed(r.model.gamma);
  r.error = korva::Error{
      .cause = korva::Cause::input,
      .fields = modelfields(in),
      .what = values + (tiny ? " give a fraction migrated below the range of numbers "
                               "(about 2.2E-308)"
                             : " give a fraction migrated that is not a finite number"),
      .eachline = false};
}

}  // namespace

void prepare(const korva::Inputs& in, korva::Result& r) {
  if (korva::categorystops(in)) {
    r.stop = korva::Stop::category;
    return;
  }
  double d = in.diffusivity;
  if (d == 0)
    r.diffusivity_estimate = d =
        korva::DPCALC(in.molecular_weight, in.polymer_type);
  r.diffusivity = d;

  double k = in.partition_coefficient;
  if (k == 0) k = korva::KCALC(kModule, in, r);
  r.partition_coefficient = k;

  // A given coefficient needs no velocity: a velocity of 0 then passes the
  // stagnant check as 10 would.
  const double velocity =
      in.mass_transfer_coefficient != 0 && in.water_velocity == 0
          ? 10.0
          : in.water_velocity;
  if (in.phase == 2 && velocity < 10) {
    r.stop = korva::Stop::stagnant;
    return;
  }

  // (The estimate is a finite number greater than 0, or RKCALC reports it.)
  double h = in.mass_transfer_coefficient;
  if (h == 0) r.mass_transfer_estimate = h = korva::RKCALC(in, in.vapor_pressure / 760);
  r.mass_transfer_coefficient = h;

  // Every value the model divides by must be positive; say which one is not.
  r.tau = korva::computetau(in, d);
  const double len = in.length();
  requirepositive(
      in.surface_area,
      [] { return Named{{Field::surface_area}, "the surface area"}; },
      "ALPHA cannot be computed");
  requirepositive(
      in.phase_volume,
      [] { return Named{{Field::phase_volume}, "the volume of the external phase"}; },
      "ALPHA cannot be computed");
  requirepositive(
      k,
      [&in] {
        return in.partition_coefficient != 0
                   ? Named{{Field::partition_coefficient}, "the partition coefficient"}
                   : Named{korva::kestimatefields(), "the estimated partition coefficient"};
      },
      "ALPHA and GAMMA cannot be computed");
  requirepositive(
      h,
      [&in] {
        return Named{hfields(in), in.mass_transfer_coefficient != 0
                                      ? "the mass transfer coefficient"
                                      : "the estimated mass transfer coefficient"};
      },
      "GAMMA cannot be computed");
  const double v = in.phase_volume * 1000000;
  const double alpha = v * k / in.surface_area / len;
  const double gamma = h * k * len / d;
  // ALPHA = V K/(A l) and GAMMA = h K l/D: with every part positive, only a
  // result beyond the range of numbers fails here.
  auto aw = [&in] {
    std::vector<Field> f = kfields(in);
    f.insert(f.end(), {Field::phase_volume, Field::surface_area,
                       Field::thickness, Field::sides});
    return Named{f, "ALPHA"};
  };
  auto gw = [&in] {
    std::vector<Field> f = {Field::thickness, Field::sides};
    for (const auto& part : {kfields(in), dfields(in), hfields(in)})
      f.insert(f.end(), part.begin(), part.end());
    return Named{f, "GAMMA"};
  };
  requirepositive(alpha, aw, "the root equation of the model is undefined");
  requirepositive(gamma, gw, "the root equation of the model is undefined");
  requireinverse(alpha, aw);
  requireinverse(gamma, gw);
  r.model.alpha = alpha;
  r.model.gamma = gamma;
}

namespace {

// MG17's labels of the partition-coefficient echo.
constexpr korva::PartitionWording kPartitionWording{
    .given = "USER-SPECIFIED PARTITION COEFFICIENT",
    .polymer_sat = "SATURATION CONC. OF MIGRANT IN POLYMER (G/CM3)",
    .polymer_fallback = "LET SATUR. CONC. IN POLYMER = INIT CONC. (G/CM3)",
    .air_sat = "SATURATION CONC. IN AIR (G/CM3)",
    .water_sat = "SATURATION CONC. IN WATER (G/CM3)",
    .kow = "MIGRANT OCTANOL-WATER PART. COEF.",
    .solid_sat = "",  // no solid external phase
};

void writeinputs(Listing& l, const korva::Inputs& in) {
  korva::writecommoninputs(
      l, in, {true, "USER-SPECIFIED DIFFUSION COEFFICIENT(CM2/S)"});
  korva::writesides(l, in);
  korva::valueline(l, "VOLUME OF EXTERNAL PHASE (M3)", in.phase_volume);
  korva::valueline(l, "SURFACE AREA OF POLYMER (CM2)", in.surface_area);
  if (in.phase == 1) korva::choiceline(l, "EXTERNAL PHASE IS", "  AIR");
  if (in.phase == 2) korva::choiceline(l, "EXTERNAL PHASE IS", "  WATER");

  korva::writepartition(l, kPartitionWording, korva::partitionvalues(in));
  korva::writetransfer(l, korva::transfervalues(in));
}

}  // namespace

void writelisting(const korva::Inputs& in, const korva::Result& r,
                  Listing& l) {
  writeinputs(l, in);
  korva::writeoutputheader(l, kModule);
  if (r.stop == korva::Stop::category) return korva::writestop(l, r.stop, in);
  korva::writediffusivityestimate(l, r.diffusivity_estimate);
  korva::writepartitionestimate(l, r);
  // The stop shows the velocity as read: a given coefficient's 0 passes.
  if (r.stop == korva::Stop::stagnant) return korva::writestop(l, r.stop, in);
  if (r.mass_transfer_estimate)
    korva::valueline(l, "ESTD. MASS TRANSFER COEFFICIENT (CM/S)",
                     *r.mass_transfer_estimate);
  if (!r.evaluated) return;
  korva::valueline(l, "TAU", r.tau);
  korva::valueline(l, "ALPHA", r.model.alpha);
  korva::valueline(l, "GAMMA", r.model.gamma);
  korva::writefailures(l, r.fm, kRootFailure);
  if (!r.error) korva::writefraction(l, r.fm, true);
}

namespace {
constexpr std::array<Field, 4> kValueFields{Field::phase_volume, Field::surface_area,
                                            Field::partition_coefficient,
                                            Field::mass_transfer_coefficient};
}  // namespace

constinit const korva::ModelDescription kDescription{
    .module = kModule,
    .prepare = prepare,
    .make = korva::keep<Model>,
    .fraction = korva::fractionof<Model>,
    .exact = korva::exactof<Model>,
    .view = writelisting,
    .final = [](const korva::ModelValues& v) { return v.alpha / (1 + v.alpha); },
    .takes = {.alpha = true, .gamma = true},
    .valuefields = kValueFields,
    .advicereplacesresult = false,
    // As MG20, GAMMA TAU while GAMMA sqrt(TAU) << 1 and the phase has
    // taken up too little to push back (GAMMA TAU << ALPHA).
    .earlypower = 1.0,
    .finish = checkfraction,
};

}  // namespace mg17
