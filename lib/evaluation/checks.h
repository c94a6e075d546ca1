// What every core shares on its way to the model: the run guard that turns
// a failure into the Result's error, the category stop and TAU.
#pragma once

#include <exception>
#include <vector>

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "numerics/printed.h"
#include "results/result.h"

namespace korva {

// The error a failure in a core stands for: a Failure's own, a value that
// is not a finite number, or an internal error.
Error errorof(const std::exception_ptr& e);

// Runs a core's body on a fresh Result: any failure becomes result.error.
template <class Body>
Result guarded(Module m, Body&& body) {
  Result r;
  r.module = m;
  try {
    body(r);
  } catch (...) {
    r.error = errorof(std::current_exception());
  }
  return r;
}

// Category 0 without a diffusion coefficient: no estimate can be made, the
// run stops with the input-check message.
inline bool categorystops(const Inputs& in) {
  return in.polymer_type == 0 && in.diffusivity == 0;
}

// TAU = D*t/l^2 (D multiplied by t, then divided twice by l). A thickness,
// time or diffusion coefficient that is not greater than 0 leaves TAU
// undefined or meaningless: a Failure naming the field (the coefficient
// when it was given, else the molecular weight of its estimate). So is a
// TAU beyond the range of numbers or rounded to 0.
double computetau(const Inputs& in, double d);
// The formula alone, unchecked: D*t/l^2 at the inputs' time.
inline double tauof(const Inputs& in, double d) {
  return d * in.seconds() / in.length() / in.length();
}

// The fields TAU comes from: D as given, the time, the thickness and the
// sides that make l.
std::vector<Field> taufields();
// The fields every model value of a model comes from: TAU's, then the
// model's own.
std::vector<Field> modelfields(const ModelDescription& d);

// "TAU = 1.00E-06, ALPHA = 5.00E+01": the model values of a result.
std::string modelvalues(const Result& r);

}  // namespace korva
