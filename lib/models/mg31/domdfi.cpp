// The model routines of MG31: DOMDFI (fraction migrated into a solid
// external phase), ERFCA (complementary error function) and SHANK (Shanks
// acceleration of ERFCA's asymptotic series), and the fast path that gives
// DOMDFI's outcome from the inverted transform where the series is long.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>

#include "evaluation/checks.h"

#include "numerics/constants.h"
#include "numerics/laplace.h"
#include "models/mg31/mg31.h"

namespace mg31 {

namespace {

// The model's own 14-digit value, not the nearest double to pi.
constexpr double kPi = 3.1415926535898;
using korva::kStopRatio;
using korva::kTermLimit;

// A value for a message; unlike the listing formatter it takes NaN too.
std::string show(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2E", v);
  return buf;
}

}  // namespace

// SHANK: in place, for i = 1 .. M-2,
//   A(i) = (A(i+2) A(i) - A(i+1)^2) / (A(i+2) + A(i) - 2 A(i+1)),
// then M = M - 2 and again while M >= 3; the result is A(2) for M = 2 and
// A(1) for M = 1. Fewer than three sums cannot be transformed: the last one
// is the result.
// The same value is computed as A(i) - (A(i+1) - A(i))^2 / (A(i+2) + A(i) -
// 2 A(i+1)): in the product form both products agree to the last digits
// and their difference is rounding noise, which the second pass divides by
// a near-zero denominator (ERFCA lost up to 7 % that way just above x = 4;
// this form keeps it within 3E-08).
// A zero denominator (three equally spaced sums, e.g. a sequence that has
// already converged) leaves the transform undefined: the pass stops and the
// result is the last sum of the row being transformed, which is still
// intact because a pass overwrites A(i) only up to i = M-2.
void SHANK(std::span<double> a, const std::int32_t& m, double& limit) {
  if (m < 1 || static_cast<std::size_t>(m) > a.size())
    throw std::invalid_argument("SHANK: " + std::to_string(m) +
                                " partial sums asked of " +
                                std::to_string(a.size()));
  std::int32_t count = m;
  if (count < 3) {
    limit = a[count - 1];
    return;
  }
  while (count >= 3) {
    for (std::int32_t i = 0; i < count - 2; ++i) {
      const double denominator = a[i + 2] + a[i] - 2.0 * a[i + 1];
      const double step = a[i + 1] - a[i];
      const double value = a[i] - step * step / denominator;
      if (denominator == 0.0 || !std::isfinite(value)) {
        limit = a[count - 1];
        return;
      }
      a[i] = value;
    }
    count -= 2;
  }
  limit = count == 2 ? a[1] : a[0];
}

// ERFCA:
//   x <= 4: erfc x = 1 - (2/sqrt(pi)) e^{-x^2} sum_k (2x^2)^k x / (1*3*...*(2k+1)),
//           summed until a term is below 1.0E-16 of the sum;
//   4 < x <= 12: erfc x ~ e^{-x^2}/(sqrt(pi) x) sum_k (-1)^k (2k-1)!!/(2x^2)^k,
//           summed until a term is below 1.0E-9 of the sum or, once the terms
//           start to grow, accelerated by SHANK over five partial sums;
//   x < 0 or x > 12: 0 (only x >= 0 reaches it from DOMDFI; NaN counts as
//           outside, so that every call ends).
// ACCURACY (relative, against the exact function): below 1E-10 for x <= 3;
// up to 1.5E-07 just below 4, where 1 - erf cancels; below 3E-08 on the
// asymptotic branch (largest just above 4).
void ERFCA(const double& x, double& erfc) {
  constexpr double kRootPi = 1.7724538509055152;
  if (!(x >= 0.0) || x > 12.0) {
    erfc = 0.0;
    return;
  }
  if (x <= 4.0) {
    double t = 2.0 * std::exp(-x * x) * x / kRootPi;
    double s = 1.0 - t;
    for (int k = 1;; ++k) {
      t = t * 2.0 * x * x / (2 * k + 1);
      s = s - t;
      if (std::abs(t / s) < 1.0e-16) break;
    }
    erfc = s;
    return;
  }
  double t = std::exp(-x * x) / (kRootPi * x);
  double s = t;
  double previous = 10.0;
  int growing = 0;
  double sums[6];
  int recorded = 0;
  for (int k = 1;; ++k) {
    t = -t * (2 * k - 1) / (2.0 * x * x);
    s = s + t;
    const double r = std::abs(t / s);
    if (std::abs(t) > previous) ++growing;  // the series has begun to diverge
    previous = std::abs(t);
    if (growing > 0) {
      sums[recorded++] = s;
      if (recorded == 6) {  // the sixth is recorded but not used
        const std::int32_t five = 5;
        SHANK(sums, five, erfc);
        return;
      }
    } else if (r < 1.0e-9) {
      erfc = s;
      return;
    }
  }
}

namespace {

// 2b/(1+b) and F0 = 2b sqrt(TAU/pi)/(b+1) as the series forms them; where
// 2b, or 2b sqrt(TAU/pi), is beyond the range of numbers (BETA from about
// 1E+306) from b/(1+b) first, else F0 and the terms came out infinite.
double twobratio(double b) {
  const double v = 2.0 * b / (1.0 + b);
  return std::isfinite(v) ? v : 2.0 * (b / (1.0 + b));
}

double firstfactor(double b, double tau) {
  // TAU/pi below the normal numbers keeps too few digits for its root.
  const double root = tau / kPi >= std::numeric_limits<double>::min()
                          ? std::sqrt(tau / kPi)
                          : std::sqrt(tau) / std::sqrt(kPi);
  const double v = 2.0 * b * root / (b + 1.0);
  return std::isfinite(v) ? v : 2.0 * (b / (b + 1.0)) * root;
}

}  // namespace

// DOMDFI: with b = BETA, tau = TAU,
//   FM = F0 (1 - sum_n P_n (exp(-x_n^2) - x_n sqrt(pi) erfc x_n)),
//   F0 = 2b sqrt(tau/pi)/(b+1), q = (1-b)/(1+b), P_n = (2b/(1-b)) q^n,
//   x_n = n/sqrt(tau),
// summed until |TERM/SUM| <= 1.0E-8. b = 1 makes q = 0 and the running
// product undefined, so 1.00001 stands for it here.
//
// The stopping rule must bound what is left, not only the last term. For
// b > 1 the terms alternate and fall, so the rest is below |TERM|. For
// b < 1 they all have one sign and each is at most q times the one before
// (P falls by q, the bracket falls with x), so the rest is at most
// TERM q/(1-q) = TERM (1-b)/(2b): for a small b that is far more than TERM,
// and stopping on TERM alone ended the series early (BETA 1.0E-09 at a TAU
// of 1.0E+19 gave a fraction migrated above 1). The rule is therefore
// |TERM/SUM| <= 1.0E-8 / max(1, (1-b)/(2b)): unchanged for b >= 1/3,
// stricter below.
korva::SeriesOutcome domdfisum(double beta, double tau) {
  const double b = beta == 1.0 ? 1.00001 : beta;
  const double rootpi = std::sqrt(kPi);
  const double f0 = firstfactor(b, tau);
  const double q = (1.0 - b) / (1.0 + b);
  // b = 0 gives an infinite factor, a limit of 0 and a stop at the first
  // term, which is 0.
  const double limit = kStopRatio / std::max(1.0, (1.0 - b) / (2.0 * b));
  double p = twobratio(b) / q;
  double sum = 1.0;
  const double roottau = std::sqrt(tau);
  for (int n = 1; n < kTermLimit; ++n) {
    p = p * q;
    const double x = n / roottau;
    const double e = std::exp(-x * x);
    double w;
    ERFCA(x, w);
    const double term = p * (e - x * rootpi * w);
    sum = sum - term;
    if (std::abs(term / sum) <= limit)
      return {.fm = f0 * sum, .terms = n, .cutoff = false, .failed = {}};
  }
  return {.fm = f0 * sum, .terms = kTermLimit - 1, .cutoff = true, .failed = {}};
}

namespace {

using korva::ctanh;
constexpr int kNodes = korva::kTalbotNodes;

}  // namespace

// The noise of what is left, inverted near 1, with a margin of 100.
constexpr double kLeftNoise = 1.0e-11;

// FM's transform is s^(-3/2) H(q), H = BETA tanh q / (tanh q + BETA), and
// what is left in the sheet, 1 - FM, has s^(-3/2) (q - H(q)). BETA tanh q,
// formed as such, underflowed at a small BETA (FM came out 0 from TAU
// 1E+250 at BETA 1E-200), and BETA / tanh q overflows at a large one: both
// are divided through by tanh q and the larger of 1 and BETA. Near 1 the
// inversion's error (about 1E-12 of its scale) would put FM above 1; there
// 1 - FM, inverted with its own scale, gives it.
double domdfilaplace(double beta, double tau) {
  using C = std::complex<double>;
  // The contour of korva::talbotsqrt, both sums in one pass.
  const std::vector<korva::SqrtNode>& nodes = korva::sqrtnodes(kNodes);
  const bool small = beta < 1.0;
  const double w = small ? beta : 1.0, v = small ? 1.0 : 1.0 / beta;
  // sqrt(r), formed so that a TAU below the normal numbers keeps it finite.
  const double rootr = std::sqrt(2.0 * kNodes / 5.0) / std::sqrt(tau);
  double fm = 0.0, left = 0.0;
  for (const korva::SqrtNode& n : nodes) {
    const C q = rootr * n.root;
    const C t = ctanh(q);
    const C d = v + w / t;
    fm += std::real(n.weight * (w / d));
    left += std::real(n.weight * ((q * v + w * (q / t - 1.0)) / d));
  }
  const double scale = kNodes * rootr;
  if (!(fm / scale > 0.5)) return fm / scale;
  // What is left long past the last e-fold of the sheet's own depletion
  // (1E-20 at BETA 1E+16, TAU 1E+07) inverts to noise of either sign, up to
  // about 1E-13: nothing left within the inversion's accuracy, FM is 1.
  if (left < 0 && left / scale > -kLeftNoise) return 1.0;
  return 1.0 - left / scale;
}

namespace {

void checkdomain(double beta, double tau) {
  if (!(beta >= 0.0) || !std::isfinite(beta) || !(tau > 0.0) ||
      !std::isfinite(tau))
    korva::fail(korva::modelfields(mg31::kDescription),
                "BETA " +
                    show(beta) + " and TAU " + show(tau) +
                    " are outside the model (BETA >= 0, TAU > 0)");
}

// The series' constants, formed as domdfisum forms them.
struct Series {
  double b, q, f0, limit, roottau, rootpi;
};

Series seriesof(double beta, double tau) {
  const double b = beta == 1.0 ? 1.00001 : beta;
  return {b, (1.0 - b) / (1.0 + b), firstfactor(b, tau),
          kStopRatio / std::max(1.0, (1.0 - b) / (2.0 * b)), std::sqrt(tau),
          std::sqrt(kPi)};
}

// |TERM_n| as the series forms it, but with P_n = (2b/(1+b)) q^(n-1) from
// a power: within 1.0E-12 of the running product for n < 1000.
double termsize(const Series& k, int n) {
  const double x = n / k.roottau;
  double w;
  ERFCA(x, w);
  const double g = std::exp(-x * x) - x * k.rootpi * w;
  return std::abs(twobratio(k.b) *
                  std::pow(std::abs(k.q), n - 1) * g);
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

// 1 - FM at long times, from the expansion of its transform about s = 0:
//   1 - FM = (1 - a2/(2 TAU) + 3 a4/(4 TAU^2) - ...) / (b sqrt(pi TAU)),
//   a2 = 1/b^2 - 2/3, a4 = 1/b^4 - 4/(3 b^2) + 17/45.
// With TAU min(1, b)^2 at or above kLongTime the first term left out is
// below 2.2E-16 of 1 - FM: the form is FM to the last bit. There F0 is
// above 5.6E+03, and the series' rounding, which grows with F0, costs it
// digits: from TAU 3E+28 at BETA 4 it fell as TAU grew and left [0, 1]
// (1.05E+00 at TAU 3.6E+29, -7.77E+00 at 3.6E+33).
constexpr double kLongTime = 1.0e8;

bool longtime(double b, double tau) {
  const double m = std::min(1.0, b);
  return tau * m * m >= kLongTime;
}

double longtimefm(double b, double tau) {
  const double a2 = 1.0 / (b * b) - 2.0 / 3.0;
  return 1.0 - (1.0 - a2 / (2.0 * tau)) / (b * std::sqrt(kPi) * std::sqrt(tau));
}

enum class Decision { converged, cutoff, open };

// What is left of the sum after term n, as a multiple of |T_n| (below).
double restbound(const Series& k) {
  const double qq = k.q * (1.0 + 1.0e-4);
  return k.b < 1.0 ? qq / (1.0 - qq) : 2.0 + 1.0e-5 * k.b;
}

// The series' outcome decided from bounds slo <= S <= shi on its limit S
// (FM = F0 S) and term 999 alone.
//
// Facts used (T_n the terms, R_n = sum_{k>n} T_k, so SUM_n = S + R_n):
//   - |T_n| falls with n: |q| < 1, and the bracket exp(-x^2) - x sqrt(pi)
//     erfc x falls with x; ERFCA's error (3E-08 relative, 1.5E-07 just
//     below 4) moves the bracket by at most about 2 x^2 of that, below
//     1.0E-05 up to x = 12 (beyond 12 ERFCA gives 0, so no claim there);
//   - b < 1: all terms have one sign and each is at most q (1 + 1.0E-04)
//     times the one before, so 0 <= R_n <= |T_n| qq/(1 - qq);
//     b > 1: they alternate, and |R_n| <= |T_n| (2 + 1.0E-05 b) with room
//     for that error.
// Converged: |T_999| <= limit |SUM_999| for the smallest SUM_999 there can
// be means the rule holds by term 999 at the latest.
// Cut off: the rule fails at term n when |T_n| (1 - limit rest) exceeds
// limit times the largest S; |T_n| >= |T_999| (1 - 1.0E-04) for n <= 999.
Decision decide(const Series& k, double slo, double shi) {
  if (!(slo > 0) || !(k.q * (1.0 + 1.0e-4) < 1.0)) return Decision::open;
  const double rest = restbound(k);
  const double t = termsize(k, kTermLimit - 1);
  const double tup = t * (1.0 + 1.0e-12) + 1.0e-300;
  if (tup <= k.limit * (k.b < 1.0 ? slo : slo - rest * tup))
    return Decision::converged;
  if ((kTermLimit - 1) / k.roottau <= 12.0 &&
      t * (1.0 - 1.0e-4) * (1.0 - k.limit * rest) > k.limit * shi)
    return Decision::cutoff;
  return Decision::open;
}

// The long-time value, and whether the series would be cut off there: the
// form is exact, so S is known to its rounding; where term 999 alone
// cannot tell (a span of 2E-12 in S), it is set against that S. (FM is
// near 1 here, so the flag never brings the note.)
korva::Fm longtimeoutcome(double beta, double tau) {
  const Series k = seriesof(beta, tau);
  const double fm = longtimefm(k.b, tau);
  const double s = fm / k.f0;
  Decision d = decide(k, s * (1.0 - 1.0e-12), s * (1.0 + 1.0e-12));
  if (d == Decision::open)
    d = termsize(k, kTermLimit - 1) > k.limit * s ? Decision::cutoff
                                                 : Decision::converged;
  return {.fm = fm, .cutoff = d == Decision::cutoff, .terms = 0, .failed = {}};
}

// DOMDFI's listed value (in fm), cut-off flag and term count.
korva::Fm listeddomdfi(double beta, double tau) {
  if (longtime(seriesof(beta, tau).b, tau)) return longtimeoutcome(beta, tau);
  const korva::SeriesOutcome s = domdfisum(beta, tau);
  // The partial sum says nothing at the term limit: the inverted transform
  // gives the fraction (the listing writes the note only when it is true).
  if (s.cutoff)
    return {.fm = domdfilaplace(beta, tau), .cutoff = true, .terms = 0,
            .failed = {}};
  // The terms carry ERFCA's error (3E-08 relative): next to 1 that puts
  // the sum above it (1.000000004 at BETA 1E+10, TAU 1000). There the
  // inverted value, which prints the same digits, is the fraction.
  if (s.fm > 1.0) {
    const double fl = domdfilaplace(beta, tau);
    if (fl <= 1.0 && printsame(fl, s.fm))
      return {.fm = fl, .cutoff = false, .terms = s.terms, .failed = {}};
  }
  return {.fm = s.fm, .cutoff = false, .terms = s.terms, .failed = {}};
}

}  // namespace

namespace {

// The 40-point Gauss-Hermite rule, its 20 nodes above 0 with their weights
// (numpy.polynomial.hermite.hermgauss(40); the test holds the rule to the
// moments of exp(-v^2)).
constexpr double kHermite[20][2] = {
    {0.17453721459758237, 0.338643277425589},
    {0.5238747138322772, 0.26572825187737725},
    {0.874006612357088, 0.16337873271327147},
    {1.225480109046289, 0.0784746058654044},
    {1.5788698949316138, 0.0293125655361724},
    {1.9347914722822959, 0.008460888008258132},
    {2.2939171418750837, 0.0018714968295979507},
    {2.6569959984428957, 0.00031385359454133164},
    {3.0248798839012845, 3.93693398109249e-05},
    {3.398558265859628, 3.6315761506930358e-06},
    {3.7792067534352234, 2.4111441636705304e-07},
    {4.1682570668325, 1.1212360832275837e-08},
    {4.567502072844395, 3.5256207913654217e-10},
    {4.9792609785452555, 7.156528052690361e-12},
    {5.406654247970128, 8.805707645216108e-14},
    {5.8540950560304, 6.008358789490817e-16},
    {6.328255351220082, 1.9891810121165004e-18},
    {6.840237305249356, 2.5675933654116484e-21},
    {7.411582531485469, 8.544056963775431e-25},
    {8.09876113925085, 2.591043713847034e-29},
};

// FM = F0 (1 - sum_n P_n g(n/sqrt TAU)), P_n = (2b/(1+b)) q^(n-1),
// g(x) = exp(-x^2) - sqrt(pi) x erfc(x), with the true BETA (1 too: q = 0
// leaves one term) and erfc to its last bits, summed while
// |P_n| exp(-x_n^2) > 1.0E-19, at most 37 terms up to TAU 30. The terms,
// |P_n| <= 2, sum in absolute value to at most 2 sqrt(TAU) 0.443 (the
// integral of g) against FM/F0 = S, F0 at most 2 sqrt(TAU/pi): the rounding
// of 1 - SUM stays below 30 units of 2^-53 of FM there (measured 8E-15 at
// TAU 50, where it stopped before).
double imagefm(double beta, double tau) {
  const double ratio = 2 * (beta / (1 + beta));
  const double q = (1 - beta) / (1 + beta);
  const double rt = std::sqrt(tau);
  double p = ratio, sum = 0;
  for (int n = 1; n <= 200; ++n) {
    const double x = n / rt, e = std::exp(-x * x);
    if (!(std::fabs(p) * e > 1.0e-19)) break;
    sum += p * (e - korva::kSqrtPi * x * std::erfc(x));
    p *= q;
  }
  return ratio * rt / korva::kSqrtPi * (1 - sum);
}

// What is left, 1 - FM, as the integral over the spectrum of the solid
// (the transform has no pole, only the cut of sqrt s along the negative
// axis; there q = -iu and Im of the transform of 1 - FM is
// BETA tan^2 u / (u^3 (BETA^2 + tan^2 u))):
//   1 - FM = (2/pi) int_0^inf exp(-u^2 TAU) BETA tan^2 u / (u^2 (BETA^2 + tan^2 u)) du,
// by the 40-point Gauss-Hermite rule in v = u sqrt(TAU) (the integrand is
// even). Every part is positive: nothing cancels. The integrand is analytic
// within about min(pi/2, atanh BETA) of the real axis, so the rule is exact
// to the rounding (measured 1E-17 against 30-digit inversions) from TAU 50
// and TAU min(1, BETA)^2 30 on (kSpectralTau, kSpectralScale); there
// u <= 8.1/sqrt(TAU) stays below the first pole of tan.
double spectralfm(double beta, double tau) {
  const double rt = std::sqrt(tau);
  double left = 0;
  for (const auto& [v, w] : kHermite) {
    const double u = v / rt, t = std::tan(u);
    left += w * (t / u) * (t / u) / (beta + t * t / beta);
  }
  return 1 - 2 / korva::kPi / rt * left;
}

}  // namespace

double exactfm(double beta, double tau) {
  if (beta == 0) return 0;  // no uptake at all
  // 2 BETA/(1 + BETA), formed so that a BETA near the top of the range of
  // numbers keeps it.
  const double ratio = 2 * (beta / (1 + beta));
  const double m = std::fmin(1.0, beta);
  double fm;
  if (tau < kExactEarly) {
    fm = ratio * std::sqrt(tau) / korva::kSqrtPi;
  } else if (tau <= kImageTau) {
    fm = imagefm(beta, tau);
  } else if (tau >= kSpectralTau && tau * m * m >= kSpectralScale) {
    fm = spectralfm(beta, tau);
  } else {
    // h(q) = BETA tanh q / (tanh q + BETA) and what is left, q - h =
    // (q tanh q + BETA (q - tanh q)) / (tanh q + BETA), divided through by
    // the larger of 1 and BETA.
    const long double v = beta > 1 ? 1.0L / beta : 1.0L, w = beta > 1 ? 1.0L : beta;
    fm = korva::talbotexactfm(
        [v, w](auto q) {
          using R = typename decltype(q)::value_type;
          const auto t = korva::ctanhx(q);
          const auto id = korva::invx(t * R(v) + R(w));
          return std::pair(R(w) * t * id,
                           (q * t * R(v) + R(w) * korva::qminustanh(q, t)) * id);
        },
        tau, 1.0, !korva::moderate({beta}));
  }
  return std::clamp(fm, 0.0, 1.0);
}

double exactchecked(double beta, double tau) {
  checkdomain(beta, tau);
  return exactfm(beta, tau);
}

korva::Fm DOMDFI(double beta, double tau) {
  checkdomain(beta, tau);
  return korva::withexact(listeddomdfi(beta, tau), exactfm(beta, tau));
}

// The terms fall like q^n times a bracket that falls with x_n = n/sqrt(TAU);
// when term kFewTerms is still above the stopping level for the largest the
// sum can be (SUM -> FM/F0, FM at most 1, SUM at most 1), the series needs
// more terms than the inversion costs. (Only a choice of the cheaper way.)
bool manyterms(double beta, double tau) {
  const Series k = seriesof(beta, tau);
  return termsize(k, kFewTerms) > k.limit * std::min(1.0, 1.0 / k.f0);
}

namespace {

// DOMDFI's outcome from the inverted transform and term 999 alone: the
// value (FL where the series converges and prints FL's digits, the
// reference's own cut-off value where it is cut off), or nothing where
// that cannot be decided. The outcome is decided from the inverted value
// FL = F0 S (S the series' limit) and term 999 (decide). FL agrees with
// F0 S within kAgree relative plus the series' own rounding, which grows
// with F0 (1E-12 of the terms' sum, near 1, against S near FM/F0):
// measured 5.6E-09 at F0 near 7000. (The listed value in fm.)
std::optional<korva::Fm> fastlisted(double beta, double tau) {
  const Series k = seriesof(beta, tau);
  const double fl = domdfilaplace(k.b, tau);
  if (!(fl > 0) || !std::isfinite(fl)) return std::nullopt;
  const double agree = kAgree + 1.0e-11 * k.f0 / fl;
  const double slo = fl * (1.0 - agree) / k.f0;
  const double shi = fl * (1.0 + agree) / k.f0;
  switch (decide(k, slo, shi)) {
    case Decision::converged: {
      // The series stops with S + R_n, |R_n| <= rest limit |SUM_n| (R_n >= 0
      // for b < 1): its digits are FL's when the whole span prints alike.
      const double left = restbound(k) * k.limit;
      if (!(left < 0.5)) return std::nullopt;
      const double lo = k.b < 1.0 ? fl * (1.0 - agree)
                                  : fl * (1.0 - agree) / (1.0 + left);
      if (!printsame(lo, fl * (1.0 + agree) / (1.0 - left)))
        return std::nullopt;
      return korva::Fm{.fm = fl, .cutoff = false, .terms = 0, .failed = {}};
    }
    case Decision::cutoff:
      return korva::Fm{.fm = k.b == beta ? fl : domdfilaplace(beta, tau),
                       .cutoff = true, .terms = 0, .failed = {}};
    case Decision::open:
      break;
  }
  return std::nullopt;
}

}  // namespace

korva::Fm fraction(double beta, double tau) {
  checkdomain(beta, tau);
  const double fm = exactfm(beta, tau);
  if (longtime(seriesof(beta, tau).b, tau))
    return korva::withexact(longtimeoutcome(beta, tau), fm);
  if (manyterms(beta, tau))
    if (std::optional<korva::Fm> f = fastlisted(beta, tau))
      return korva::withexact(*f, fm);
  return korva::withexact(listeddomdfi(beta, tau), fm);
}

}  // namespace mg31
