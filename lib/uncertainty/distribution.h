// The distribution of one uncertain input, and its inverse distribution
// function: what turns a uniform coordinate u in (0, 1) into a draw.
//
//   fixed        the value itself                      (no spread)
//   lognormal    median m, geometric standard deviation g >= 1:
//                x = m g^z, z = Phi^-1(u); g = 1 is no spread
//   loguniform   between min and max, 0 < min <= max:
//                x = min (max/min)^u; min = max is no spread
//   normal       the normal of mean mu > 0 and standard deviation s >= 0
//                cut at 0 (only x > 0 drawn; its mean is then a little
//                above mu): x = mu + s Phi^-1(Phi(-mu/s) + u Phi(mu/s)),
//                the tail below 0.5 taken from whichever side is nearer, so
//                that both ends keep their digits; s = 0 is no spread
//
// Phi^-1 is Boost.Math's erfc_inv (Phi^-1(p) = -sqrt 2 erfc_inv(2p)),
// Phi(x) = erfc(-x/sqrt 2)/2 from the C library.
// ACCURACY (against mpmath at 60 digits, tests/references.py): Phi^-1
// within 2 units of 2^-53 relative on the table of p from 1.0E-300 to
// 1 - 2^-53, 2.25 at worst over 1500 random p (Boost's default policy,
// which evaluates in long double: 66 ns a draw, against 18 ns and 3.4
// units in double). The draws within a few units of 2^-53 of the same
// functions evaluated exactly, exp carrying its argument's rounding:
// (4 + |ln(x/a)|) units relative. The normal near 0 is the exception:
// x = mu + s z loses digits as x falls towards 0, an absolute error of up
// to 4 units of 2^-53 of mu + s (a draw rounded to 0 or below is returned
// as the least positive normal double, the inputs being quantities for
// which 0 means "estimate it").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korva::uncertainty {

enum class Law : std::uint8_t { fixed, lognormal, loguniform, normal };

struct Distribution {
  Law law = Law::fixed;
  double a = 0;  // fixed: the value; lognormal: median; loguniform: min; normal: mean
  double b = 0;  // lognormal: gsd; loguniform: max; normal: sd; fixed: unused
};

inline Distribution fixed(double value) { return {Law::fixed, value, 0}; }
inline Distribution lognormal(double median, double gsd) { return {Law::lognormal, median, gsd}; }
inline Distribution loguniform(double min, double max) { return {Law::loguniform, min, max}; }
inline Distribution normal(double mean, double sd) { return {Law::normal, mean, sd}; }

// Why d is no distribution ("the geometric standard deviation 0.5 is
// below 1"), or nothing when it is one. A fixed value is always one.
std::optional<std::string> problem(const Distribution& d);

// d draws more than one value (a valid d only).
bool spread(const Distribution& d);

// The draw at u, 0 < u < 1: the inverse distribution function (a valid d).
double quantile(const Distribution& d, double u);

// Phi^-1(p), the standard normal quantile, for 0 < p < 1 (-inf at 0, +inf
// at 1). Exact to the given p: give the smaller of p and 1 - p (the other
// as -Phi^-1) where 1 - p is known exactly.
double normalquantile(double p);

}  // namespace korva::uncertainty
