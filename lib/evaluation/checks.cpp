// TAU and the model values' fields.
#include "evaluation/checks.h"

#include <cmath>
#include <string>

namespace korva {

Error errorof(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const Failure& f) {
    return f.error;
  } catch (const NotFinite& n) {
    return Error{.cause = Cause::notfinite, .fields = {}, .what = n.what(), .eachline = false};
  } catch (const std::exception& x) {
    return Error{.cause = Cause::internal, .fields = {}, .what = x.what(), .eachline = false};
  } catch (...) {
    return Error{.cause = Cause::internal, .fields = {}, .what = "unknown failure", .eachline = false};
  }
}

double computetau(const Inputs& in, double d) {
  // The message is made only on failure: a curve computes TAU per time.
  auto positive = [](double v, Field f, const char* what) {
    if (!(v > 0))
      fail(f, std::string(what) + " " + fmttrim(v) +
                  " is not greater than 0, so TAU cannot be computed");
  };
  positive(in.thickness, Field::thickness, "the thickness");
  positive(in.time_hours, Field::time_hours, "the time");
  if (in.diffusivity != 0) {
    positive(d, Field::diffusivity, "the diffusion coefficient");
  } else if (!(d > 0)) {  // the estimate underflowed
    fail(Field::molecular_weight,
         "the molecular weight " + fmttrim(in.molecular_weight) +
             " gives an estimated diffusion coefficient of " + fmttrim(d) +
             ", so TAU cannot be computed");
  }
  const double tau = tauof(in, d);
  // Only hand-edited extremes overflow or underflow. A TAU rounded to 0
  // would be summed as no time at all (MG26 then printed ALPHA as FM).
  if (!(tau > 0) || !std::isfinite(tau)) {
    // The fields TAU comes from: D as given or those of its estimate, the
    // time, the thickness and the sides that make l.
    using F = Field;
    fail(in.diffusivity != 0
             ? taufields()
             : std::vector<Field>{F::polymer_type, F::molecular_weight, F::time_hours,
                                  F::thickness, F::sides},
         std::string("TAU = D*t/l^2 is ") + (tau > 0 ? "beyond" : "below") +
             " the range of numbers");
  }
  return tau;
}

double KeptModel::clock(const Inputs& at, const Result& base) const {
  return computetau(at, base.diffusivity);
}

double KeptModel::hours(double t, const Inputs& in, const Result& base) const {
  const double l = in.length();
  return t * l * l / base.diffusivity / 3600;
}

std::vector<Field> taufields() {
  return {Field::diffusivity, Field::time_hours, Field::thickness, Field::sides};
}

std::vector<Field> modelfields(const ModelDescription& d) {
  std::vector<Field> f = taufields();
  for (Field v : d.valuefields) f.push_back(v);
  return f;
}

std::string modelvalues(const Result& r) {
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

}  // namespace korva
