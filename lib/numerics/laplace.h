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
#include <vector>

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

// tanh for complex z without overflow: |Re z| > 20 leaves tanh z = +-1 to
// well below double precision.
inline std::complex<double> ctanh(std::complex<double> z) {
  const double x = z.real(), y = z.imag();
  if (std::abs(x) > 20.0) return {x > 0 ? 1.0 : -1.0, 0.0};
  const double d = std::cosh(2.0 * x) + std::cos(2.0 * y);
  return {std::sinh(2.0 * x) / d, std::sin(2.0 * y) / d};
}

// The same contour for transforms s^(-3/2) h(sqrt s), with the power taken
// out: on it s = r sigma, so r s^(-3/2) = r^(-1/2) sigma^(-3/2). Formed
// directly, s q overflows below t 1.0E-200 and underflows above 1.0E+200;
// this way every t keeps its digits. The nodes do not depend on t
// (r t = 2M/5): sqrt(sigma) and the weight exp(r t sigma) (1 + i sigma') /
// (sigma sqrt(sigma)), the first halved.
struct SqrtNode {
  std::complex<double> root, weight;
};

// The nodes for m = 24 (kTalbotNodes) or 32, made once and never changed;
// std::invalid_argument for any other m.
const std::vector<SqrtNode>& sqrtnodes(int m);

// f(t) from h, as talbot gives it from s^(-3/2) h(sqrt s).
template <class H>
double talbotsqrt(H&& h, double t, int m = kTalbotNodes) {
  // sqrt(r), formed so that a t below the normal numbers keeps it finite.
  const double rootr = std::sqrt(2.0 * m / 5.0) / std::sqrt(t);
  double sum = 0.0;
  for (const SqrtNode& n : sqrtnodes(m))
    sum += std::real(n.weight * h(rootr * n.root));
  return sum / (m * rootr);
}

}  // namespace korva
