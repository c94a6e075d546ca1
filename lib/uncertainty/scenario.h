// One scenario with uncertain inputs: the fields given a distribution, the
// scenario evaluated at every sample through the core (conditions of use
// included), and the figures of its outputs (uncertainty.h). The front
// doors (korva-batch --samples, Python korva.uncertainty) name the fields
// and word the figures.
//
// The uncertain inputs are taken as independent of each other. A field's
// distribution comes from the value given and a companion: <field>_gsd
// (log-normal, the value its median), <field>_min and <field>_max
// (log-uniform between them, the value not used), <field>_sd (normal about
// the value, truncated at 0).
//
// Outputs, in this order, at each time asked (the scenario's own time when
// none): fm, mass_per_area_mg_dm2 and, where the food is given,
// food_concentration_mg_kg; then one per time to a fraction asked (hours,
// infinite where never reached). With a limit (sml_mg_kg), the probability
// that the food's concentration exceeds it, at each time.
#pragma once

#include <atomic>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/inputs.h"
#include "uncertainty/uncertainty.h"

namespace korva::uncertainty {

// A companion column's kind, after the field's name.
enum class Spread : std::uint8_t { gsd, min, max, sd };

// "diffusivity_gsd": the real field and the kind of spread; nullopt for any
// other name.
struct Companion {
  Field field;
  Spread spread;
};
std::optional<Companion> findcompanion(std::string_view column);

// The companions given for one field (NaN: not given).
struct SpreadOf {
  Field field;
  double gsd = kUnset, min = kUnset, max = kUnset, sd = kUnset;
};

// A field's distribution from its value and companions; an error (the
// fields and why) where they do not make one: two kinds at once, a min
// without a max, or values the distribution refuses.
struct Uncertain {
  Field field;
  Distribution distribution;
};
Uncertain uncertainof(const SpreadOf& s, double value);

struct ScenarioSettings {
  Settings run;                  // samples, replicates, seed, percentiles, threads
  std::vector<double> hours;     // the times; empty: the scenario's own
  std::vector<double> timeto;    // fractions whose times are outputs
  // When set and true, every sample not yet begun throws Stopped, so that
  // the run ends soon (sample() rethrows it): a front door's Ctrl-C.
  const std::atomic<bool>* stop = nullptr;
};

// The run was stopped through ScenarioSettings::stop.
struct Stopped : std::exception {
  const char* what() const noexcept override { return "the run was stopped"; }
};

struct ScenarioFigures {
  std::vector<std::string> outputs;  // their names, as above ("fm", "time_to_0.5")
  std::vector<double> hours;         // the time of each output (NaN for a time to)
  Figures figures;                   // limits: one per time, where sml_mg_kg is given
};

// The scenario's figures over settings.run.samples samples. Errors (as the
// library's Failure): a field that cannot be uncertain (a code, a text),
// settings the sampler refuses; Stopped when settings.stop was set.
ScenarioFigures sample(Module m, const Inputs& in, std::span<const Uncertain> uncertain,
                       const ScenarioSettings& settings);

}  // namespace korva::uncertainty
