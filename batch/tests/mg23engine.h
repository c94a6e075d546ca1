// Test support: korva-batch's engine on MG23's core alone (the other
// modules' rows end with an error report saying so).
#pragma once

#include "engine.h"
#include "frame.h"
#include "mg23.h"

namespace korva::batch::testing {

inline Result mg23only(Module m, const Inputs& in) {
  if (m == Module::MG23) return mg23::evaluate(in);
  Result r;
  r.module = m;
  r.error = Error{deckname(m) + ": not built in this test", {}};
  return r;
}

inline void mg23onlyat(Module m, const Inputs& in, std::span<const double> hours,
                       std::span<Result> out) {
  if (m == Module::MG23) return mg23::evaluateat(in, hours, out);
  for (auto& r : out) r = mg23only(m, in);
}

inline std::string mg23listing(Module, const Inputs& in, const Result& r) {
  return listingtext(in, r, mg23::writelisting);
}

// korva's routing, as the core library has it.
inline Module route(std::int32_t phase, bool partitioning, bool mass_transfer) {
  if (phase == 3) return partitioning ? Module::MG29 : Module::MG31;
  if (mass_transfer) return partitioning ? Module::MG17 : Module::MG20;
  return partitioning ? Module::MG26 : Module::MG23;
}

inline std::string_view testversion() { return "0.0-test"; }

inline const Engine kMG23Engine{mg23only, mg23onlyat, mg23listing, route, testversion};

}  // namespace korva::batch::testing
