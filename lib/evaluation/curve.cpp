// The fraction migrated over time: final values, time to a fraction, the
// chart's span and the curve, all in TAU through one kept model.
#include "evaluation/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <stdexcept>

#include "evaluation/checks.h"
#include "evaluation/conditions.h"
#include "evaluation/registry.h"

namespace korva {

namespace {

// The search stops when the bracket is this narrow in log TAU (relatively
// in TAU), or after this many steps.
constexpr double kWidth = 1.0e-8;
constexpr int kSteps = 100;
// The search goes no lower in TAU than this; a fraction below FM there
// (some 1.0E-150 where FM ~ 2 sqrt(TAU/pi)) is reached earlier, where FM
// is a power of TAU (earlytau).
constexpr double kTinyTau = 1.0e-300;
// FM is taken as c TAU^p where two values a factor kPowerSpan apart in TAU
// agree with it within kPowerAgree relative.
constexpr double kPowerSpan = 100;
constexpr double kPowerAgree = 1.0e-9;
// The lower end of the chart: FM of about this, or a hundredth of the final
// value if that is smaller.
constexpr double kLowFraction = 1.0e-4;
// korva's chart starts where the curve leaves zero visibly: this share of
// the largest value it shows.
constexpr double kVisibleShare = 1.0e-2;
// The upper end: FM within this part of its final value ...
constexpr double kSettled = 1.0e-3;
// ... or this many times the scenario's time, whichever comes first.
constexpr double kSpanCap = 1000;
// The scenario's time stays at least this factor inside the span.
constexpr double kInside = 2;

// FM at TAU through the kept model. std::runtime_error when the model
// fails or gives no number.
double fmat(const Course& c, double tau) {
  const double fm = c.prepared.kept->at(tau).fm;
  if (!std::isfinite(fm)) throw std::runtime_error("the fraction migrated is not a number");
  return fm;
}

// The time at which FM reaches f where f lies below FM(tau0), tau0 the
// smallest TAU searched (about 1.0E-300): FM there is c TAU^p, the model's
// early-time form (p its registered power, c taken from its own value at
// tau0, so that the time meets the one searched for above tau0), checked
// at tau0 / kPowerSpan. TAU itself may then lie below the range of numbers;
// the hours are found from tau0's. Failed, and why, where FM is not yet a
// power of TAU there or the time is below the range of numbers.
TimeTo earlytau(const Course& c, double f, double tau0, double fm0) {
  TimeTo t;
  const double p = describe(c.module).earlypower;
  const double tau1 = tau0 / kPowerSpan;
  const double fm1 = fmat(c, tau1);
  if (!(p > 0) || !(fm0 > 0) ||
      !(std::abs(fm1 / fm0 * std::pow(kPowerSpan, p) - 1) <= kPowerAgree)) {
    t.error = "the fraction is below what the model gives at TAU 1.0E-300, and its value is not "
              "yet a power of TAU there";
    return t;
  }
  const double ratio = std::pow(f / fm0, 1 / p);
  t.tau = tau0 * ratio;
  t.hours = c.hours(tau0) * ratio;
  if (!(t.hours >= std::numeric_limits<double>::min())) {
    t.hours = kNone;
    t.error = "the time is below the range of numbers (2.2E-308 hours)";
    return t;
  }
  t.reach = Reach::reached;
  return t;
}

// The TAU at which FM reaches f, with the reach; hours are left to the
// caller (but for a fraction reached before kTinyTau).
TimeTo tauto(const Course& c, double f) {
  TimeTo t;
  if (!c.ready()) {
    t.error = "the scenario has no fraction migrated";
    return t;
  }
  if (std::isnan(f)) {
    t.error = "the fraction is not a number";
    return t;
  }
  if (f <= 0) {  // FM is 0 at the start
    t.reach = Reach::reached;
    t.tau = 0;
    return t;
  }
  if (!(f < c.final)) {
    t.reach = Reach::never;
    return t;
  }
  try {
    // lo and hi bracket the crossing: FM(lo) < f <= FM(hi).
    const double own = c.own;
    double lo = own, hi = own, fmlo = c.result.fm.fm, fmhi = fmlo;
    if (fmlo >= f) {
      do {
        hi = lo;
        fmhi = fmlo;
        lo = hi / 10;
        if (lo < kTinyTau) return earlytau(c, f, hi, fmhi);
        fmlo = fmat(c, lo);
      } while (fmlo >= f);
    } else {
      for (;;) {
        hi = lo * 10;
        fmhi = fmat(c, hi);
        if (fmhi >= f) break;
        // A whole decade without a rise: FM has come to rest below f.
        if (fmhi <= fmlo || !std::isfinite(hi * 10)) {
          t.reach = Reach::never;
          return t;
        }
        lo = hi;
        fmlo = fmhi;
      }
    }
    // Regula falsi in log TAU with the Illinois step (the end that stays
    // twice in a row has its value halved), so that the bracket closes
    // from both sides: FM is nearly a power of TAU early and nearly
    // exponential late, both close to straight lines there.
    double ul = std::log(lo), uh = std::log(hi);
    double gl = fmlo - f, gh = fmhi - f;
    int stayed = 0;  // +1: lo stayed last time, -1: hi did
    for (int step = 0; uh - ul > kWidth && step < kSteps; ++step) {
      double u = uh - gh * (uh - ul) / (gh - gl);
      // Bisection when the line leaves the bracket, or after many steps
      // (values near rounding, where the line says little).
      if (!(u > ul && u < uh) || step >= kSteps / 2) u = ul + (uh - ul) / 2;
      const double g = fmat(c, std::exp(u)) - f;
      if (g >= 0) {
        uh = u;
        gh = g;
        if (stayed == 1) gl /= 2;
        stayed = 1;
      } else {
        ul = u;
        gl = g;
        if (stayed == -1) gh /= 2;
        stayed = -1;
      }
    }
    t.reach = Reach::reached;
    t.tau = std::exp(ul + (uh - ul) / 2);
  } catch (const std::exception& e) {
    t.reach = Reach::failed;
    t.error = e.what();
  }
  return t;
}

}  // namespace

double finalfraction(Module m, const ModelValues& v) {
  const auto final = describe(m).final;
  return final ? final(v) : kNone;
}

double finalfraction(const Result& r) {
  return !std::isnan(r.final_fraction) ? r.final_fraction : finalfraction(r.module, r.model);
}

double Course::hours(double t) const { return prepared.kept->hours(t, inputs, prepared.base); }

Course course(Module m, const Inputs& in) {
  Course c;
  c.module = m;
  c.inputs = in;
  const ModelDescription& d = describe(m);
  c.prepared = hasconditions(in) ? prepareunder(d, in) : prepare(d, in);
  // The inputs the model took (under the conditions of use).
  c.inputs = c.prepared.inputs;
  c.result = evaluate(c.prepared);
  if (c.ready()) {
    c.final = finalfraction(c.result);
    c.own = c.prepared.kept->clock(c.inputs, c.prepared.base);
  }
  return c;
}

TimeTo timeto(const Course& c, double fraction) {
  TimeTo t = tauto(c, fraction);
  if (t.reach == Reach::reached && std::isnan(t.hours)) t.hours = c.hours(t.tau);
  return t;
}

Span chartspan(const Course& c, SpanStart rule) {
  if (!c.ready()) return {};
  const double own = c.own;
  double lo = own / kSpanCap, hi = own * kSpanCap;
  if (c.final > 0) {
    // The cap first: when FM is still rising there, no search is needed.
    const double settled = c.final * (1 - kSettled);
    double top = c.final;  // the largest value shown
    try {
      const double capped = fmat(c, hi);
      if (capped >= settled) {
        const TimeTo end = tauto(c, settled);
        if (end.reach == Reach::reached) hi = std::min(hi, end.tau);
      } else {
        top = capped;
      }
    } catch (const std::exception&) {
      // The cap stands.
    }
    const double low = rule == SpanStart::visible ? top * kVisibleShare
                                                  : std::min(kLowFraction, c.final / 100);
    const TimeTo start = tauto(c, low);
    if (start.reach == Reach::reached) lo = start.tau;
  }
  lo = std::min(lo, own / kInside);
  hi = std::max(hi, own * kInside);
  return {c.hours(lo), c.hours(hi)};
}

std::vector<double> logtimes(const Span& s, int n) { return logtimes(s, n, 0, n); }

std::vector<double> logtimes(const Span& s, int n, int first, int count) {
  std::vector<double> out;
  if (n < 1 || !(s.from_hours > 0) || !(s.to_hours > 0)) return out;
  first = std::clamp(first, 0, n);
  const int last = first + std::clamp(count, 0, n - first);
  out.reserve(static_cast<std::size_t>(last - first));
  const double step = n == 1 ? 0 : std::log(s.to_hours / s.from_hours) / (n - 1);
  for (int i = first; i < last; ++i)
    out.push_back(i == 0 ? s.from_hours : i == n - 1 ? s.to_hours : s.from_hours * std::exp(step * i));
  return out;
}

std::vector<Result> curve(const Course& c, std::span<const double> hours) {
  std::vector<Result> out(hours.size());
  evaluateat(c.prepared, hours, out);
  return out;
}

}  // namespace korva
