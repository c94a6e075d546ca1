// The fraction migrated over time: final values, time to a fraction, the
// chart's span and the curve, all in TAU through one kept model.
#include "curve.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core.h"
#include "deck.h"
#include "mg17.h"
#include "mg20.h"
#include "mg23.h"
#include "mg26.h"
#include "mg29.h"
#include "mg31.h"

namespace korva {

namespace {

// 1 g/cm2 of exposed surface in mg/dm2 (1000 mg per g, 100 cm2 per dm2).
constexpr double kMgPerDm2 = 1.0e5;

// Bisection stops when the bracket is this narrow, relatively.
constexpr double kWidth = 1.0e-8;
// Below this TAU every fraction asked of a model is reached: FM is about
// 2 sqrt(TAU/pi) there, some 1.0E-150.
constexpr double kTinyTau = 1.0e-300;
// The lower end of the chart: FM of about this, or a hundredth of the final
// value if that is smaller.
constexpr double kLowFraction = 1.0e-4;
// The upper end: FM within this part of its final value ...
constexpr double kSettled = 1.0e-3;
// ... or this many times the scenario's time, whichever comes first.
constexpr double kSpanCap = 1000;
// The scenario's time stays at least this factor inside the span.
constexpr double kInside = 2;

template <class Model>
std::function<Fm(double)> kept(const ModelValues& v) {
  // Held by pointer: a Model keeps its roots as it finds them, and
  // std::function wants something it can copy.
  auto model = std::make_shared<Model>(v);
  return [model](double tau) { return model->at(tau); };
}

std::function<Fm(double)> keptmodel(Module m, const ModelValues& v) {
  switch (m) {
    case Module::MG23: return kept<mg23::Model>(v);
    case Module::MG26: return kept<mg26::Model>(v);
    case Module::MG20: return kept<mg20::Model>(v);
    case Module::MG17: return kept<mg17::Model>(v);
    case Module::MG31: return kept<mg31::Model>(v);
    case Module::MG29: return kept<mg29::Model>(v);
  }
  return {};
}

// 1 when the surface passes the migrant on (GAMMA or BETA > 0), 0 when it
// holds it all back, NaN when the value is missing.
double unlimited(double passage) {
  if (std::isnan(passage)) return kNone;
  return passage > 0 ? 1.0 : 0.0;
}

// FM at TAU through the kept model. RunError when the model fails or gives
// no number.
double fmat(const Course& c, double tau) {
  const double fm = c.model(tau).fm;
  if (!std::isfinite(fm)) throw RunError(deckname(c.module) + ": the fraction migrated is not a number");
  return fm;
}

// The TAU at which FM reaches f, with the reach; hours are left to the
// caller.
TimeTo tauto(const Course& c, double f) {
  TimeTo t;
  if (!c.ready()) {
    t.error = deckname(c.module) + ": the scenario has no fraction migrated";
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
    const double own = c.result.tau;
    double lo = own, hi = own;
    if (c.result.fm.fm >= f) {
      do {
        hi = lo;
        lo = hi / 10;
        if (lo < kTinyTau) {
          t.reach = Reach::reached;
          t.tau = lo;
          return t;
        }
      } while (fmat(c, lo) >= f);
    } else {
      double below = c.result.fm.fm;
      for (;;) {
        hi = lo * 10;
        const double above = fmat(c, hi);
        if (above >= f) break;
        // A whole decade without a rise: FM has come to rest below f.
        if (above <= below || !std::isfinite(hi * 10)) {
          t.reach = Reach::never;
          return t;
        }
        lo = hi;
        below = above;
      }
    }
    while (hi / lo - 1 > kWidth) {
      const double mid = lo * std::sqrt(hi / lo);
      if (fmat(c, mid) >= f) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    t.reach = Reach::reached;
    t.tau = lo * std::sqrt(hi / lo);
  } catch (const std::exception& e) {
    t.reach = Reach::failed;
    t.error = e.what();
  }
  return t;
}

}  // namespace

double finalfraction(Module m, const ModelValues& v) {
  switch (m) {
    case Module::MG23: return 1.0;
    case Module::MG20: return unlimited(v.gamma);
    case Module::MG31: return unlimited(v.beta);
    case Module::MG26:
    case Module::MG17: return v.alpha / (1 + v.alpha);
    case Module::MG29: {
      const double a = mg29::kAlphaFactor * v.alpha;
      return a / (a + 1);
    }
  }
  return kNone;
}

double Course::tau(double h) const {
  const double l = inputs.length();
  return result.diffusivity * (h * 3600) / l / l;
}

double Course::hours(double t) const {
  const double l = inputs.length();
  return t * l * l / result.diffusivity / 3600;
}

Course course(Module m, const Inputs& in) {
  Course c;
  c.module = m;
  c.inputs = in;
  c.result = evaluate(m, in);
  if (!c.result.completed()) return c;
  c.final = finalfraction(m, c.result.model);
  try {
    c.model = keptmodel(m, c.result.model);
  } catch (const std::exception&) {
    c.model = {};  // the values passed the scenario's own run; not expected
  }
  return c;
}

TimeTo timeto(const Course& c, double fraction) {
  TimeTo t = tauto(c, fraction);
  if (t.reach == Reach::reached) t.hours = c.hours(t.tau);
  return t;
}

double massfraction(const Inputs& in, double mg_per_dm2) {
  const double c0 = in.initial_concentration, l = in.length();
  if (!(c0 > 0) || !(l > 0)) return kNone;
  return mg_per_dm2 / (c0 * l * kMgPerDm2);
}

Span chartspan(const Course& c) {
  if (!c.ready()) return {};
  const double own = c.result.tau;
  double lo = own / kSpanCap, hi = own * kSpanCap;
  if (c.final > 0) {
    const TimeTo start = tauto(c, std::min(kLowFraction, c.final / 100));
    if (start.reach == Reach::reached) lo = start.tau;
    // The cap first: when FM is still rising there, no search is needed.
    const double settled = c.final * (1 - kSettled);
    try {
      if (fmat(c, hi) >= settled) {
        const TimeTo end = tauto(c, settled);
        if (end.reach == Reach::reached) hi = std::min(hi, end.tau);
      }
    } catch (const std::exception&) {
      // The cap stands.
    }
  }
  lo = std::min(lo, own / kInside);
  hi = std::max(hi, own * kInside);
  return {c.hours(lo), c.hours(hi)};
}

std::vector<double> logtimes(const Span& s, int n) {
  std::vector<double> out;
  if (n < 1 || !(s.from_hours > 0) || !(s.to_hours > 0)) return out;
  out.reserve(static_cast<std::size_t>(n));
  out.push_back(s.from_hours);
  if (n == 1) return out;
  const double step = std::log(s.to_hours / s.from_hours) / (n - 1);
  for (int i = 1; i < n - 1; ++i) out.push_back(s.from_hours * std::exp(step * i));
  out.push_back(s.to_hours);
  return out;
}

std::vector<Result> curve(const Course& c, std::span<const double> hours) {
  std::vector<Result> out(hours.size());
  evaluateat(c.module, c.inputs, hours, out);
  return out;
}

}  // namespace korva
