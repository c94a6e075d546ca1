// The models as one library: any module's core by its Module, for the front
// doors that are not module programs (korva-batch, korva's chart, the
// Python package). Every function is safe to call from many threads at once.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "inputs/inputs.h"
#include "results/result.h"

namespace korva {

// The version of the models and their front doors.
std::string_view version();

// One scenario through its module's core.
Result evaluate(Module m, const Inputs& in);

// The same scenario at each of the times (hours): out[i] is exactly what
// evaluate gives with time_hours = hours[i]; what does not depend on the time
// (estimates, roots) is found once. out.size() must equal hours.size().
void evaluateat(Module m, const Inputs& in, std::span<const double> hours,
                std::span<Result> out);

// The listing the module program writes for this result, byte for byte
// ("" for a model without a program: the laminate).
std::string listing(Module m, const Inputs& in, const Result& r);

// The model alone: the fraction migrated at TAU for the model values (NaN
// where the model has none). A Failure for values outside the model, and
// for a model with no one TAU (the laminate).
Fm fraction(Module m, double tau, const ModelValues& v);
// fraction(m, tau, v).fm alone, bit for bit, without the listed value and
// what it costs (the series with its stopping rule, the fast paths'
// decisions): for the front doors that take the number only.
double exactfraction(Module m, double tau, const ModelValues& v);

// The module korva's answers lead to: phase code 3 (solid) gives MG29 with
// partitioning, else MG31; air or water give MG17, MG20, MG26 or MG23 as
// mass transfer and partitioning are considered.
Module routemodule(std::int32_t phase, bool partitioning, bool mass_transfer);

}  // namespace korva
