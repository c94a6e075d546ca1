// Any module's core by its Module, through the registry.
#include "evaluation/core.h"

#include "evaluation/conditions.h"
#include "evaluation/evaluate.h"
#include "evaluation/registry.h"
#include "views/listing/sections.h"

namespace korva {

// Looks up a module's description and either evaluates through it or calls the function it holds.
// Scenarios with conditions of use are first resolved by prepareunder; plain ones go straight to
// the module's core.
std::string_view version() { return KORVA_VERSION; }

Result evaluate(Module m, const Inputs& in) {
  if (hasconditions(in)) return evaluate(prepareunder(describe(m), in));
  return evaluate(describe(m), in);
}

void evaluateat(Module m, const Inputs& in, std::span<const double> hours,
                std::span<Result> out) {
  // One prepared model serves the whole span of times, so the conditions are resolved once.
  if (hasconditions(in)) return evaluateat(prepareunder(describe(m), in), hours, out);
  evaluateat(describe(m), in, hours, out);
}

std::string listing(Module m, const Inputs& in, const Result& r) {
  const View view = describe(m).view;
  return view ? listingtext(in, r, view) : std::string();
}

Fm fraction(Module m, double tau, const ModelValues& v) {
  const auto f = describe(m).fraction;
  // A description may hold no function here, so the pointer is tested before the call.
  if (!f)
    fail(std::vector<Field>{}, std::string(modulename(m)) + " has no one TAU: no model alone");
  return f(tau, v);
}

double exactfraction(Module m, double tau, const ModelValues& v) {
  const auto f = describe(m).exact;
  if (!f)
    fail(std::vector<Field>{}, std::string(modulename(m)) + " has no one TAU: no model alone");
  return f(tau, v);
}

Module routemodule(std::int32_t phase, bool partitioning, bool mass_transfer) {
  // The solid phase is decided first, so mass_transfer has no effect there: phase 3 with both
  // flags set gives MG29.
  if (phase == 3) return partitioning ? Module::MG29 : Module::MG31;
  if (mass_transfer) return partitioning ? Module::MG17 : Module::MG20;
  return partitioning ? Module::MG26 : Module::MG23;
}

}  // namespace korva
