// Any module's core by its Module, through the registry.
#include "evaluation/core.h"

#include "evaluation/conditions.h"
#include "evaluation/evaluate.h"
#include "evaluation/registry.h"
#include "views/listing/sections.h"

namespace korva {

std::string_view version() { return KORVA_VERSION; }

Result evaluate(Module m, const Inputs& in) {
  if (hasconditions(in)) return evaluate(prepareunder(describe(m), in));
  return evaluate(describe(m), in);
}

void evaluateat(Module m, const Inputs& in, std::span<const double> hours,
                std::span<Result> out) {
  if (hasconditions(in)) return evaluateat(prepareunder(describe(m), in), hours, out);
  evaluateat(describe(m), in, hours, out);
}

std::string listing(Module m, const Inputs& in, const Result& r) {
  return listingtext(in, r, describe(m).view);
}

Fm fraction(Module m, double tau, const ModelValues& v) {
  return describe(m).fraction(tau, v);
}

Module routemodule(std::int32_t phase, bool partitioning, bool mass_transfer) {
  if (phase == 3) return partitioning ? Module::MG29 : Module::MG31;
  if (mass_transfer) return partitioning ? Module::MG17 : Module::MG20;
  return partitioning ? Module::MG26 : Module::MG23;
}

}  // namespace korva
