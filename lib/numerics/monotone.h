// Where a rising function of a positive variable reaches a level: the
// search behind "time to a fraction" and "time to the limit". The
// variable is bracketed in decades from a start, then the bracket is
// narrowed by regula falsi in log x with the Illinois step (the end that
// stays twice in a row has its value halved): fractions migrated are
// nearly a power of time early and nearly exponential late, both close to
// straight lines in log x, so the line closes fast; bisection takes over
// where the line leaves the bracket or after half the steps.
// ACCURACY: the bracket is narrowed to kCrossingWidth in log x (the
// crossing to 1.0E-10 relative in x), or until g is within kCrossingLevel
// of the level, relatively; at most kCrossingSteps steps.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace korva {

inline constexpr double kCrossingWidth = 1e-10;
inline constexpr double kCrossingLevel = 1e-13;
inline constexpr int kCrossingSteps = 200;

struct Crossing {
  enum class Reach : std::uint8_t { reached, never } reach = Reach::never;
  double x = std::numeric_limits<double>::quiet_NaN();  // reached: the crossing
  int evaluations = 0;
};

// The x in (0, xmax] where g(x) first reaches `level` (g rising): the
// upper end of the final bracket (g(x) >= level), or a point where g is
// within kCrossingLevel of it. never: g(xmax) < level, or g
// stops rising below the level (a whole decade without a rise), or
// xmax is infinite and g never gets there before the range of numbers
// ends. Below `smallest` every level is taken as reached at `smallest`.
// g may throw; the exception passes to the caller.
template <class G>
Crossing crossing(G&& g, double level, double start, double xmax,
                  double smallest = 1e-300) {
  Crossing c;
  auto at = [&](double x) {
    ++c.evaluations;
    return g(x);
  };
  double lo = std::min(start, xmax), glo = at(lo), hi = lo, ghi = glo;
  if (glo >= level) {
    do {
      hi = lo;
      ghi = glo;
      lo = hi / 10;
      if (lo < smallest) {
        c.reach = Crossing::Reach::reached;
        c.x = lo;
        return c;
      }
      glo = at(lo);
    } while (glo >= level);
  } else {
    for (;;) {
      const bool last = hi >= xmax;
      if (last) return c;  // g(xmax) < level
      hi = std::min(lo * 10, xmax);
      ghi = at(hi);
      if (ghi >= level) break;
      if (ghi <= glo || !std::isfinite(hi * 10)) return c;
      lo = hi;
      glo = ghi;
    }
  }
  double ul = std::log(lo), uh = std::log(hi);
  double el = glo - level, eh = ghi - level;
  int stayed = 0;  // +1: lo stayed last time, -1: hi did
  c.reach = Crossing::Reach::reached;
  for (int step = 0; uh - ul > kCrossingWidth && step < kCrossingSteps; ++step) {
    double u = uh - eh * (uh - ul) / (eh - el);
    if (!(u > ul && u < uh) || step >= kCrossingSteps / 2) u = ul + (uh - ul) / 2;
    const double e = at(std::exp(u)) - level;
    if (e >= 0) {
      uh = u;
      eh = e;
      if (stayed == 1) el /= 2;
      stayed = 1;
    } else {
      ul = u;
      el = e;
      if (stayed == -1) eh /= 2;
      stayed = -1;
    }
    if (std::abs(e) <= kCrossingLevel * std::abs(level)) {
      c.x = std::exp(u);
      return c;
    }
  }
  c.x = std::exp(uh);
  return c;
}

}  // namespace korva
