// What a model is, once: the description each model folder gives and the
// registry lists. A model gives
//   prepare(in, r): the run up to the model, in the order the module makes
//     it: estimates, checks and stop messages, TAU and the model values
//     (r.tau, r.model, r.diffusivity, ...). It ends the run with fail() (a
//     Failure) or by setting r.stop.
//   a Model: built from the model values, at(tau) gives the fraction
//     migrated. It keeps what does not depend on TAU (the roots of an
//     eigenvalue series), so that the same scenario at many times costs
//     little more than at one. Its constructor may refuse the values with
//     fail().
// and the facts about it that the views and front doors need.
#pragma once

#include <memory>
#include <span>

#include "inputs/inputs.h"
#include "results/result.h"
#include "views/listing/listing.h"

namespace korva {

// A model made from its values, kept for every time asked of it. Not safe
// for two threads at once (a series keeps its roots as it finds them).
// Its time is its own clock: TAU = D t / l^2 for the one-layer models (the
// default below), other times for models that have no one TAU.
class KeptModel {
 public:
  virtual ~KeptModel() = default;
  virtual Fm at(double clock) = 0;
  // The model's time at the inputs' time, given prepare()'s result (a
  // Failure where there is none); and the TAU a result shows for it (NaN
  // where the model has none).
  virtual double clock(const Inputs& at, const Result& base) const;
  virtual double showntau(double clock) const { return clock; }
  // The hours of a model time.
  virtual double hours(double clock, const Inputs& in, const Result& base) const;
};

template <class Model>
class Kept final : public KeptModel {
 public:
  explicit Kept(const ModelValues& v) : model_(v) {}
  Fm at(double tau) override { return model_.at(tau); }

 private:
  Model model_;
};

template <class Model>
std::unique_ptr<KeptModel> keep(const Inputs&, const Result& base) {
  return std::make_unique<Kept<Model>>(base.model);
}

// The model alone at one TAU, nothing kept.
template <class Model>
Fm fractionof(double tau, const ModelValues& v) {
  Model model(v);
  return model.at(tau);
}
template <class Model>
double exactof(double tau, const ModelValues& v) {
  Model model(v);
  return model.exact(tau);
}

// The model values a model takes besides TAU.
struct Takes {
  bool alpha = false;
  bool beta = false;
  bool gamma = false;
};

struct ModelDescription {
  Module module;
  void (*prepare)(const Inputs& in, Result& r);
  // The model of prepare()'s result (a one-layer model from its model
  // values), kept.
  std::unique_ptr<KeptModel> (*make)(const Inputs& in, const Result& base);
  // The model alone at TAU (null for a model with no TAU), and its exact
  // fraction alone (without the listed value beside it).
  Fm (*fraction)(double tau, const ModelValues& v);
  double (*exact)(double tau, const ModelValues& v);
  // The listing: a view of the result (the frame adds the error report).
  void (*view)(const Inputs& in, const Result& r, Listing& l);
  // The value FM tends to after a long time; NaN when the model values
  // needed are missing. Null where prepare() sets Result::final_fraction.
  double (*final)(const ModelValues& v);
  Takes takes;
  // The fields the model values other than TAU come from (TAU's own are
  // those of every model: D, the time, the thickness and the sides).
  std::span<const Field> valuefields;
  // The advice block takes the place of the result line (else the result
  // line follows it).
  bool advicereplacesresult;
  // p in FM ~ c TAU^p as TAU goes to 0: 1/2 where diffusion in the sheet
  // sets the pace at the start, 1 where a surface resistance does (GAMMA
  // TAU). The time to a fraction too small for TAU to be searched for
  // comes from it (0: not known).
  double earlypower = 0;
  // A last check of the evaluated result, given the inputs (null: none).
  void (*finish)(const Inputs& in, Result& r) = nullptr;
  // The fields the model takes (null: those of its deck).
  bool (*uses)(Field f) = nullptr;
};

}  // namespace korva
