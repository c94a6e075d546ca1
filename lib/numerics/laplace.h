// Fraction migrated by numerical inversion of its Laplace transform, for the
// inputs where an eigenfunction series is cut off at its term limit, and
// (in extended precision, talbotexact) for the exact fraction migrated.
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

// The contour of talbotsqrt in extended precision (long double: a 64-bit
// significand on x86-64), for the exact fraction migrated (Fm.fm). The
// rounding error of the contour sum, the part that limits talbot to about
// 1.0E-12, is about e^(2M/5) units of the working precision: with M = 26
// nodes that is 3.3E+04 x 5.4E-20 = 1.8E-15 at most, and the discretisation
// error of the contour at M = 26 is below 1.0E-16 for the models'
// transforms. ACCURACY: within 1.1E-16 relative of the early-time form for
// tanh(q)/(s q) (TAU 1.0E-300 .. 1.0E-02) and of a 30-digit reference for
// every model's transform in its tests (the worst, per model, in the
// model's header); h must be evaluated in long double without cancelling
// digits.
using Complex = std::complex<long double>;
inline constexpr int kExactNodes = 26;

struct ExactNode {
  Complex root, weight;
};
// The nodes, made once and never changed.
const std::vector<ExactNode>& exactnodes();

// |z|^2 and 1/z in extended precision, inline: std::complex's division
// (a library call that guards against overflow) cost more than the rest of
// a node. The magnitudes the models' transforms reach stay far inside the
// range of extended numbers (|z| below 1.0E+2400).
inline long double normx(Complex z) {
  return z.real() * z.real() + z.imag() * z.imag();
}
inline Complex invx(Complex z) {
  const long double n = normx(z);
  return {z.real() / n, -z.imag() / n};
}

// tanh in extended precision without overflow (|Re z| > 23 leaves tanh z =
// +-1 below 2^-64), and without the cancellation of e^x - e^-x near 0.
Complex ctanhx(Complex z);

// f(t) from h, for the transform s^(-3/2) h(sqrt s), in extended precision.
template <class H>
double talbotexact(H&& h, double t) {
  const long double rootr =
      std::sqrt(2.0L * kExactNodes / 5.0L) / std::sqrt(static_cast<long double>(t));
  long double sum = 0;
  for (const ExactNode& n : exactnodes()) sum += std::real(n.weight * h(rootr * n.root));
  return static_cast<double>(sum / (kExactNodes * rootr));
}

// q - tanh q to its last digits: the Taylor series below |q| 0.2 (terms
// falling by 0.016 each), where the difference would cancel; t is tanh q.
Complex qminustanh(Complex q, Complex t);

// The exact fraction migrated from its transform s^(-3/2) h(q) and that of
// what is left, s^(-3/2) l(q), l = first q - h (first: the final value),
// both summed in one pass: hl(q) gives the pair. Above half the final value
// FM is first less what is left, inverted on its own scale, so that FM
// keeps rising to the rounding of a double as it nears the final value
// (the inversion's error there, some 1.0E-16 of first, could put it on
// either side).
template <class HL>
double talbotexactfm(HL&& hl, double t, double first) {
  const long double rootr =
      std::sqrt(2.0L * kExactNodes / 5.0L) / std::sqrt(static_cast<long double>(t));
  long double fm = 0, left = 0;
  for (const ExactNode& n : exactnodes()) {
    const auto [h, l] = hl(rootr * n.root);
    fm += std::real(n.weight * h);
    left += std::real(n.weight * l);
  }
  const long double scale = kExactNodes * rootr;
  if (fm / scale <= 0.5L * first) return static_cast<double>(fm / scale);
  return static_cast<double>(first - left / scale);
}

}  // namespace korva
