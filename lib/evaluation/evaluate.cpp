// The one evaluation path of every model.
#include "evaluation/evaluate.h"

#include <cmath>

#include "evaluation/checks.h"

namespace korva {

Prepared prepare(const ModelDescription& d, const Inputs& in) {
  Prepared p;
  p.model = &d;
  p.inputs = in;
  p.base = guarded(d.module, [&](Result& r) { d.prepare(in, r); });
  if (p.base.error || p.base.stop != Stop::none) return p;
  try {
    p.kept = d.make(in, p.base);
  } catch (...) {
    // The model refuses its values: the run ends as the model would, the
    // model values listed, then the report.
    p.base.evaluated = true;
    p.base.error = errorof(std::current_exception());
  }
  return p;
}

void evaluatemodel(const ModelDescription& d, Result& r, KeptModel& model) {
  r.evaluated = true;
  try {
    r.fm = model.at(r.tau);
    // A model with no listing of its own lists its exact value.
    if (std::isnan(r.fm.printed)) r.fm.printed = r.fm.fm;
    if (!std::isfinite(r.fm.fm) || !std::isfinite(r.fm.printed))
      fail(modelfields(d), "the model gives no fraction migrated for these values (" +
                               modelvalues(r) + ")");
  } catch (...) {
    r.error = errorof(std::current_exception());
  }
}

Result evaluate(const ModelDescription& d, const Inputs& in) {
  Prepared p = prepare(d, in);
  if (!p.kept) return std::move(p.base);
  Result r = std::move(p.base);
  // The model's own time (TAU, as prepare() found it, for the one-layer
  // models).
  try {
    r.tau = p.kept->clock(in, r);
  } catch (...) {
    r.error = errorof(std::current_exception());
    return r;
  }
  evaluatemodel(d, r, *p.kept);
  r.tau = p.kept->showntau(r.tau);
  if (d.finish) d.finish(in, r);
  return r;
}

Result evaluate(const Prepared& p) {
  Result r;
  evaluateat(p, std::span<const double>(&p.inputs.time_hours, 1), std::span<Result>(&r, 1));
  return r;
}

void evaluateat(const Prepared& p, std::span<const double> hours, std::span<Result> out) {
  const ModelDescription& d = *p.model;
  Inputs at = p.inputs;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    at.time_hours = hours[i];
    if (!p.kept) {
      out[i] = p.settled ? p.base : evaluate(d, at);
      continue;
    }
    // Only TAU depends on the time: every other check has passed already.
    double tau;
    try {
      tau = p.kept->clock(at, p.base);
    } catch (const Failure&) {
      // That time's run ends at TAU, before the values that follow it in
      // the module's order: made again, as evaluate() makes it.
      out[i] = evaluate(d, at);
      continue;
    }
    Result& r = out[i];
    r = p.base;
    r.tau = tau;
    evaluatemodel(d, r, *p.kept);
    r.tau = p.kept->showntau(tau);
    if (d.finish) d.finish(at, r);
  }
}

void evaluateat(const ModelDescription& d, const Inputs& in, std::span<const double> hours,
                std::span<Result> out) {
  evaluateat(prepare(d, in), hours, out);
}

}  // namespace korva
