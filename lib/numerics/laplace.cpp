// The contour nodes of talbotsqrt.
#include "numerics/laplace.h"

#include <stdexcept>
#include <string>

namespace korva {

namespace {

std::vector<SqrtNode> makenodes(int m) {
  using C = std::complex<double>;
  const double pi = kPi;
  const double rt = 2.0 * m / 5.0;
  std::vector<SqrtNode> nodes{{C(1.0), C(0.5 * std::exp(rt))}};
  for (int k = 1; k < m; ++k) {
    const double theta = k * pi / m;
    const double cot = 1.0 / std::tan(theta);
    const C sigma(theta * cot, theta);
    const C root = std::sqrt(sigma);
    const double dsigma = theta + (theta * cot - 1.0) * cot;
    nodes.push_back(
        {root, std::exp(rt * sigma) / (sigma * root) * C(1.0, dsigma)});
  }
  return nodes;
}

std::vector<ExactNode> makeexactnodes() {
  const long double pi = 3.141592653589793238462643383279502884L;
  constexpr int m = kExactNodes;
  const long double rt = 2.0L * m / 5.0L;
  std::vector<ExactNode> nodes{{Complex(1.0L), Complex(0.5L * std::exp(rt))}};
  for (int k = 1; k < m; ++k) {
    const long double theta = k * pi / m;
    const long double cot = 1.0L / std::tan(theta);
    const Complex sigma(theta * cot, theta);
    const Complex root = std::sqrt(sigma);
    const long double dsigma = theta + (theta * cot - 1.0L) * cot;
    nodes.push_back(
        {root, std::exp(rt * sigma) / (sigma * root) * Complex(1.0L, dsigma)});
  }
  return nodes;
}

}  // namespace

const std::vector<ExactNode>& exactnodes() {
  static const std::vector<ExactNode> nodes = makeexactnodes();
  return nodes;
}

namespace {

// (-1)^j/(2j+1)! and (-1)^j/(2j)!, j = 0 .. 12.
constexpr int kTaylorTerms = 13;
struct Taylor {
  long double sine[kTaylorTerms], cosine[kTaylorTerms];
};
constexpr Taylor taylor() {
  Taylor t{};
  long double f = 1;  // 1/k!
  for (int k = 0; k < 2 * kTaylorTerms; ++k) {
    if (k > 0) f /= k;
    const long double v = (k / 2) % 2 ? -f : f;
    if (k % 2) t.sine[k / 2] = v;
    else t.cosine[k / 2] = v;
  }
  return t;
}
constexpr Taylor kTaylor = taylor();

// sin a and cos a in extended precision, a few units of 2^-64: a reduced by
// Cody and Waite's method with pi/2 in three parts (the first two exact in
// a product with any quotient below 2^33), then the Taylor series on
// |r| <= pi/4 to r^25 (the first term left out below 2^-70 of the sum).
// glibc's sinl and cosl take some 180 ns each; this about 15 for both.
void sincosx(long double a, long double& s, long double& c) {
  if (!(std::fabs(a) < 1.0e9L)) {
    s = std::sin(a);
    c = std::cos(a);
    return;
  }
  constexpr long double p1 = 1686629713.0L / 1073741824.0L;          // 2^30
  constexpr long double p2 = 280256794.0L / 4611686018427387904.0L;  // 2^62
  constexpr long double p3 = 8.33374291852087832829586446853e-20L;
  constexpr long double twobypi = 0.6366197723675813430755351L;
  const long double k = std::rint(a * twobypi);  // (nearbyint: 130 ns)
  const long double r = ((a - k * p1) - k * p2) - k * p3;
  const long double r2 = r * r;
  long double sr = 0, cr = 0;
  for (int j = kTaylorTerms - 1; j >= 0; --j) {
    sr = sr * r2 + kTaylor.sine[j];
    cr = cr * r2 + kTaylor.cosine[j];
  }
  sr *= r;
  switch (static_cast<long long>(k) & 3) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

}  // namespace

// 1/k!, k = 0 .. 20.
struct Factorials {
  long double inverse[21];
};
constexpr Factorials factorials() {
  Factorials f{};
  f.inverse[0] = 1;
  for (int k = 1; k < 21; ++k) f.inverse[k] = f.inverse[k - 1] / k;
  return f;
}
constexpr Factorials kFactorials = factorials();

// e^a - 1 in extended precision for 0 <= a <= 46, a few units of 2^-64:
// below 0.5 its Taylor series to a^20 (the first term left out below 2^-70
// of the sum); above, e^a = 2^k e^r, r = a - k ln 2 (ln 2 in two parts, the
// first exact in a product with k <= 67), |r| <= 0.35, by its Taylor series
// to r^18. glibc's expm1l takes some 30 to 80 ns; this about 10.
long double expm1x(long double a) {
  if (!(a >= 0 && a <= 46)) return std::expm1(a);
  if (a < 0.5L) {
    long double s = 0;
    for (int k = 20; k >= 1; --k) s = s * a + kFactorials.inverse[k];
    return s * a;
  }
  constexpr long double l1 = 2977044471.0L / 4294967296.0L;  // 2^32
  constexpr long double l2 = 1.908214929270587816144266e-10L;  // ln 2 - l1
  constexpr long double bylog2 = 1.4426950408889634073599246810018921L;
  const long double k = std::rint(a * bylog2);
  const long double r = (a - k * l1) - k * l2;
  long double e = 0;
  for (int j = 18; j >= 0; --j) e = e * r + kFactorials.inverse[j];
  return std::ldexp(e, static_cast<int>(k)) - 1;
}

Complex ctanhx(Complex z) {
  const long double x = z.real(), y = z.imag();
  if (std::fabs(x) > 23) return {x > 0 ? 1.0L : -1.0L, 0.0L};
  // sinh 2x = (e + e/(e + 1))/2 and cosh 2x = sinh 2x + 1/(e + 1), with
  // e = expm1(2x).
  const long double e = expm1x(2 * x);
  const long double sh = 0.5L * (e + e / (e + 1));
  const long double ch = sh + 1 / (e + 1);
  long double s, c;
  sincosx(2 * y, s, c);
  const long double d = ch + c;
  return {sh / d, s / d};
}

Complex qminustanh(Complex q, Complex t) {
  if (normx(q) >= 0.04L) return q - t;  // |q| >= 0.2
  // q - tanh q = sum c_k q^(2k+1), k >= 1 (the tangent numbers).
  static constexpr long double c[] = {
      1.0L / 3,
      -2.0L / 15,
      17.0L / 315,
      -62.0L / 2835,
      1382.0L / 155925,
      -21844.0L / 6081075,
      929569.0L / 638512875,
      -6404582.0L / 10854718875.0L,
      443861162.0L / 1856156927625.0L,
      -18888466084.0L / 194896477400625.0L,
      113927491862.0L / 2900518163668125.0L};
  const Complex q2 = q * q;
  Complex sum = 0.0L;
  for (int i = 10; i >= 0; --i) sum = sum * q2 + c[i];
  return sum * q2 * q;
}

std::complex<double> tanhdefect(std::complex<double> z) {
  static constexpr double c[] = {
      1.0 / 3,         -2.0 / 15,
      17.0 / 315,      -62.0 / 2835,
      1382.0 / 155925, -21844.0 / 6081075,
      929569.0 / 638512875, -6404582.0 / 10854718875.0,
      443861162.0 / 1856156927625.0};
  const std::complex<double> z2 = z * z;
  std::complex<double> sum = 0.0;
  for (int i = 8; i >= 0; --i) sum = sum * z2 + c[i];
  return sum * z2;
}

std::complex<double> qminustanh(std::complex<double> q, std::complex<double> t) {
  if (normx(q) >= 0.04) return q - t;
  return tanhdefect(q) * q;
}

const std::vector<SqrtNode>& sqrtnodes(int m) {
  static const std::vector<SqrtNode> n24 = makenodes(24);
  static const std::vector<SqrtNode> n32 = makenodes(32);
  if (m == 24) return n24;
  if (m == 32) return n32;
  throw std::invalid_argument("Talbot inversion with " + std::to_string(m) +
                              " nodes");
}

}  // namespace korva
