// What a module's core computes for one scenario, as data: every estimate
// made, the model values, the fraction migrated and how it was obtained,
// and the stop message or the error that ended the run. The listing is one
// view of this record; korva-batch, the chart and the Python package are
// others.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "inputs/inputs.h"
#include "results/error.h"

namespace korva {

inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The fraction migrated below which a cut-off series carries the advice.
inline constexpr double kAdviceLimit = 1.0e-4;

// How a run ended without a result: a stop message of the model.
enum class Stop : std::uint8_t {
  none,
  category,  // category 0 with no diffusion coefficient (every module)
  stagnant,  // water slower than 10 cm/s (MG20, MG17)
  solid,     // solid category above 6, or 0 without Ds (MG31)
};

// The model's dimensionless values besides TAU; NaN where a model has none.
struct ModelValues {
  double alpha = kNone;
  double beta = kNone;
  double gamma = kNone;
};

// The fraction migrated at one TAU, and how it was obtained.
struct Fm {
  // The fraction migrated to the rounding of a double (within 1.0E-13 of
  // it): what every front door that takes the number receives.
  double fm = kNone;
  // The value the listing prints: the series' own, summed until a term is
  // below 1.0E-08 of the sum (or, where the series would be cut off, the
  // evaluator's). It can differ from fm from the fourth digit on; the
  // printed digits, the cut-off and the advice are this value's.
  double printed = kNone;
  // The series would be cut off at its term limit (printed is then the
  // Laplace evaluator's value, as it is on the fast path).
  bool cutoff = false;
  int terms = 0;  // series terms summed; 0 when printed came from the evaluator
  std::vector<std::int32_t> failed;  // root numbers whose search failed
  // Where the model gives them (the laminate): the mass migrated per area
  // (mg/dm2) and a well-mixed phase's concentration (g/cm3); else NaN.
  double mass_per_area = kNone;
  double phase_concentration = kNone;

  // The listing carries the advice block.
  bool advice() const { return cutoff && printed < kAdviceLimit; }
};

// A listing's Fm (its value in fm, as the series and the fast paths make
// it) with the exact fraction beside it: printed takes the listed value,
// fm the exact one.
inline Fm withexact(Fm listed, double exact) {
  listed.printed = listed.fm;
  listed.fm = exact;
  return listed;
}

struct Result {
  Module module = Module::MG23;

  // Estimates, each set only once made (the listing shows a line for each,
  // in the order they are made).
  std::optional<double> diffusivity_estimate;        // D, cm2/s
  std::optional<double> water_saturation_estimate;   // g/cm3
  std::optional<double> air_saturation_estimate;     // g/cm3
  bool phase_saturation_zero = false;  // a solid phase's saturation given as 0
  std::optional<double> partition_estimate;          // K
  std::optional<double> phase_diffusivity_estimate;  // Ds, cm2/s
  std::optional<double> mass_transfer_estimate;      // KM, cm/s

  // The values the model used, given or estimated; NaN where the model has
  // none or the run ended before them.
  double diffusivity = kNone;
  double partition_coefficient = kNone;
  double mass_transfer_coefficient = kNone;
  double phase_diffusivity = kNone;

  Stop stop = Stop::none;

  // The model values were computed and the model evaluated.
  bool evaluated = false;
  double tau = kNone;
  // The value FM tends to, where the model's values alone do not say it
  // (the laminate); else NaN (ModelDescription::final).
  double final_fraction = kNone;
  ModelValues model;
  Fm fm;

  std::optional<Error> error;

  // A fraction migrated was computed and stands in the listing.
  bool completed() const { return evaluated && !error; }
};

}  // namespace korva
