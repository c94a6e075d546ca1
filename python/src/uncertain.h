// korva.uncertainty: one scenario with uncertain inputs through the core's
// sampler (uncertainty/scenario.h), on every core with the GIL released,
// Ctrl-C stopping it within a few hundredths of a second.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

namespace korvapy {

namespace py = pybind11;

// distributions: {field: {"gsd": g} | {"min": a, "max": b} | {"sd": s}};
// samples: the count asked for, rounded up (with a UserWarning) to what
// the sampler takes; the lists of percentiles, hours and fractions to
// reach: numbers checked by the caller;
// workers: threads (0: one per core). Returns a dict:
//   outputs      the outputs' names (fm, mass_per_area_mg_dm2,
//                food_concentration_mg_kg at each time, then
//                time_to_<f>_hours), hours their times (NaN for a time to);
//   percentiles  float64 (outputs, percentiles, 2): value and error;
//   sensitivity  float64 (outputs, fields, 2): value and error;
//   exceedance   float64 (times, 2), empty without a limit;
//   headline     per time, the output whose sensitivities are shown;
//   samples      the count drawn; fields the uncertain fields' names;
//   inputs, values (keep): float64 (fields, samples), (outputs, samples).
py::dict uncertainty(py::handle module, const py::dict& distributions, std::uint64_t samples,
                     std::uint64_t seed, const py::list& percentilelist,
                     const py::list& hourlist, const py::list& timetolist, bool keep, unsigned workers, const py::kwargs& fields);

}  // namespace korvapy
