// MG23: the worst-case model, its core and its listing.
#include "models/mg23/mg23.h"

#include <cmath>
#include <complex>

#include "estimators/estimators.h"
#include "evaluation/checks.h"
#include "numerics/laplace.h"
#include "views/listing/sections.h"

namespace mg23 {

// FM = 1 - sum_{n>=1} (2/B_n^2) exp(-B_n^2 TAU), B_n = (2n-1) pi/2, summed
// until |TERM/SUM| <= 1.0E-8 (relative to the running sum), at most 1000
// terms. The test is met within 13 terms for TAU >= 0.01 and needs 998
// at TAU = 1.0E-06; below about 9.94E-07 it is never met. An exp that
// underflows gives 0, so a large TAU converges at once with FM = 1.
Series dommfiseries(double tau) {
  constexpr double pi = 3.141592653589793;
  double sum = 1.0;
  for (int n = 1; n <= kMaxTerms; ++n) {
    const double b = (2 * n - 1) * pi / 2;
    const double b2 = b * b;
    const double term = 2 * std::exp(-b2 * tau) / b2;
    sum -= term;
    if (std::abs(term / sum) <= 1.0e-8) return {sum, n, true};
  }
  return {sum, kMaxTerms, false};
}

// Fixed Talbot inversion of FM's transform. ACCURACY: about 11 digits
// against 2 sqrt(TAU/pi) for TAU below 1.0E-03 and against the converged
// series above. The nodes scale with 1/TAU and the transform falls as
// s^-1.5, which leaves the double range below TAU of about 1.0E-200; below
// 1.0E-100 the short-time form 2 sqrt(TAU/pi) is used, exact there.
double fmlaplace(double tau) {
  // sqrt(TAU) first: TAU/pi underflows for a subnormal TAU.
  if (tau < 1.0e-100) return 2 * std::sqrt(tau) / std::sqrt(3.141592653589793);
  auto fbar = [](std::complex<double> s) {
    const std::complex<double> q = std::sqrt(s);
    return std::tanh(q) / (s * q);
  };
  return korva::talbot(fbar, tau);
}

korva::Fm DOMMFI(double tau) {
  const Series s = dommfiseries(tau);
  if (s.converged) return {.fm = s.sum, .cutoff = false, .terms = s.terms, .failed = {}};
  // The cut-off partial sum is not a fraction migrated, and the advice's
  // "below 1.0E-04" is false for TAU from about 7.9E-09 up: use the
  // evaluator that is accurate exactly where the series is slow.
  return {.fm = fmlaplace(tau), .cutoff = true, .terms = 0, .failed = {}};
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
    .view = writelisting,
    .final = [](const korva::ModelValues&) { return 1.0; },
    .takes = {},
    .valuefields = {},
    .advicereplacesresult = true,
    // FM = 2 sqrt(TAU/pi) while the far face is not felt.
    .earlypower = 0.5,
};

}  // namespace mg23
