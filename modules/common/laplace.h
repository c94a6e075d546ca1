// Fraction migrated by numerical inversion of its Laplace transform, for the
// inputs where an eigenfunction series is cut off at its term limit.
//
// Fixed Talbot contour (Abate and Valko, 2004): with r = 2M/(5t),
// s(theta) = r*theta*(cot theta + i), theta_k = k*pi/M,
//   f(t) ~ (r/M) [ F(r) e^{rt}/2 + sum_{k=1}^{M-1} Re( e^{t s_k} F(s_k) (1 + i sigma_k) ) ],
//   sigma(theta) = theta + (theta cot theta - 1) cot theta.
// ACCURACY: in double precision M = 24 gives about 11 correct digits for the
// smooth transforms of the models (larger M loses digits to rounding). The
// error is absolute on the scale of f, so it is best where f is not tiny
// compared with its own variation; for fractions migrated near 1.0E-06 and
// up it is far below the printed precision.
#pragma once

#include <cmath>
#include <complex>

namespace korva {

inline constexpr int kTalbotNodes = 24;

// fbar: the transform, called with complex s; t > 0.
template <class F>
double talbot(F&& fbar, double t, int m = kTalbotNodes) {
  using C = std::complex<double>;
  const double pi = 3.141592653589793;
  const double r = 2.0 * m / (5.0 * t);
  double sum = 0.5 * std::real(fbar(C(r, 0.0))) * std::exp(r * t);
  for (int k = 1; k < m; ++k) {
    const double theta = k * pi / m;
    const double cot = 1.0 / std::tan(theta);
    const C s(r * theta * cot, r * theta);
    const double sigma = theta + (theta * cot - 1.0) * cot;
    sum += std::real(std::exp(t * s) * fbar(s) * C(1.0, sigma));
  }
  return r / m * sum;
}

}  // namespace korva
