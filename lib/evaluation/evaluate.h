// How every model is evaluated, once: a scenario is prepared (estimates,
// checks, model values, the model made from them), then evaluated at its
// own TAU or at the TAU of any other time. One path for one scenario, a
// curve of times, the chart and the searches in time.
#pragma once

#include <memory>
#include <span>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "results/result.h"

namespace korva {

// A scenario made ready for its model: prepare() run at the scenario's own
// time, the model kept. Copies share the kept model: use each from one
// thread at a time.
struct Prepared {
  const ModelDescription* model = nullptr;
  Inputs inputs;
  // prepare()'s result (the model not yet evaluated): estimates, checks,
  // TAU and the model values, or the stop or error that ended the run.
  Result base;
  // Null when the run ended before the model, or the model refused its
  // values (base.error then says why).
  std::shared_ptr<KeptModel> kept;
  // Without a kept model: base stands for every time (an error that does
  // not depend on the time), rather than each time being run again.
  bool settled = false;

  bool ready() const { return static_cast<bool>(kept); }
};

Prepared prepare(const ModelDescription& d, const Inputs& in);

// The model at r.tau: r.fm, with r.evaluated set. A fraction that is not a
// number is an error naming the fields the model values come from, as it
// could not be listed.
void evaluatemodel(const ModelDescription& d, Result& r, KeptModel& model);

// One scenario through its model.
Result evaluate(const ModelDescription& d, const Inputs& in);
// A prepared scenario at its own time.
Result evaluate(const Prepared& p);

// out[i] is exactly what evaluate() gives with time_hours = hours[i]; what
// does not depend on the time (estimates, checks, roots) is found once.
// A run that ends before the model is made again at each time, since which
// check comes first may depend on the time; so is a time that gives no TAU.
// out.size() must equal hours.size().
void evaluateat(const Prepared& p, std::span<const double> hours, std::span<Result> out);
void evaluateat(const ModelDescription& d, const Inputs& in, std::span<const double> hours,
                std::span<Result> out);

}  // namespace korva
