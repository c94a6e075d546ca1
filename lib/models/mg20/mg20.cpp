// MG20: the mass-transfer model, its core and its listing.
#include "models/mg20/mg20.h"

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

namespace mg20 {

using korva::kPi;

using korva::Field;
using korva::Listing;
constexpr korva::Module kModule = korva::Module::MG20;

namespace {

constexpr char kFailure[] = "RUNTIME ERROR.Root search failed in ROOTBFI. N = ";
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


}  // namespace

Root rootsearch(double gamma, std::int32_t n) {
  if (n <= 0) return {0, 0, true};
  const double pi = 2 * std::acos(0.0);
  const double start = (n - 1) * pi + 0.001;
  // A step below 1.0E-12 ends the search, and below 1.0E-12 x where the
  // root is below 1: for a small GAMMA the first root, about sqrt(GAMMA),
  // lies far left of the start, the first tangent step lands far left of
  // the root (near 2 GAMMA/0.001), and the steps back double x, each
  // smaller than 1.0E-12 while x is.
  auto settled = [](double next, double x) {
    return std::fabs(next - x) < (x < 1 ? kTol * x : kTol);
  };
  double x = start;
  int steps = 0;
  // Cotangent form: smooth from the left end of the interval.
  for (;;) {
    if (steps == kStepLimit) return {x, steps, false};
    ++steps;
    const double s = std::sin(x);
    const double f = 1 / std::tan(x) - x / gamma;
    const double next = x - f / (-(1 / gamma + 1 / (s * s)));
    if (steps == 1 && next < x) break;  // root left of the start: tangent form
    if (settled(next, x)) return {next, steps, true};
    x = next;
  }
  // Tangent form, from the same start.
  x = start;
  for (;;) {
    if (steps == kStepLimit) return {x, steps, false};
    ++steps;
    const double c = std::cos(x);
    const double f = std::tan(x) - gamma / x;
    const double next = x - f / (gamma / (x * x) + 1 / (c * c));
    if (settled(next, x)) return {next, steps, true};
    x = next;
  }
}

double laplacefm(double gamma, double tau) {
  using C = std::complex<double>;
  return korva::talbot(
      [gamma](C s) {
        const C q = std::sqrt(s);
        const C t = std::tanh(q);
        // Divided through by a large GAMMA, whose product with s q could
        // overflow.
        if (gamma > 1) return t / (s * q * (q * t / gamma + 1.0));
        return gamma * t / (s * q * (q * t + gamma));
      },
      tau);
}

double shorttimefm(double gamma, double tau) {
  const double rt = std::sqrt(tau), y = gamma * rt;
  // (erfcx(y) - 1 + 2y/sqrt(pi))/GAMMA, as GAMMA TAU erfcxseries(y, 2)
  // for a small y (no cancellation, no 1/GAMMA to overflow) and as
  // sqrt(TAU) ((erfcx(y) - 1)/y + 2/sqrt(pi)) for a large one.
  if (y <= 0.5) return gamma * tau * korva::erfcxseries(y, 2);
  return rt * ((korva::erfcx(y) - 1) / y + korva::kTwoOverSqrtPi);
}

double evaluator(double gamma, double tau) {
  return tau < kShortTime ? shorttimefm(gamma, tau) : laplacefm(gamma, tau);
}

double exactfm(double gamma, double tau) {
  // (GAMMA 0, no transfer at all, is its limit: FM = 0.)
  if (gamma <= kTinyGamma) return -std::expm1(-gamma * tau);
  double fm;
  if (tau < kExactShort) {
    const double rt = std::sqrt(tau), y = gamma * rt;
    fm = y <= 0.5 ? gamma * tau * korva::erfcxseries(y, 2)
                  : rt * ((korva::erfcxexact(y) - 1) / y + korva::kTwoOverSqrtPi);
  } else {
    // h(q) = GAMMA tanh q / (q tanh q + GAMMA) and what is left, q - h =
    // (q^2 tanh q + GAMMA (q - tanh q)) / (q tanh q + GAMMA), divided
    // through by GAMMA.
    const long double ig = 1.0L / gamma;
    fm = korva::talbotexactfm(
        [ig](auto q) {
          using R = typename decltype(q)::value_type;
          const auto t = korva::ctanhx(q);
          const auto id = korva::invx(q * t * R(ig) + R(1));
          return std::pair(t * id, (q * q * t * R(ig) + korva::qminustanh(q, t)) * id);
        },
        tau, 1.0, !korva::moderate({gamma}));
  }
  return std::clamp(fm, 0.0, 1.0);
}

namespace {

// TERM(beta^2), exactly as the series sums it (exp taken as 0 once
// beta^2 TAU reaches 120).
double term(double b2, double tau, double gamma) {
  const double g2 = gamma * gamma;
  const double e = b2 * tau < 120 ? std::exp(-b2 * tau) : 0.0;
  return 2 * g2 * e / ((b2 + g2 + gamma) * b2);
}

// The cancellation rule: a converged 1 - SUM of n terms loses up to about
// n units of 2^-52 to rounding; where that could reach the fourth digit of
// |SUM| the transform gives the value instead.
bool roundoff(int n, double sum) { return n * 0x1p-52 > 1.0e-4 * sum; }

// A bound on what the roots' errors (measured at most 1.2E-16 relative over
// GAMMA 1.0E-04 .. 1.0E+06 and every root number; 1.0E-15 allowed, with the
// rounding of b^2 TAU) move the sum: |d TERM/d b| b <= TERM (2 b^2 TAU + 4),
// summed over the roots (TERM b^2 TAU <= 4 TAU exp(-b^2 TAU)).
double rooterror(double tau) {
  constexpr double delta = 1.0e-15 + 0x1p-51;
  return delta * (4 + 8 * tau + 4 * std::sqrt(tau / kPi));
}

// The terms after the n-th: b_k > (k-1)pi and TERM falls with b, so they
// sum to at most TERM(n pi) plus 1/pi times its integral from n pi, where
// TERM(b) <= c exp(-b^2 TAU)/b^2, c = 2 GAMMA^2 min(1/(GAMMA^2+GAMMA),
// 1/(n pi)^2); that integral is below both c/(n pi) (no exp) and
// c sqrt(pi) erfc(n pi sqrt TAU)/(2 sqrt TAU (n pi)^2).
double tailafter(double gamma, double tau, int n) {
  const double u = n * kPi;
  const double g2 = gamma * gamma;
  const double c = 2 * g2 * std::fmin(1 / (g2 + gamma), 1 / (u * u));
  const double rt = std::sqrt(tau);
  const double flat = c / u;
  const double decaying =
      c * std::sqrt(kPi) * std::erfc(u * rt) / (2 * rt * u * u);
  return term(u * u, tau, gamma) + std::fmin(flat, decaying) / kPi;
}

korva::Fm fmof(const korva::RootSeries& s) {
  return {.fm = s.fm, .cutoff = s.cutoff, .terms = s.terms, .failed = s.failed};
}

// GAMMA as the series takes it. Above kLargeGamma the roots and terms are
// those of an unlimited GAMMA to the last bit (they differ by parts in
// 1/GAMMA^2 and 1/GAMMA), while GAMMA^2 would overflow.
double seriesgamma(double gamma) {
  return gamma > kLargeGamma ? kLargeGamma : gamma;
}

korva::RootSeries sum(korva::RootTable& table, double gamma, double tau) {
  const double g = seriesgamma(gamma);
  korva::RootSeries r = korva::sumroots(
      table, 1.0, kTermLimit,
      [g](std::int32_t n, bool& found) {
        const Root root = rootsearch(g, n);
        found = root.settled;
        return root.beta;
      },
      [&](double b2) { return term(b2, tau, g); },
      [&] { return evaluator(gamma, tau); },
      [](std::int32_t, double) { return true; });
  // FM = 1 - SUM loses a fraction far below 1.0E-09 to the rounding of
  // SUM: 1.00E-15 printed as 5.55E-16, or below 0.
  if (!r.cutoff && roundoff(r.terms, std::fabs(r.fm)))
    r.fm = evaluator(gamma, tau);
  return r;
}

// For a GAMMA up to kTinyGamma: FM = 1 - exp(-GAMMA TAU), where the series
// cannot be summed (1 - SUM lies below the rounding of SUM wherever it is
// not close to 1, and GAMMA^2 underflows below 1.0E-154).
// Why it is exact: b_1^2 = GAMMA (1 - GAMMA/3 + ...) with weight
// 2 GAMMA^2/(b_1^2 (b_1^2 + GAMMA^2 + GAMMA)) = 1 - O(GAMMA^2); the other
// weights sum to about GAMMA^2/45, and their terms move FM by at most
// GAMMA^2 TAU/3. So FM = 1 - exp(-GAMMA TAU) within about GAMMA/3 of
// itself at every TAU. Never cut off, as the series summed in double
// precision is not: its 999th term is below 1.0E-40 while SUM carries a
// rounding of about 1.0E-16, so its test passes long before.
korva::Fm tinygamma(double gamma, double tau) {
  return {.fm = -std::expm1(-gamma * tau), .cutoff = false, .terms = 0,
          .failed = {}};
}

}  // namespace

Model::Model(const korva::ModelValues& v)
    : gamma(v.gamma),
      // Only for a model whose terms are defined and fall with the root.
      fast(std::isfinite(v.gamma) && v.gamma > 0),
      // The term of root n is at most about 2 exp(-(n pi)^2 TAU)/(n pi)^2;
      // it reaches 1.0E-08 of a sum of a few hundredths near
      // (n pi)^2 TAU = 14.
      quick(14 / ((kQuickTerms * kPi) * (kQuickTerms * kPi))) {}

korva::RootSeries series(double gamma, double tau) {
  korva::RootTable fresh;
  return sum(fresh, gamma, tau);
}

korva::RootSeries Model::full(double tau) { return sum(roots, gamma, tau); }

korva::Fm Model::at(double tau) {
  korva::Fm f = fraction(tau);
  // The model's own bounds: never below 0, never above 1. A value outside
  // them is no fraction migrated, and no such value reaches a listing.
  // (Only for a GAMMA of the model: a direct call with another one gets
  // the series' value and its search failures as they are.)
  if (fast && !(f.fm >= 0 && f.fm <= 1))
    korva::fail(korva::modelfields(kDescription),
         "the fraction migrated cannot be computed for TAU " +
         korva::fmttrim(tau) + " and GAMMA " + korva::fmttrim(gamma) +
         " (the series gives a value outside 0 to 1)");
  return korva::withexact(f, exact(tau));
}

namespace {

// Root n of b tan b = GAMMA to the last bits, for the exact value (the
// listed one keeps ROOTBFI's): b = M + e, M = (n - 1) pi, e in (0, pi/2)
// the root of h(e) = (M + e) sin e - GAMMA cos e, which rises from -GAMMA
// to M + pi/2; Newton from atan(GAMMA/(M + pi/4)) (atan(sqrt GAMMA) for the
// first, near sqrt GAMMA for a small GAMMA), kept inside the bracket that
// h's sign narrows, bisection where a step leaves it; stopped after a step
// below 2^-40 of b (its error then the square of that). Some 4 steps,
// against ROOTBFI's 0.6 us.
double exactroot(double gamma, int n) {
  const double m = (n - 1) * kPi;
  double lo = 0, hi = kPi / 2;
  double e = n == 1 ? std::atan(std::sqrt(gamma)) : std::atan(gamma / (m + kPi / 4));
  for (int i = 0; i < 80; ++i) {
    const double s = std::sin(e), c = std::cos(e);
    const double h = (m + e) * s - gamma * c;
    (h < 0 ? lo : hi) = e;
    const double d = s + (m + e) * c + gamma * s;
    const double step = h / d;
    // A step this small leaves an error of its square: e is settled.
    if (std::fabs(step) <= 0x1p-40 * (m + e)) {
      e -= step;
      break;
    }
    const double next = e - step;
    e = next > lo && next < hi ? next : 0.5 * (lo + hi);
    if (!(hi - lo > 0x1p-53 * (m + e))) break;
  }
  return m + e;
}

// x cot x = sum_n a_n x^(2n), a_n = -2 zeta(2n)/pi^(2n) (mpmath), n = 0..25.
constexpr double kXCotX[26] = {
    1.0, -0.3333333333333333333333, -0.02222222222222222222222,
    -0.002116402116402116402116, -0.0002116402116402116402116,
    -0.00002137779915557693335471, -0.000002164404280806397208514,
    -2.19259478518737777997e-7, -2.221460878997967907606e-8,
    -2.250784651680899285421e-9, -2.280515120459218286586e-10,
    -2.310643259900262409653e-11, -2.341170681982488395921e-12,
    -2.372101740023365429503e-13, -2.403441533330770617909e-14,
    -2.435195402918336873112e-15, -2.46736880451720747059e-16,
    -2.49996727712208089799e-17, -2.532996435740634831518e-18,
    -2.566461970282628661122e-19, -2.600369646013727358856e-20,
    -2.634725304415380134174e-21, -2.669534864157394953455e-22,
    -2.704804322109030990423e-23, -2.740539754369951344826e-24,
    -2.776747317316443484115e-25};

// 1 - w_1, the weights after the first, for the first root b (w its
// weight). With phi = b cot b (= b^2/GAMMA at the root), w = 2/(phi^2 +
// phi + b^2), so 1 - w = E/(phi^2 + phi + b^2), E = phi^2 + phi + b^2 - 2,
// whose terms cancel to order b^4 for a small b: with psi = phi - 1 +
// b^2/3 = sum_{n>=2} a_n b^(2n) and psi3 its terms from n = 3,
//   E = (2/45) b^4 + 3 psi3 - (2/3) b^2 psi + psi^2,
// every part of size b^4 at most, none cancelling below b^6 (to b^50: the
// first term left out below 1.0E-17 of E up to b 1.4). From b 1.4 (GAMMA
// 8.1) 1 - w itself is within a digit of its value.
double firstdeficit(double b, double w) {
  if (!(b < 1.4)) return 1 - w;
  const double x2 = b * b;
  double psi3 = 0;
  for (int n = 25; n >= 3; --n) psi3 = (psi3 + kXCotX[n]) * x2;
  psi3 *= x2 * x2;  // sum_{n>=3} a_n x^(2n)
  const double psi = kXCotX[2] * x2 * x2 + psi3;
  const double phi = 1 - x2 / 3 + psi;
  const double e = 2.0 / 45 * x2 * x2 + 3 * psi3 - 2.0 / 3 * x2 * psi + psi * psi;
  return e / (phi * phi + phi + x2);
}

}  // namespace

double Model::exact(double tau) {
  if (!(gamma > kTinyGamma) || !(tau >= kExactShort) || !fast)
    return exactfm(gamma, tau);
  const double g = seriesgamma(gamma);
  // The series needs the roots up to b^2 TAU = kExactCut, b_n above
  // (n - 1) pi: past kExactRoots of them the inversion is cheaper (decided by
  // TAU alone, so that a kept Model gives what a new one gives).
  const double needed = std::sqrt(kExactCut / tau) / kPi + 2;
  if (needed > kExactRoots) return exactfm(gamma, tau);
  auto root = [&](std::size_t n) {
    while (polished.size() < n)
      polished.push_back(exactroot(g, static_cast<int>(polished.size()) + 1));
    return polished[n - 1];
  };
  // The weights 2 GAMMA^2/(b^2 (b^2 + GAMMA^2 + GAMMA)), summing to 1.
  auto weight = [g](double b) {
    const double bg = b / g;
    return 2 / (b * b * (bg * bg + 1 + 1 / g));
  };
  // FM = sum w_n (1 - exp(-b_n^2 TAU)) = D + w_1 (1 - e_1) - sum_{n>=2}
  // w_n e_n, D = 1 - w_1 the weights after the first: nothing cancels more
  // than the factor 1/(1 - e_2) <= 5.6 of D's share (e_2 below
  // exp(-pi^2 0.02)), where 1 - SUM lost everything a small GAMMA's FM
  // holds.
  const double b1 = root(1), w1 = weight(b1);
  double fm = firstdeficit(b1, w1) - w1 * std::expm1(-b1 * b1 * tau);
  for (std::size_t n = 2;; ++n) {
    const double b = root(n);
    if (!(b * b * tau < kExactCut) || n > 1000) break;
    fm -= weight(b) * std::exp(-b * b * tau);
  }
  return std::clamp(fm, 0.0, 1.0);
}

korva::Fm Model::fraction(double tau) {
  // (GAMMA 0, no transfer at all, is its limit: FM = 0.)
  if (gamma >= 0 && gamma <= kTinyGamma) return tinygamma(gamma, tau);
  if (!fast || !(tau < quick)) return fmof(full(tau));
  constexpr int kLast = kTermLimit - 1;
  if (!last) {
    // The decision needs that root: without it the series is summed.
    bool found = true;
    if (static_cast<int>(roots.squares.size()) >= kLast) {
      last = roots.squares[kLast - 1];
      for (std::int32_t n : roots.failed) found = found && n != kLast;
    } else {
      const Root r = rootsearch(seriesgamma(gamma), kLast);
      last = r.beta * r.beta;
      found = r.settled;
    }
    if (!found) fast = false;
    if (!fast) return fmof(full(tau));
  }
  const double g = seriesgamma(gamma);
  const korva::LastTerm s{.first = 1.0,
                          .laplace = evaluator(gamma, tau),
                          .last = kLast,
                          .term = term(*last, tau, g),
                          .tail = tailafter(g, tau, kLast),
                          .rooterror = rooterror(tau)};
  struct Bounds {
    double gamma, tau;
    // (n - 1)pi < b_n < (n - 1/2)pi, and the term falls with b.
    double lower(int n) const {
      const double b = (n - 0.5) * kPi;
      return term(b * b, tau, gamma);
    }
    double upper(int n) const {
      if (n == 1) return HUGE_VAL;
      const double b = (n - 1) * kPi;
      return term(b * b, tau, gamma);
    }
    double tailafter(int n) const { return mg20::tailafter(gamma, tau, n); }
    bool stops(int, double) const { return true; }
    double tailcap(double) const { return HUGE_VAL; }
    bool roundoff(int n, double sum) const { return mg20::roundoff(n, sum); }
  };
  const auto answer = korva::fastrule(s, Bounds{g, tau});
  if (!answer) return fmof(full(tau));
  return {.fm = answer->fm, .cutoff = answer->cutoff, .terms = 0, .failed = {}};
}

korva::Fm DOMBFI(double gamma, double tau) {
  Model m(korva::ModelValues{.gamma = gamma});
  return m.at(tau);
}

void prepare(const korva::Inputs& in, korva::Result& r) {
  if (korva::categorystops(in)) {
    r.stop = korva::Stop::category;
    return;
  }
  // A given coefficient needs no flow velocity: let it pass the
  // stagnant-water check.
  double water_velocity = in.water_velocity;
  if (in.mass_transfer_coefficient != 0 && water_velocity == 0)
    water_velocity = 10.0;

  double d = in.diffusivity;
  if (d == 0)
    r.diffusivity_estimate = d =
        korva::DPCALC(in.molecular_weight, in.polymer_type);
  r.diffusivity = d;

  const double vp_atm = in.vapor_pressure / 760;
  const double given = in.partition_coefficient;
  double k = given;
  if (k == 0) {
    // Line 8 is this module's polymer saturation, line 13 its fallback.
    k = korva::KCALC(
        {.kow = in.octanol_water_coefficient,
         .melt = in.melt_temperature,
         .vp_atm = vp_atm,
         .mw = in.molecular_weight,
         .phase_sat = 0,  // no solid external phase
         .initial = in.polymer_saturation,
         .water_sat = in.water_saturation,
         .air_sat = in.air_saturation,
         .polymer_sat = in.initial_concentration,
         .phase = in.phase},
        r,
        {.octanol = Field::octanol_water_coefficient,
         .polymer_saturation = Field::initial_concentration,
         .initial = Field::polymer_saturation});
  }

  if (in.phase == 2 && water_velocity < 10) {
    r.stop = korva::Stop::stagnant;
    return;
  }

  const std::string undefined =
      " is not greater than 0, so GAMMA is not positive and the model "
      "cannot be evaluated";
  if (!(k > 0)) {
    if (given != 0)
      korva::fail({Field::partition_coefficient},
           "the partition coefficient " + korva::fmttrim(k) + undefined);
    if (k == 0)
      korva::fail(korva::kestimatefieldsfromc0(),
           "the estimated partition coefficient " + korva::fmttrim(k) +
           " (a saturation concentration of 0 in the external phase)" +
           undefined);
    // A negative estimate comes from a negative concentration or vapor
    // pressure in the deck.
    korva::fail(korva::negativekfields(),
         "the estimated partition coefficient " + korva::fmttrim(k) +
         " is less than 0, so GAMMA is not positive and the model cannot be "
         "evaluated");
  }
  r.partition_coefficient = k;

  double km = in.mass_transfer_coefficient;
  // (RKCALC reports an estimate that is not a positive number itself.)
  if (km == 0) r.mass_transfer_estimate = km = korva::RKCALC(in, vp_atm);

  const double tau = korva::computetau(in, d);
  if (!(km > 0))
    korva::fail({Field::mass_transfer_coefficient},
         "the mass transfer coefficient " + korva::fmttrim(km) + undefined);
  const double gamma = km * k * in.length() / d;
  // Only hand-edited extremes leave the range of numbers. A GAMMA rounded
  // to 0 would be taken as no mass transfer at all, whatever TAU.
  const std::vector<Field> gammafields{Field::diffusivity, Field::thickness,
                                       Field::partition_coefficient,
                                       Field::mass_transfer_coefficient};
  if (!std::isfinite(gamma))
    korva::fail(gammafields,
                "GAMMA (KM x K x thickness / D) is beyond the range of numbers, so "
                "the model cannot be evaluated");
  if (!(gamma > 0))
    korva::fail(gammafields,
                "GAMMA (KM x K x thickness / D) is below the range of numbers, so "
                "the model cannot be evaluated");
  r.mass_transfer_coefficient = km;
  r.tau = tau;
  r.model.gamma = gamma;
}

void writelisting(const korva::Inputs& in, const korva::Result& r,
                  Listing& l) {
  korva::writecommoninputs(
      l, in, {false, "USER-SPECIFIED DIFFUSION COEFFICIENT(CM2/S)"});
  korva::writesides(l, in);
  if (in.phase == 1) korva::choiceline(l, "EXTERNAL PHASE IS", "  AIR");
  if (in.phase == 2) korva::choiceline(l, "EXTERNAL PHASE IS", "  WATER");
  // Line 8 is this module's polymer saturation, line 13 its fallback.
  korva::writepartition(l, kPartitionWording,
      {.phase = in.phase, .given = in.partition_coefficient,
       .polymer_sat = in.initial_concentration,
       .fallback = in.polymer_saturation, .air_sat = in.air_saturation,
       .water_sat = in.water_saturation, .vapor_pressure = in.vapor_pressure,
       .melt = in.melt_temperature, .kow = in.octanol_water_coefficient});
  // (The velocity a given coefficient lets pass as 10 is not echoed: the
  // echo then shows the coefficient alone.)
  korva::writetransfer(l, korva::transfervalues(in));
  korva::writeoutputheader(l, kModule);
  if (r.stop == korva::Stop::category) return korva::writestop(l, r.stop, in);
  korva::writediffusivityestimate(l, r.diffusivity_estimate);
  korva::writepartitionestimate(l, r);
  // Only a velocity as read stops the run (a given coefficient lets a
  // velocity of 0 pass), so the message shows the deck's value.
  if (r.stop == korva::Stop::stagnant) return korva::writestop(l, r.stop, in);
  if (r.mass_transfer_estimate)
    korva::valueline(l, "ESTD. MASS TRANSFER COEFFICIENT (CM/S)",
                     *r.mass_transfer_estimate);
  if (!r.evaluated) return;
  korva::valueline(l, "TAU", r.tau);
  korva::valueline(l, "GAMMA", r.model.gamma);
  korva::writefailures(l, r.fm, kFailure);
  // The result line follows the advice block, with the value of FM.
  if (!r.error) korva::writefraction(l, r.fm, true);
}

namespace {
constexpr std::array<Field, 2> kValueFields{Field::partition_coefficient,
                                            Field::mass_transfer_coefficient};
}  // namespace

constinit const korva::ModelDescription kDescription{
    .module = kModule,
    .prepare = prepare,
    .make = korva::keep<Model>,
    .fraction = korva::fractionof<Model>,
    .exact = korva::exactof<Model>,
    .view = writelisting,
    // GAMMA 0 holds everything back.
    .final = [](const korva::ModelValues& v) {
      return std::isnan(v.gamma) ? korva::kNone : v.gamma > 0 ? 1.0 : 0.0;
    },
    .takes = {.gamma = true},
    .valuefields = kValueFields,
    .advicereplacesresult = false,
    // FM = (erfcx(GAMMA sqrt(TAU)) - 1 + 2 GAMMA sqrt(TAU/pi))/GAMMA ~
    // GAMMA TAU while GAMMA sqrt(TAU) << 1: the surface sets the pace.
    .earlypower = 1.0,
};

}  // namespace mg20
