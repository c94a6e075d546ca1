// korva-batch --samples: the uncertainty figures of each scenario, through
// the sampler of uncertainty/scenario.h (its samples' inputs from the
// companion columns, <field>_gsd, _min and _max, _sd), as columns after the
// result columns.
//
// The columns, for each output row (each time of --times or --curve):
//   fm_pNN, fm_pNN_error, ...                 per percentile, then the same
//   mass_per_area_mg_dm2_pNN, ...             for the mass per area and,
//   food_concentration_mg_kg_pNN, ...         where the run has the food's
//                                              columns, the food's
//   probability_exceeds_sml, ..._error        where the run has sml_mg_kg
//   time_to_F_hours_pNN, ..._error            per --time-to fraction (the
//                                              same in a scenario's rows)
//   sensitivity_<field>, ..._error            per field with a companion
//                                              column in any input
// pNN: the percentile as two digits where it is whole (p05, p50, p100),
// else as written (p2.5). An error is the half-width of a 95 % confidence
// interval from the 16 independent replicates. A sensitivity is the first-
// order share of the variance of the headline output: the food's
// concentration where the food and C0 are given, else the mass per area
// where C0 is, else fm (0 for a field without spread in the row).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "inputs/inputs.h"
#include "results/result.h"
#include "uncertainty/scenario.h"
#include "views/table/table.h"

namespace korva::batch {

struct SampleSettings {
  std::size_t samples = 0;            // as drawn; 0: no sampling
  std::uint64_t seed = 0;
  std::vector<double> percentiles;    // the columns'
  std::vector<double> timeto;         // --time-to's fractions
  bool food = false;                  // the run has the food's columns
  bool limit = false;                 // and the limit's
  std::vector<Field> fields;          // the sensitivities' fields, in column order
  // A plot's band: the 5th, 50th and 95th percentile of its values (the
  // mass per area with mass, else fm) at each time.
  bool band = false;
  bool mass = false;

  bool on() const { return samples > 0; }
  // The percentiles asked of the sampler: the columns', then those of the
  // band that are not among them.
  std::vector<double> asked() const;
};

// "p05", "p50", "p100", "p2.5".
std::string percentilename(double p);

// The columns' names (none without sampling).
std::vector<std::string> samplecolumns(const SampleSettings& s);

// The scenario's uncertain inputs from its companions, in the order of its
// spreads. False, and the row's error in why (its place, the companion
// columns and why), where they make no distribution.
bool uncertainties(const table::Scenario& s, std::vector<uncertainty::Uncertain>& out,
                   std::string& why);

// The inputs with each uncertain field at its distribution's median.
void atmedians(Inputs& in, std::span<const uncertainty::Uncertain> uncertain);

// What the samples give a scenario's output rows.
struct Sampled {
  std::vector<double> cells;  // per output row, samplecolumns()' count of them; NaN: empty
  std::string note;           // outputs without a value at some samples, for the message
  // With SampleSettings::band, per time: its 5th, 50th and 95th percentile.
  std::vector<double> low, median, high;
};

struct SampleRun {
  // The scenario at its inputs' medians, as read (nominal.in: the base of
  // every sample; its time the first asked, as the result columns').
  const table::Scenario* nominal = nullptr;
  Module module = Module::MG23;
  std::span<const uncertainty::Uncertain> uncertain;
  // What the scenario at its medians gave (its fraction and the inputs the
  // model took): which output is the headline.
  double fm = kNone;
  const Inputs* resolved = nullptr;
  // The sampler's work goes through it (korva-batch's arena); a set flag
  // stops it (uncertainty::Stopped).
  std::function<void(std::size_t, const std::function<void(std::size_t)>&)> executor;
  const std::atomic<bool>* stop = nullptr;
};

// The figures at each of hours (none: the scenario's own time), into out
// (cleared first). uncertainty::Stopped when the stop flag is set.
void samplerows(const SampleRun& run, const SampleSettings& s, std::span<const double> hours,
                Sampled& out);

}  // namespace korva::batch
