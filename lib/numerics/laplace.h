// Fraction migrated by numerical inversion of its Laplace transform, for the
// inputs where an eigenfunction series is cut off at its term limit, and
// (in extended precision, talbotexactfm) for the exact fraction migrated.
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
#include <initializer_list>
#include <vector>

#include "numerics/constants.h"

namespace korva {

inline constexpr int kTalbotNodes = 24;

// fbar: the transform, called with complex s; t > 0.
template <class F>
double talbot(F&& fbar, double t, int m = kTalbotNodes) {
  using C = std::complex<double>;
  const double pi = kPi;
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
// transforms. ACCURACY: within 2.3E-16 relative of the early-time form for
// tanh(q)/(s q) at 24 nodes during its making, and within 8E-16 of the
// 30-digit references of the models' tests wherever it gives their exact
// value (the worst, per model, in the model's header); h must be evaluated
// in long double without cancelling digits. Cost: some 5 us an inversion
// (26 extended tanh), against 0.5 us for talbot.
using Complex = std::complex<long double>;
inline constexpr int kExactNodes = 26;

struct ExactNode {
  Complex root, weight;
};
// The nodes, made once and never changed.
const std::vector<ExactNode>& exactnodes();

// |z|^2 and 1/z, inline: std::complex's division (a library call that
// guards against overflow) cost more than the rest of a node. The
// magnitudes the models' transforms reach stay far inside the range of
// extended numbers (|z| below 1.0E+2400); in double a node that leaves the
// range is made again in extended precision (talbotexactfm).
template <class T>
T normx(std::complex<T> z) {
  return z.real() * z.real() + z.imag() * z.imag();
}
template <class T>
std::complex<T> invx(std::complex<T> z) {
  const T n = normx(z);
  return {z.real() / n, -z.imag() / n};
}

// tanh in extended precision without overflow (|Re z| > 23 leaves tanh z =
// +-1 below 2^-64), and without the cancellation of e^x - e^-x near 0; the
// double one is ctanh.
Complex ctanhx(Complex z);
inline std::complex<double> ctanhx(std::complex<double> z) { return ctanh(z); }

// q - tanh q to its last digits: the Taylor series below |q| 0.2 (terms
// falling by 0.016 each), where the difference would cancel; t is tanh q.
Complex qminustanh(Complex q, Complex t);
std::complex<double> qminustanh(std::complex<double> q, std::complex<double> t);
// 1 - tanh(z)/z by that series (for |z| below 0.2).
std::complex<double> tanhdefect(std::complex<double> z);

// Whether every value lies within 1.0E-100 .. 1.0E+100 of 1 in size (the
// nodes in double then stay within the range of doubles).
inline bool moderate(std::initializer_list<double> values) {
  for (double v : values)
    if (!(std::fabs(v) > 1.0e-100 && std::fabs(v) < 1.0e100)) return false;
  return true;
}

// Of the 26 nodes, the first 13 carry weights up to 3.1E+04 (against the
// sum's scale, 26) and are summed in extended precision; the next 8 have
// weights below 1, so that double's rounding there costs at most 1.0E-17
// of the result, and are summed in double; the last 5, weights below
// 2.5E-17, are left out (their part is below 1.0E-18). (With 10 in extended
// precision the error grew to 3E-15 for a fifth less time.)
inline constexpr int kExactWide = 13, kExactUsed = 21;

// The exact fraction migrated (f(t) in extended precision) from its
// transform s^(-3/2) h(q) and that of what is left, s^(-3/2) l(q),
// l = first q - h (first: the final value), both summed in one pass: hl(q)
// gives the pair, for q a complex of long double or of double (the nodes
// of small weight). Above half the final value FM is first less what is
// left, inverted on its own scale, so that FM keeps rising to the rounding
// of a double as it nears the final value. wide: every node in extended
// precision (a model value that leaves the range of doubles).
template <class HL>
double talbotexactfm(HL&& hl, double t, double first, bool wide = false) {
  // Far out in the range of numbers double could underflow where extended
  // precision does not: every node in extended precision there.
  wide = wide || !(t > 1.0e-100 && t < 1.0e100);
  const long double rootr =
      std::sqrt(2.0L * kExactNodes / 5.0L) / std::sqrt(static_cast<long double>(t));
  const std::vector<ExactNode>& nodes = exactnodes();
  long double fm = 0, left = 0;
  for (int k = 0; k < kExactUsed; ++k) {
    const ExactNode& n = nodes[static_cast<std::size_t>(k)];
    const Complex q = rootr * n.root;
    if (k >= kExactWide && !wide) {
      const auto [h, l] = hl(std::complex<double>(q));
      if (std::isfinite(h.real()) && std::isfinite(h.imag()) &&
          std::isfinite(l.real()) && std::isfinite(l.imag())) {
        fm += std::real(n.weight * Complex(h));
        left += std::real(n.weight * Complex(l));
        continue;
      }
    }
    const auto [h, l] = hl(q);
    fm += std::real(n.weight * h);
    left += std::real(n.weight * l);
  }
  const long double scale = kExactNodes * rootr;
  if (fm / scale <= 0.5L * first) return static_cast<double>(fm / scale);
  return static_cast<double>(first - left / scale);
}

}  // namespace korva
