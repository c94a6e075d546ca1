// MG26: the partitioning model, its core and its listing.
#include "models/mg26/mg26.h"

#include "numerics/constants.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "views/listing/echo.h"
#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "views/listing/sections.h"
#include "numerics/laplace.h"
#include "numerics/rootseries.h"

namespace mg26 {

using korva::kPi;

using korva::Field;
using korva::Listing;
constexpr korva::Module kModule = korva::Module::MG26;

namespace {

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

}  // namespace

bool isroot(double alpha, std::int32_t n, double x) {
  // The n-th root is the only zero of the pole-free form within pi/2 of
  // ((n - 1/2)pi, n pi): a sign change in a window that reaches into that
  // interval is that root, found to 1.0E-11 relative (within what the fast
  // path allows a root, even where the root sits within rounding of the
  // asymptote and the value returned lies just left of it).
  if (!(x > 0)) return false;
  const double d = 1.0e-11 * x;
  if (!(x - d < n * kPi && x + d > (n - 0.5) * kPi)) return false;
  const double lo = rooteq(alpha, x - d), hi = rooteq(alpha, x + d);
  return (lo <= 0 && hi >= 0) || (lo >= 0 && hi <= 0);
}

namespace {

// ROOTMFF's Newton search, as the model makes it.
Root newton(double alpha, std::int32_t n) {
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

// The n-th root as q = U + e, U = (n - 1/2)pi, 0 < e < pi/2. There the
// root equation reads tan e = 1/(ALPHA (U + e)), and
// e = atan(1/(ALPHA (U + e))) is a contraction for every ALPHA > 0 (its
// slope is at most 1/(2(U + e)) <= 1/pi in size), so the iteration settles
// from any start. Newton's search cannot where ALPHA U exceeds about
// 1.0E+10: the root lies closer to the asymptote than its nearest start
// (1.0E-10 to the right of it), and every step goes left.
// ACCURACY: stops at a step below 2^-51 q; the error left is below half
// that step.
Root offsetsearch(double alpha, std::int32_t n) {
  constexpr int kIterations = 100;  // settles within about 35
  const double u = (n - 0.5) * kPi;
  double e = std::atan(1 / (alpha * u));
  int steps = 0;
  while (steps < kIterations) {
    ++steps;
    const double next = std::atan(1 / (alpha * (u + e)));
    const bool settled = std::fabs(next - e) <= 0x1p-51 * (u + next);
    e = next;
    if (settled) break;
  }
  const double q = u + e;
  return {q, steps, isroot(alpha, n, q)};
}

}  // namespace

Root rootsearch(double alpha, std::int32_t n) {
  const Root r = newton(alpha, n);
  if (r.found || n < 1 || !(alpha > 0) || !std::isfinite(alpha)) return r;
  Root s = offsetsearch(alpha, n);
  s.steps += r.steps;
  return s.found ? s : r;
}

double laplacefm(double alpha, double tau) {
  using C = std::complex<double>;
  return korva::talbot(
      [alpha](C s) {
        const C q = std::sqrt(s);
        const C t = std::tanh(q);
        // Divided through by a large ALPHA, whose product with q would
        // overflow.
        if (alpha > 1) return t / (s * (t / alpha + q));
        return alpha * t / (s * (t + alpha * q));
      },
      tau);
}

double shorttimefm(double alpha, double tau) {
  const double rt = std::sqrt(tau), x = rt / alpha;
  // ALPHA (1 - erfcx(x)) = sqrt(TAU) erfcxseries(x, 1): no ALPHA x to
  // underflow where ALPHA is large.
  if (x <= 0.5) return rt * korva::erfcxseries(x, 1);
  return alpha * (1 - korva::erfcx(x));
}

double evaluator(double alpha, double tau) {
  return tau < kShortTime ? shorttimefm(alpha, tau) : laplacefm(alpha, tau);
}

double exactfm(double alpha, double tau) {
  if (alpha == 0) return 0;  // no external phase: nothing migrates
  const double first = alpha / (1 + alpha);
  double fm;
  if (tau < kExactShort) {
    const double rt = std::sqrt(tau), x = rt / alpha;
    fm = x <= 0.5 ? rt * korva::erfcxseries(x, 1)
                  : alpha * (1 - korva::erfcxexact(x));
  } else {
    // h(q) = ALPHA q tanh q / (tanh q + ALPHA q), divided through by a
    // large ALPHA; what is left, first q - h = first q (q - tanh q) /
    // (tanh q / ALPHA + q).
    const long double a = alpha, f = static_cast<long double>(alpha) / (1 + alpha);
    fm = korva::talbotexactfm(
        [a, f](auto q) {
          using R = typename decltype(q)::value_type;
          const auto t = korva::ctanhx(q);
          const auto id = korva::invx(t / R(a) + q);
          return std::pair(q * t * id, R(f) * q * korva::qminustanh(q, t) * id);
        },
        tau, first, !korva::moderate({alpha}));
  }
  return std::clamp(fm, 0.0, first);
}

namespace {

// The two bounds of tailbound().
struct Tail {
  double flat, decaying;
};
Tail tailbounds(double alpha, double tau, std::int32_t n) {
  const double w = (1 / alpha) * (1 + 1 / alpha);
  const double u = (n - 0.5) * kPi;
  const double rw = std::sqrt(w), rt = std::sqrt(tau);
  return {2 * std::atan(rw / u) / rw / kPi,
          std::sqrt(kPi) * std::erfc(u * rt) / ((u * u + w) * rt) / kPi};
}

// tailbound(alpha, tau, n) <= limit, the cheaper bound tried first.
bool tailsmall(double alpha, double tau, std::int32_t n, double limit) {
  const double w = (1 / alpha) * (1 + 1 / alpha);
  const double u = (n - 0.5) * kPi;
  const double rt = std::sqrt(tau);
  if (std::sqrt(kPi) * std::erfc(u * rt) / ((u * u + w) * rt) / kPi <= limit)
    return true;
  return tailbounds(alpha, tau, n).flat <= limit;
}

}  // namespace

double tailbound(double alpha, double tau, std::int32_t n) {
  // TERM(q) = 2 exp(-q^2 TAU)/(q^2 + W) falls with q and q_k > (k - 1/2)pi,
  // so the terms after the n-th sum to at most (1/pi) times its integral
  // from U = (n - 1/2)pi, which is below both 2 atan(sqrt W/U)/sqrt W
  // (no exp) and sqrt(pi) erfc(U sqrt TAU)/((U^2 + W) sqrt TAU).
  const Tail t = tailbounds(alpha, tau, n);
  return std::fmin(t.flat, t.decaying);
}

namespace {

// TERM(q^2), exactly as the series sums it.
double term(double q2, double tau, double w) {
  return 2 * std::exp(-q2 * tau) / (q2 + w);
}

// A bound on what the roots' errors (measured at most 6.4E-12 relative over
// ALPHA 1.0E-03 .. 1.0E+06 and every root number; 1.0E-10 allowed, with the
// rounding of q^2 TAU) move the sum: |d TERM/d q| q <= TERM (2 q^2 TAU + 2),
// summed over the roots (TERM q^2 TAU <= 2 TAU exp(-q^2 TAU)).
double rooterror(double first, double tau) {
  constexpr double delta = 1.0e-10 + 0x1p-51;
  return delta * (2 * first + 4 * tau + 2 * std::sqrt(tau / kPi));
}

korva::Fm fmof(const korva::RootSeries& s) {
  return {.fm = s.fm, .cutoff = s.cutoff, .terms = s.terms, .failed = s.failed};
}

korva::RootSeries sum(korva::RootTable& table, double alpha, double tau) {
  const double w = (1 / alpha) * (1 + 1 / alpha);
  return korva::sumroots(
      table, alpha / (1 + alpha), kTermLimit,
      [alpha](std::int32_t n, bool& found) {
        const Root root = rootsearch(alpha, n);
        found = root.found;
        return root.q;
      },
      [&](double q2) { return term(q2, tau, w); },
      [&] { return evaluator(alpha, tau); },
      // For ALPHA below about 5.0E-09 the terms stay near 2/W for about
      // 1/ALPHA roots: the first is already below 1.0E-08 of the sum while
      // all of them together are of the sum's size.
      [&](std::int32_t n, double s) {
        return tailsmall(alpha, tau, n, kTailTolerance * std::fabs(s));
      });
}

}  // namespace

korva::RootSeries series(double alpha, double tau) {
  korva::RootTable fresh;
  return sum(fresh, alpha, tau);
}

Model::Model(const korva::ModelValues& v)
    : alpha(v.alpha),
      w((1 / v.alpha) * (1 + 1 / v.alpha)),
      // Only for a model whose terms are defined and fall with the root.
      fast(std::isfinite(v.alpha) && v.alpha > 0 && std::isfinite(w)),
      // The term of root n is about 2 exp(-(n pi)^2 TAU)/(n pi)^2; it
      // reaches 1.0E-08 of a sum of a few hundredths near (n pi)^2 TAU = 14.
      quick(14 / ((kQuickTerms * kPi) * (kQuickTerms * kPi))) {}

korva::RootSeries Model::full(double tau) { return sum(roots, alpha, tau); }

korva::Fm Model::at(double tau) {
  korva::Fm f = fraction(tau);
  // The model's own bounds: never below 0, never above the final value. A
  // value outside them is no fraction migrated, and no such value reaches
  // a listing. (Only for an ALPHA of the model: a direct call with another
  // one gets the series' value and its search failures as they are.)
  const double first = alpha / (1 + alpha);
  if (std::isfinite(alpha) && alpha > 0 && !(f.fm >= 0 && f.fm <= first))
    korva::fail(korva::modelfields(kDescription),
         "the fraction migrated cannot be computed for TAU " +
         korva::fmttrim(tau) + " and ALPHA " + korva::fmttrim(alpha) +
         " (the series gives a value outside 0 to ALPHA/(1+ALPHA))");
  return korva::withexact(f, exact(tau));
}

namespace {

// Root n of tan q = -ALPHA q to the last bits, for the exact value (the
// listed one keeps ROOTMFF's): q = U + e, U = (n - 1/2) pi, e in (0, pi/2)
// the root of h(e) = ALPHA (U + e) sin e - cos e, which rises from -1 to
// ALPHA (U + pi/2); Newton from atan(1/(ALPHA (U + pi/4))), kept inside the
// bracket that h's sign narrows, bisection where a step leaves it; stopped
// after a step below 2^-40 of q (its error then the square of that). Some
// 4 steps, against ROOTMFF's 0.4 us.
double exactroot(double alpha, int n) {
  const double u = (n - 0.5) * kPi;
  // (An ALPHA that leaves the range of numbers here puts e below U's last
  // bit.)
  if (!std::isfinite(alpha * (u + kPi))) return u;
  double lo = 0, hi = kPi / 2;
  double e = std::atan(1 / (alpha * (u + kPi / 4)));
  for (int i = 0; i < 60; ++i) {
    const double s = std::sin(e), c = std::cos(e);
    const double h = alpha * (u + e) * s - c;
    (h < 0 ? lo : hi) = e;
    const double d = alpha * ((u + e) * c + s) + s;
    const double step = h / d;
    // A step this small leaves an error of its square: e is settled.
    if (std::fabs(step) <= 0x1p-40 * (u + e)) {
      e -= step;
      break;
    }
    const double next = e - step;
    e = next > lo && next < hi ? next : 0.5 * (lo + hi);
    if (!(hi - lo > 0x1p-53 * (u + e))) break;
  }
  return u + e;
}

}  // namespace

double Model::exact(double tau) {
  if (!(tau >= kExactShort) || !fast) return exactfm(alpha, tau);
  // The series needs the roots up to q^2 TAU = kExactCut, q_n above
  // (n - 1/2) pi: past kExactRoots of them the inversion is cheaper (decided by
  // TAU alone, so that a kept Model gives what a new one gives).
  const double needed = std::sqrt(kExactCut / tau) / kPi + 1.5;
  if (needed > kExactRoots) return exactfm(alpha, tau);
  auto root = [&](std::size_t n) {
    while (polished.size() < n)
      polished.push_back(exactroot(alpha, static_cast<int>(polished.size()) + 1));
    return polished[n - 1];
  };
  const double first = alpha / (1 + alpha);
  const double q1 = root(1);
  // Where the first term leaves more than nine tenths, FIRST - SUM would
  // cancel more than a digit (the sum's rounding, a few units of 2^-53 of
  // FIRST, at most ten times that of FM).
  if (2 * std::exp(-q1 * q1 * tau) / (q1 * q1 + w) > kSeriesLeft * first)
    return exactfm(alpha, tau);
  double left = 0;
  for (std::size_t n = 1;; ++n) {
    const double q = root(n);
    if (!(q * q * tau < kExactCut) || n > 1000) break;
    left += 2 * std::exp(-q * q * tau) / (q * q + w);
  }
  return std::clamp(first - left, 0.0, first);
}

korva::Fm Model::fraction(double tau) {
  if (!fast || !(tau < quick)) return fmof(full(tau));
  constexpr int kLast = kTermLimit - 1;
  if (!last) {
    // The decision needs that root: without it the series is summed.
    bool found = true;
    if (static_cast<int>(roots.squares.size()) >= kLast) {
      last = roots.squares[kLast - 1];
      for (std::int32_t n : roots.failed) found = found && n != kLast;
    } else {
      const Root r = rootsearch(alpha, kLast);
      last = r.q * r.q;
      found = r.found;
    }
    if (!found) fast = false;
    if (!fast) return fmof(full(tau));
  }
  const double first = alpha / (1 + alpha);
  const korva::LastTerm s{.first = first,
                          .laplace = evaluator(alpha, tau),
                          .last = kLast,
                          .term = term(*last, tau, w),
                          .tail = tailbound(alpha, tau, kLast),
                          .rooterror = rooterror(first, tau)};
  struct Bounds {
    double alpha, tau, w;
    // (n - 1/2)pi < q_n < n pi, and the term falls with q.
    double lower(int n) const { return term((n * kPi) * (n * kPi), tau, w); }
    double upper(int n) const {
      const double q = (n - 0.5) * kPi;
      return term(q * q, tau, w);
    }
    double tailafter(int n) const { return tailbound(alpha, tau, n); }
    bool stops(int n, double sum) const {
      return tailbound(alpha, tau, n) <= kTailTolerance * sum;
    }
    double tailcap(double h) const { return kTailTolerance * h; }
    bool roundoff(int, double) const { return false; }
  };
  const auto answer = korva::fastrule(s, Bounds{alpha, tau, w});
  if (!answer) return fmof(full(tau));
  return {.fm = answer->fm, .cutoff = answer->cutoff, .terms = 0, .failed = {}};
}

korva::Fm DOMMFF(double alpha, double tau) {
  Model m(korva::ModelValues{.alpha = alpha});
  return m.at(tau);
}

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

  const double given = in.partition_coefficient;
  double k = given;
  if (k == 0) {
    k = korva::KCALC(kModule, in, r);
  }

  const double tau = korva::computetau(in, d);
  const double volume = in.phase_volume, area = in.surface_area;
  const std::string undefined = " is not greater than 0, so ALPHA ";
  if (!(volume > 0))
    korva::fail({Field::phase_volume},
         "the volume of the external phase " + korva::fmttrim(volume) +
         undefined + "is not positive and the model cannot be evaluated");
  if (!(area > 0))
    korva::fail({Field::surface_area},
         "the surface area " + korva::fmttrim(area) + undefined +
         "cannot be computed");
  if (!(k > 0)) {
    if (given != 0)
      korva::fail({Field::partition_coefficient},
           "the partition coefficient " + korva::fmttrim(k) + undefined +
           "is not positive and the model cannot be evaluated");
    if (k == 0)
      korva::fail(korva::kestimatefields(),
           "the estimated partition coefficient " + korva::fmttrim(k) +
           " (a saturation concentration of 0 in the external phase)" +
           undefined + "is not positive and the model cannot be evaluated");
    // A negative estimate comes from a negative concentration or vapor
    // pressure in the deck.
    korva::fail(korva::negativekfields(),
         "the estimated partition coefficient " + korva::fmttrim(k) +
         " is less than 0, so ALPHA is not positive and the model cannot be "
         "evaluated");
  }
  const double alpha = volume * 1.0e6 * k / area / in.length();
  // Only hand-edited extremes leave the range of numbers. An ALPHA rounded
  // to 0 would be taken as no external phase at all.
  const std::vector<Field> alphafields{Field::thickness, Field::phase_volume,
                                       Field::surface_area, Field::partition_coefficient};
  if (!std::isfinite(alpha))
    korva::fail(alphafields,
                "ALPHA (volume x 1.0E+06 x K / area / thickness) is beyond the "
                "range of numbers, so the model cannot be evaluated");
  if (!(alpha > 0))
    korva::fail(alphafields,
                "ALPHA (volume x 1.0E+06 x K / area / thickness) is below the "
                "range of numbers, so the model cannot be evaluated");
  r.partition_coefficient = k;
  r.tau = tau;
  r.model.alpha = alpha;
}

void writelisting(const korva::Inputs& in, const korva::Result& r,
                  Listing& l) {
  korva::writecommoninputs(
      l, in, {false, "USER-SPECIFIED DIFFUSION COEFFICIENT (CM2/S)"});
  korva::writesides(l, in);
  korva::valueline(l, "VOLUME OF EXTERNAL PHASE (M3)", in.phase_volume);
  korva::valueline(l, "SURFACE AREA OF POLYMER (CM2)", in.surface_area);
  if (in.phase == 1) korva::choiceline(l, "EXTERNAL PHASE IS", "  AIR");
  if (in.phase == 2) korva::choiceline(l, "EXTERNAL PHASE IS", "  WATER");
  korva::writepartition(l, kPartitionWording, korva::partitionvalues(in));
  korva::writeoutputheader(l, kModule);
  if (r.stop == korva::Stop::category) return korva::writestop(l, r.stop, in);
  korva::writediffusivityestimate(l, r.diffusivity_estimate);
  korva::writepartitionestimate(l, r);
  if (!r.evaluated) return;
  korva::valueline(l, "TAU", r.tau);
  korva::valueline(l, "ALPHA", r.model.alpha);
  korva::writefailures(l, r.fm, kFailure);
  // The result line follows the advice block, with the value of FM.
  if (!r.error) korva::writefraction(l, r.fm, true);
}

namespace {
constexpr std::array<Field, 3> kValueFields{Field::phase_volume, Field::surface_area,
                                            Field::partition_coefficient};
}  // namespace

constinit const korva::ModelDescription kDescription{
    .module = kModule,
    .prepare = prepare,
    .make = korva::keep<Model>,
    .fraction = korva::fractionof<Model>,
    .exact = korva::exactof<Model>,
    .view = writelisting,
    .final = [](const korva::ModelValues& v) { return v.alpha / (1 + v.alpha); },
    .takes = {.alpha = true},
    .valuefields = kValueFields,
    .advicereplacesresult = false,
    // FM = ALPHA (1 - erfcx(sqrt(TAU)/ALPHA)) ~ 2 sqrt(TAU/pi) while
    // sqrt(TAU) << ALPHA: the phase is as good as empty.
    .earlypower = 0.5,
};

}  // namespace mg26
