// How every module's core is put together, once. A module gives two
// things:
//   prepare(in, r): the run up to the model, in the order the module makes
//     it: estimates, checks and stop messages, TAU and the model values
//     (r.tau, r.model, r.diffusivity, ...). It throws RunError or sets
//     r.stop to end the run there.
//   Model: built from the model values, at(tau) gives the fraction
//     migrated. It keeps what does not depend on TAU (the roots of an
//     eigenvalue series), so that the same scenario at many times costs
//     little more than at one.
// evaluate() is one scenario; evaluateat() the same scenario at a list of
// times, each Result exactly what evaluate() gives for that time.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <span>
#include <string>

#include "evaluation/frame.h"
#include "inputs/inputs.h"
#include "results/result.h"

namespace korva {

// "TAU = 1.00E-06, ALPHA = 5.00E+01": the model values of a result.
inline std::string modelvalues(const Result& r) {
  auto one = [](const char* name, double v) {
    return std::string(name) + " = " +
           (std::isfinite(v) ? fmttrim(v) : std::string("not a number"));
  };
  std::string s = one("TAU", r.tau);
  if (!std::isnan(r.model.alpha)) s += ", " + one("ALPHA", r.model.alpha);
  if (!std::isnan(r.model.beta)) s += ", " + one("BETA", r.model.beta);
  if (!std::isnan(r.model.gamma)) s += ", " + one("GAMMA", r.model.gamma);
  return s;
}

// The model at r.tau: r.fm, with r.evaluated set. A fraction that is not a
// number is an error naming the lines the model values come from, as it
// could not be listed.
template <class Model>
void evaluatemodel(Result& r, Model& model) {
  r.evaluated = true;
  try {
    r.fm = model.at(r.tau);
    if (!std::isfinite(r.fm.printed))
      fail(r.module, modellines(r.module) +
                         ": the model gives no fraction migrated for these "
                         "values (" + modelvalues(r) + ")");
  } catch (const RunError& e) {
    r.error = Error{e.what(), citedlines(e.what())};
  } catch (const std::exception& e) {
    r.error = Error{deckname(r.module) + ": internal error: " + e.what(), {}};
  }
}

// The Model of r's values; one that refuses them ends the run as the model
// would (the model values listed, then the report).
template <class Model>
std::optional<Model> makemodel(Result& r) {
  try {
    return std::optional<Model>(std::in_place, r.model);
  } catch (const RunError& e) {
    r.error = Error{e.what(), citedlines(e.what())};
  } catch (const std::exception& e) {
    r.error = Error{deckname(r.module) + ": internal error: " + e.what(), {}};
  }
  r.evaluated = true;
  return std::nullopt;
}

template <class Model, class Prepare>
Result evaluate(Module m, const Inputs& in, Prepare&& prepare) {
  Result r = guarded(m, [&](Result& out) { prepare(in, out); });
  if (r.error || r.stop != Stop::none) return r;
  if (std::optional<Model> model = makemodel<Model>(r)) evaluatemodel(r, *model);
  return r;
}

// out[i] is the result at hours[i] (out.size() == hours.size()). The
// estimates and checks are made once, at the scenario's own time; a run that
// ends there is made again at each time, since which check comes first may
// depend on the time.
template <class Model, class Prepare>
void evaluateat(Module m, const Inputs& in, std::span<const double> hours,
                std::span<Result> out, Prepare&& prepare) {
  Result base = guarded(m, [&](Result& r) { prepare(in, r); });
  std::optional<Model> model;
  if (!base.error && base.stop == Stop::none) {
    Result probe = base;
    model = makemodel<Model>(probe);
  }
  if (!model) {
    for (std::size_t i = 0; i < hours.size(); ++i) {
      Inputs at = in;
      at.time_hours = hours[i];
      out[i] = evaluate<Model>(m, at, prepare);
    }
    return;
  }
  // Only TAU depends on the time: every other check has passed already.
  Inputs at = in;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    Result& r = out[i];
    at.time_hours = hours[i];
    double tau;
    try {
      tau = computetau(m, at, base.diffusivity);
    } catch (const RunError&) {
      // That time's run ends at TAU, before the values that follow it in
      // the module's order: made again, as evaluate() makes it.
      r = evaluate<Model>(m, at, prepare);
      continue;
    }
    r = base;
    r.tau = tau;
    evaluatemodel(r, *model);
  }
}

}  // namespace korva
