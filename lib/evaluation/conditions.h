// A scenario's conditions of use, made into what its model takes. The
// decks know none of them; korva-batch and the Python package do.
//
//   - partition_coefficient_polymer_food K_P/F gives K = 1 / K_P/F (the
//     two directions: giving both is an error);
//   - initial_concentration_mg_kg at polymer_density_g_cm3 gives C0 in
//     g/cm3 (giving both forms is an error);
//   - the diffusion coefficient at the temperature of use temperature_c:
//     Piringer's upper bound for a polymer named in `polymer` (at that
//     temperature directly), or a given or estimated D moved by Arrhenius
//     from reference_temperature_c (default: temperature_c, no move) with
//     activation_energy_kj_mol (needed where the two differ); a solid
//     receiver's Ds moves by the same factor unless it has an activation
//     energy of its own (phase_activation_energy_kj_mol). K and h stay as
//     given at every temperature;
//   - a temperature_history: the model runs along it (models/history):
//     exactly, at the equivalent time, where temperature changes only D
//     and there is no surface resistance; else through the history solver.
//     time_hours is the history's total unless given; a time beyond the
//     history's end stays at its last temperature. D holds at
//     reference_temperature_c (default temperature_c; for a named polymer
//     the first step's temperature, where Piringer's D is made).
#pragma once

#include "evaluation/evaluate.h"
#include "inputs/inputs.h"
#include "results/result.h"

namespace korva {

// Any condition of use or food field is given.
bool hasconditions(const Inputs& in);

// The inputs the model takes under the conditions that do not change with
// time (K, C0, the diffusivities at the temperature of use, the history's
// total as the time where none is given). For a temperature history the
// diffusivities are those at its reference temperature. A Failure naming
// the fields where a condition cannot be met.
Inputs resolveconditions(Module m, const Inputs& in);

// prepare() under the conditions: the resolved inputs, and under a
// temperature history the model kept along it (its clock in hours).
Prepared prepareunder(const ModelDescription& d, const Inputs& in);

// The fraction migrated at which the food reaches the limit sml_mg_kg
// (NaN without a limit or the food contact it needs).
double smlfraction(const Inputs& resolved);

// The food's concentration (mg/kg) at a fraction migrated: the mass per
// area over the food per area, food_mass_kg on surface_area or 1 kg per
// contact_area_per_kg_dm2 (6 dm2 by the EU convention). NaN without an
// initial concentration, or a food mass without an area.
double foodconcentration(double fm, const Inputs& resolved);

}  // namespace korva
