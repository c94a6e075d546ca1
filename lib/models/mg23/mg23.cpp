// MG23: the worst-case model, its core and its listing.
#include "models/mg23/mg23.h"

#include "numerics/constants.h"

#include <cmath>
#include <complex>
#include <optional>

#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "numerics/laplace.h"
#include "views/listing/sections.h"

namespace mg23 {

using korva::kPi;
using korva::kSqrtPi;

namespace {


// Term n of the series exactly as dommfiseries forms it.
double seriesterm(int n, double tau) {
  const double b = (2 * n - 1) * kPi / 2;
  const double b2 = b * b;
  return 2 * std::exp(-b2 * tau) / b2;
}

}  // namespace

// FM = 1 - sum_{n>=1} (2/B_n^2) exp(-B_n^2 TAU), B_n = (2n-1) pi/2, summed
// until |TERM/SUM| <= 1.0E-8 (relative to the running sum), at most 1000
// terms. The test is met within 13 terms for TAU >= 0.01 and needs 998
// at TAU = 1.0E-06; below about 9.94E-07 it is never met. An exp that
// underflows gives 0, so a large TAU converges at once with FM = 1.
korva::SeriesOutcome dommfiseries(double tau) {
  double sum = 1.0;
  for (int n = 1; n <= kMaxTerms; ++n) {
    const double term = seriesterm(n, tau);
    sum -= term;
    if (std::abs(term / sum) <= korva::kStopRatio)
      return {.fm = sum, .terms = n, .cutoff = false, .failed = {}};
  }
  return {.fm = sum, .terms = kMaxTerms, .cutoff = true, .failed = {}};
}

// Fixed Talbot inversion of FM's transform. ACCURACY: about 11 digits
// against 2 sqrt(TAU/pi) for TAU below 1.0E-03 and against the converged
// series above. The nodes scale with 1/TAU and the transform falls as
// s^-1.5, which leaves the double range below TAU of about 1.0E-200; below
// 1.0E-100 the short-time form 2 sqrt(TAU/pi) is used, exact there.
double fmlaplace(double tau) {
  // sqrt(TAU) first: TAU/pi underflows for a subnormal TAU.
  if (tau < 1.0e-100) return 2 * std::sqrt(tau) / std::sqrt(kPi);
  auto fbar = [](std::complex<double> s) {
    const std::complex<double> q = std::sqrt(s);
    return std::tanh(q) / (s * q);
  };
  return korva::talbot(fbar, tau);
}

// With x = n/sqrt(TAU), sqrt(pi) ierfc(x) = exp(-x^2) - sqrt(pi) x erfc(x).
// The image of order n is below 1.0E-18 of the sum once n^2/TAU > 41.5
// (exp(-41.5) = 9.5E-19): for TAU below 0.024 there is none, and below
// kImageTau at most two.
double imagefm(double tau) {
  const double rt = std::sqrt(tau);
  double images = 0;
  for (int n = 1;; ++n) {
    const double x2 = n * (n / tau);
    if (!(x2 < kImageCut)) break;
    const double x = n / rt;
    const double g = std::exp(-x2) - kSqrtPi * x * std::erfc(x);
    images += n % 2 ? -g : g;
  }
  return 2 * rt / kSqrtPi * (1 + 2 * images);
}

// The terms fall below 1.0E-18 of FM (at least 0.48 here) once
// B_n^2 TAU > 41.5: at most 5 terms from kImageTau on. Summed from the
// smallest.
double longfm(double tau) {
  int last = 1;
  for (;;) {
    const double b = (2 * last + 1) * kPi / 2;  // B of the next term
    if (!(b * b * tau < kImageCut)) break;
    ++last;
  }
  double sum = 0;
  for (int n = last; n >= 1; --n) sum += seriesterm(n, tau);
  return 1 - sum;
}

double exactfm(double tau) {
  return tau < kImageTau ? imagefm(tau) : longfm(tau);
}

namespace {

// The series' rounding: each of up to 1000 subtractions within 2^-53 of a
// running sum below 1, each term within 3 units of 2^-53 of itself, the
// terms together below 1.
constexpr double kSumError = 1010 * 0x1p-53;
// On every comparison that settles a decision.
constexpr double kMargin = 1.0e-4;
// fmlaplace against the early form (exact below kImageTau), relative:
// measured 7.1E-13 at most over TAU 1.0E-100 .. 1.0E-03 (2,000,000 random
// cases; the test's sweep holds it to 2.0E-12).
constexpr double kLaplaceError = 4.0e-12;

// A bound on the terms after the n-th: they fall with B, so they sum to at
// most (1/pi) times the integral of 2 exp(-B^2 TAU)/B^2 from B_n, which is
// below 2 exp(-B_n^2 TAU) min(1/B_n, 1/(2 B_n^3 TAU)).
double tailafter(int n, double tau) {
  const double b = (2 * n - 1) * kPi / 2;
  return 2 / kPi * std::exp(-b * b * tau) *
         std::fmin(1 / b, 1 / (2 * b * b * b * tau));
}

// The least n in [1, kMaxTerms] with seriesterm(n) <= level (the terms
// fall with n); kMaxTerms + 1 where there is none.
int firstbelow(double level, double tau) {
  int lo = 1, hi = kMaxTerms + 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (seriesterm(mid, tau) <= level) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

}  // namespace

// The value a cut-off series lists is fmlaplace's. FM (exact here) stands
// for it where every value within kLaplaceError of FM prints the same three
// digits and lies on the same side of the advice limit.
double cutoffvalue(double fm, double tau) {
  const double lo = fm * (1 - kLaplaceError * (1 + kMargin));
  const double hi = fm * (1 + kLaplaceError * (1 + kMargin));
  if (korva::fmtvalue(lo) == korva::fmtvalue(hi) &&
      (lo < korva::kAdviceLimit) == (hi < korva::kAdviceLimit))
    return fm;
  return fmlaplace(tau);
}

// Why this gives what DOMMFI gives. The terms t_n fall strictly with n, and
// the running sum SUM_n = FM + R_n (R_n the terms after n, above 0) lies
// within kSumError of that as the series computes it; below kQuickTau FM is
// the early form's 2 sqrt(TAU/pi) to the last bits.
// - Cut off: if t_1000 > 1.0E-08 (1 + 1.0E-04) times the largest SUM_1000
//   can be, then for every n < 1000, SUM_n <= SUM_1000 + (1000 - n) t_n
//   gives 1.0E-08 SUM_n < t_n: the test fails at every term.
// - Converged: if t_1000 <= 1.0E-08 times the least SUM can be (FM less
//   the rounding), the test holds by term 1000.
// - In the band between (a few parts in 1.0E+04 of TAU near 9.94E-07),
//   the series is summed.
// Converged, the series stops at n* with t_n* <= 1.0E-08 SUM_n*, SUM_n* at
// most h: n* is at least the first n with t_n <= 1.0E-08 h (1 + 1.0E-04),
// n_lo; h is first 1 (every SUM_n is below it), then FM + R_n_lo. The
// series lists SUM_n*, between FM and FM + R_n_lo (with the rounding): FM
// stands for it where that whole range prints the same three digits.
std::optional<korva::Fm> fastdommfi(double tau) {
  if (!(tau > 0) || !(tau < kQuickTau)) return std::nullopt;
  const double fm = exactfm(tau);
  const double last = seriesterm(kMaxTerms, tau);
  const double sumhi = fm + tailafter(kMaxTerms, tau) + kSumError;
  if (last > korva::kStopRatio * (1 + kMargin) * sumhi)
    return korva::withexact(
        {.fm = cutoffvalue(fm, tau), .cutoff = true, .terms = 0, .failed = {}},
        fm);
  const double sumlo = fm - kSumError;
  if (!(last <= korva::kStopRatio * (1 - kMargin) * sumlo)) return std::nullopt;
  double h = 1;
  int nlo = 1;
  for (int pass = 0; pass < 2; ++pass) {
    nlo = firstbelow(korva::kStopRatio * (1 + kMargin) * h, tau);
    h = fm + tailafter(nlo, tau) + kSumError;
  }
  const double lo = sumlo * (1 - 1.0e-15), hi = h * (1 + 1.0e-15);
  if (korva::fmtvalue(lo) != korva::fmtvalue(hi)) return std::nullopt;
  return korva::withexact(
      {.fm = 0.5 * (lo + hi), .cutoff = false, .terms = 0, .failed = {}}, fm);
}

korva::Fm DOMMFI(double tau) {
  const korva::SeriesOutcome s = dommfiseries(tau);
  const double fm = exactfm(tau);
  if (!s.cutoff)
    return korva::withexact(
        {.fm = s.fm, .cutoff = false, .terms = s.terms, .failed = {}}, fm);
  // The cut-off partial sum is not a fraction migrated, and the advice's
  // "below 1.0E-04" is false for TAU from about 7.9E-09 up: use the
  // evaluator that is accurate exactly where the series is slow.
  return korva::withexact(
      {.fm = fmlaplace(tau), .cutoff = true, .terms = 0, .failed = {}}, fm);
}

korva::Fm fraction(double tau) {
  if (std::optional<korva::Fm> f = fastdommfi(tau)) return *f;
  return DOMMFI(tau);
}

void prepare(const korva::Inputs& in, korva::Result& r) {
  if (korva::categorystops(in)) {
    r.stop = korva::Stop::category;
    return;
  }
  double d = in.diffusivity;
  if (d == 0) r.diffusivity_estimate = d = korva::DPCALC(in.molecular_weight, in.polymer_type);
  r.diffusivity = d;
  r.tau = korva::computetau(in, d);
}

void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l) {
  korva::writecommoninputs(
      l, in, {true, "USER-SPECIFIED DIFFUSION COEFFICIENT (CM2/S)"});
  korva::writesides(l, in);
  korva::writeoutputheader(l, korva::Module::MG23);
  if (r.stop == korva::Stop::category) return korva::writestop(l, r.stop, in);
  korva::writediffusivityestimate(l, r.diffusivity_estimate);
  if (!r.evaluated) return;
  korva::valueline(l, "TAU", r.tau);
  if (!r.error) korva::writefraction(l, r.fm, false);
}

constinit const korva::ModelDescription kDescription{
    .module = korva::Module::MG23,
    .prepare = prepare,
    .make = korva::keep<Model>,
    .fraction = korva::fractionof<Model>,
    .exact = korva::exactof<Model>,
    .view = writelisting,
    .final = [](const korva::ModelValues&) { return 1.0; },
    .takes = {},
    .valuefields = {},
    .advicereplacesresult = true,
    // FM = 2 sqrt(TAU/pi) while the far face is not felt.
    .earlypower = 0.5,
};

}  // namespace mg23
