// From the Scenario record to the values of a deck, and through the one
// deck formatter to its bytes.
#include "decks.h"

#include "inputs/inputs.h"

namespace korva {

// Fills a deck's values from the record, field by field and alike for every module. deckbytes runs
// it on a fresh Inputs, then passes that on with the module for formatting.
void deckvalues(const Scenario& s, Inputs& in) {
  // The title is NUL-terminated within its 60 characters; never read past.
  std::size_t len = 0;
  while (len < sizeof s.run_title && s.run_title[len] != '\0') ++len;
  in.title = "TITLE> ";
  // The explicit length matters for a title that fills the array: no NUL is found, len stops at
  // 60, and append needs no terminator.
  in.title.append(s.run_title, len);
  // Menu indices count from 0 and deck codes from 1, so the first polymer, index 0, is written as
  // 1.
  in.polymer_type = s.polymer_type + 1;
  in.molecular_weight = s.molecular_weight;
  in.diffusivity = s.diffusivity;
  in.time_hours = s.time_hours;
  in.thickness = s.thickness;
  in.sides = s.sides + 1;
  in.initial_concentration = s.initial_concentration;
  in.phase = s.phase + 1;
  in.phase_volume = s.phase_volume;
  in.surface_area = s.surface_area;
  in.partition_coefficient = s.partition_coefficient;
  in.polymer_saturation = s.polymer_saturation;
  in.air_saturation = s.air_saturation;
  in.water_saturation = s.water_saturation;
  in.vapor_pressure = s.vapor_pressure;
  in.melt_temperature = s.melt_temperature;
  in.octanol_water_coefficient = s.octanol_water_coefficient;
  in.mass_transfer_coefficient = s.mass_transfer_coefficient;
  in.position = s.position;
  in.location = s.location;
  in.surface_length = s.surface_length;
  in.air_velocity = s.air_velocity;
  in.surface_height = s.surface_height;
  in.water_velocity = s.water_velocity;
  in.flow_type = s.flow_type;
  in.plate_length = s.plate_length;
  in.pipe_diameter = s.pipe_diameter;
  in.solid_type = s.solid_type + 1;
  in.phase_saturation = s.phase_saturation;
  in.phase_diffusivity = s.phase_diffusivity;
}

std::string deckbytes(Module m, const Scenario& s) {
  Inputs in;
  deckvalues(s, in);
  // Passing an Inputs picks the overload that formats values, so this does not call itself.
  return deckbytes(m, in);
}

}  // namespace korva
