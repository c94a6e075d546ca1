// The inverse distribution functions of the uncertain inputs (see
// distribution.h).
#include "uncertainty/distribution.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <boost/math/special_functions/erf.hpp>

namespace korva::uncertainty {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// Phi(x) = erfc(-x / sqrt 2) / 2: each tail to its own relative precision.
double normalcdf(double x) { return 0.5 * std::erfc(-x / kSqrt2); }

// Phi^-1 at u, from the nearer end.
double normalat(double u) { return u <= 0.5 ? normalquantile(u) : -normalquantile(1 - u); }

// The shortest text that reads back as v.
std::string num(double v) {
  // The longest shortest form of a double has 24 characters, so 32 always suffice. to_chars writes
  // no terminating zero; the string ends at the pointer it returns.
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

}  // namespace

double normalquantile(double p) {
  // The ends are answered here because erfc_inv has a pole at 0, which Boost's default policy
  // reports by throwing.
  if (p <= 0) return -std::numeric_limits<double>::infinity();
  if (p >= 1) return std::numeric_limits<double>::infinity();
  if (p <= 0.5) return -kSqrt2 * boost::math::erfc_inv(2 * p);
  return kSqrt2 * boost::math::erfc_inv(2 * (1 - p));  // 1 - p exact here
}

std::optional<std::string> problem(const Distribution& d) {
  // Tested before the comparisons in each law with two parameters: a NaN compares false with
  // everything and would pass them all. A fixed value is not tested, so even NaN is accepted
  // there.
  const bool finite = std::isfinite(d.a) && std::isfinite(d.b);
  switch (d.law) {
    case Law::fixed:
      return std::nullopt;
    case Law::lognormal:
      if (!finite) return "the median and geometric standard deviation must be numbers";
      if (d.a <= 0) return "the median " + num(d.a) + " of a log-normal is not above 0";
      if (d.b < 1)
        return "the geometric standard deviation " + num(d.b) + " is below 1";
      return std::nullopt;
    case Law::loguniform:
      if (!finite) return "the least and greatest values must be numbers";
      if (d.a <= 0) return "the least value " + num(d.a) + " of a log-uniform is not above 0";
      if (d.b < d.a)
        return "the greatest value " + num(d.b) + " is below the least " + num(d.a);
      return std::nullopt;
    case Law::normal:
      if (!finite) return "the mean and standard deviation must be numbers";
      if (d.a <= 0) return "the mean " + num(d.a) + " of a normal cut at 0 is not above 0";
      if (d.b < 0) return "the standard deviation " + num(d.b) + " is below 0";
      return std::nullopt;
  }
  return "unknown distribution";
}

bool spread(const Distribution& d) {
  switch (d.law) {
    case Law::fixed: return false;
    // These are the same equalities on which quantile returns d.a at once, so the two must change
    // together.
    case Law::lognormal: return d.b != 1;
    case Law::loguniform: return d.b != d.a;
    case Law::normal: return d.b != 0;
  }
  return false;
}

double quantile(const Distribution& d, double u) {
  switch (d.law) {
    case Law::fixed:
      return d.a;
    case Law::lognormal:
      if (d.b == 1) return d.a;
      // With median 2 and geometric standard deviation 3, u = 0.8413 gives z = 1 and a draw of 6.
      return d.a * std::exp(normalat(u) * std::log(d.b));
    case Law::loguniform: {
      if (d.b == d.a) return d.a;
      const double x = d.a * std::exp(u * std::log(d.b / d.a));
      // Rounding in exp and log can carry x just past an end, so it is held within [min, max].
      // Between 1 and 100, u = 0.5 gives 10.
      return std::fmin(std::fmax(x, d.a), d.b);
    }
    case Law::normal: {
      if (d.b == 0) return d.a;
      const double t = d.a / d.b;
      const double below = normalcdf(-t), above = normalcdf(t);  // the masses either side of 0
      const double lower = below + u * above;                    // P(X <= x) before the cut
      // (1 - u) * above is the upper tail 1 - lower, formed without subtracting from a number near
      // 1. For mean 1 and deviation 1, below is 0.1587 and above 0.8413; u = 0.5 makes lower
      // 0.5793, so the tail used is 0.4207, z is 0.200 and x is 1.200.
      const double z = lower <= 0.5 ? normalquantile(lower) : -normalquantile((1 - u) * above);
      const double x = d.a + d.b * z;
      return x > 0 ? x : std::numeric_limits<double>::min();
    }
  }
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace korva::uncertainty
