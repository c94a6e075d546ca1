// The Scenario record -- every value the equation modules need, collected in
// one program-wide record -- and the menus and forms that fill it.
#pragma once

#include <cstdint>

namespace korva {

// Storage order as the deck fields are named. Zero-filled at start and never
// reset: a value stays until a screen sets or clears it, and every deck is
// written from the whole record.
struct Scenario {
  std::int16_t polymer_type = 0;   // polymer list index 0-5; 7 = not identified
  std::int16_t sides = 0;          // 0 one side, 1 two sides
  std::int16_t phase = 0;          // 0 air, 1 water, 2 solid
  std::int16_t flow_type = 0;      // 1 pipe, 2 plate; 0 never asked
  std::int16_t location = 0;       // 1 indoors, 2 outdoors; 0 never asked
  std::int16_t position = 0;       // 1 horizontal, 2 vertical; 0 never asked
  std::int16_t partitioning = 0;   // 0 do not consider, 1 consider
  std::int16_t solid_type = 0;     // polymer list index of a solid phase
  double thickness = 0;
  double molecular_weight = 0;
  double time_hours = 0;
  double initial_concentration = 0;
  double polymer_saturation = 0;
  double diffusivity = 0;          // 0 = module estimates it
  double phase_volume = 0;
  double surface_area = 0;
  double partition_coefficient = 0;
  double vapor_pressure = 0;
  double melt_temperature = 0;
  double octanol_water_coefficient = 0;
  double air_saturation = 0;
  double water_saturation = 0;
  double phase_saturation = 0;
  double phase_diffusivity = 0;
  double mass_transfer_coefficient = 0;
  double surface_length = 0;
  double air_velocity = 0;
  double surface_height = 0;
  double water_velocity = 0;
  double plate_length = 0;
  double pipe_diameter = 0;
  char run_title[60] = {};         // at most 59 characters
};

inline constexpr std::int16_t kPhaseAir = 0, kPhaseWater = 1, kPhaseSolid = 2;
inline constexpr std::int16_t kPolymerNotIdentified = 7;

extern Scenario scenario;

// Zero-fills the record and puts every menu's remembered choice back on its
// first item: the state of a program that has just started.
void resetscenario();

// The screens. Results as the flow uses them; every one works on `scenario`.
void asktitle();
int askphase();            // 0-2
int asksides();            // 0-1
void askworstcase();
int askpolymerid();        // 0-5
int askpolymer();          // 0-5
int askmasstransfer();     // 0 do not consider, 1 consider
int askpartitioning();     // 0 do not consider, 1 consider
void askpartition();
int asksolidtype();        // 0-5
int askdiffusivity();      // 0 estimate, 1 specify
int askmtc();
int askpartcoef();
int askairconc();
int askwaterconc();
int askposition();         // 1 horizontal, 2 vertical
int asklocation();         // 1 indoors, 2 outdoors
int askflowtype();         // 1 pipe, 2 plate

}  // namespace korva
