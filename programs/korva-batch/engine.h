// What korva-batch needs of the models, as one record of functions: the
// program passes the core library's, tests may pass one module's core.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "evaluation/curve.h"
#include "inputs/inputs.h"
#include "results/result.h"

namespace korva::batch {

struct Engine {
  Result (*evaluate)(Module, const Inputs&);
  void (*evaluateat)(Module, const Inputs&, std::span<const double> hours,
                     std::span<Result> out);
  std::string (*listing)(Module, const Inputs&, const Result&);
  Module (*route)(std::int32_t phase, bool partitioning, bool mass_transfer);
  std::string_view (*version)();
  // The scenario made ready for questions about time (korva::course).
  Course (*course)(Module, const Inputs&);
};

}  // namespace korva::batch
