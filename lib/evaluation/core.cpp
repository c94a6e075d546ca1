// Dispatch from a Module to its core, listing and model.
#include "evaluation/core.h"

#include "evaluation/frame.h"
#include "models/mg17/mg17.h"
#include "models/mg20/mg20.h"
#include "models/mg23/mg23.h"
#include "models/mg26/mg26.h"
#include "models/mg29/mg29.h"
#include "models/mg31/mg31.h"

namespace korva {

namespace {

using EvaluateAt = void (*)(const Inputs&, std::span<const double>,
                            std::span<Result>);
using Fraction = Fm (*)(double, const ModelValues&);
using ExactFraction = double (*)(double, const ModelValues&);

struct Entry {
  Evaluate evaluate;
  EvaluateAt evaluateat;
  View view;
  Fraction fraction;
  ExactFraction exact;
};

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

template <class Model>
constexpr Entry entry(Evaluate e, EvaluateAt at, View v) {
  return {e, at, v, fractionof<Model>, exactof<Model>};
}

// In the order of enum Module.
const Entry kEntries[] = {
    entry<mg23::Model>(mg23::evaluate, mg23::evaluateat, mg23::writelisting),
    entry<mg26::Model>(mg26::evaluate, mg26::evaluateat, mg26::writelisting),
    entry<mg20::Model>(mg20::evaluate, mg20::evaluateat, mg20::writelisting),
    entry<mg17::Model>(mg17::evaluate, mg17::evaluateat, mg17::writelisting),
    entry<mg31::Model>(mg31::evaluate, mg31::evaluateat, mg31::writelisting),
    entry<mg29::Model>(mg29::evaluate, mg29::evaluateat, mg29::writelisting),
};

const Entry& of(Module m) { return kEntries[static_cast<std::size_t>(m)]; }

}  // namespace

std::string_view version() { return KORVA_VERSION; }

Result evaluate(Module m, const Inputs& in) { return of(m).evaluate(in); }

void evaluateat(Module m, const Inputs& in, std::span<const double> hours,
                std::span<Result> out) {
  of(m).evaluateat(in, hours, out);
}

std::string listing(Module m, const Inputs& in, const Result& r) {
  return listingtext(in, r, of(m).view);
}

Fm fraction(Module m, double tau, const ModelValues& v) {
  return of(m).fraction(tau, v);
}

double exactfraction(Module m, double tau, const ModelValues& v) {
  return of(m).exact(tau, v);
}

Module routemodule(std::int32_t phase, bool partitioning, bool mass_transfer) {
  if (phase == 3) return partitioning ? Module::MG29 : Module::MG31;
  if (mass_transfer) return partitioning ? Module::MG17 : Module::MG20;
  return partitioning ? Module::MG26 : Module::MG23;
}

}  // namespace korva
