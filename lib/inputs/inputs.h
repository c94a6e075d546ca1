// The values of an input deck as one record, the six modules, and the one
// definition of each deck layout: which field stands on which line, and
// whether it is written as a code or a real. The modules' reader, the
// front-end's deck writer, the line numbers in error reports and the
// batch and Python front doors all take the layout from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korva {

enum class Module : std::uint8_t { MG23, MG26, MG20, MG17, MG31, MG29 };
inline constexpr std::array<Module, 6> kModules{
    Module::MG23, Module::MG26, Module::MG20,
    Module::MG17, Module::MG31, Module::MG29};

std::string_view modulename(Module m);  // "MG23"
// "MG23", "mg23": the module of that name.
std::optional<Module> findmodule(std::string_view name);
int equationnumber(Module m);           // 23 for MG23: the listing's header
std::string deckname(Module m);         // "MG23.INP"
std::string listingname(Module m);      // "MG23.LIS"

// Every deck field, by the name the scenario record gives it.
enum class Field : std::uint8_t {
  run_title,
  polymer_type,
  molecular_weight,
  diffusivity,
  time_hours,
  thickness,
  sides,
  initial_concentration,
  phase,
  phase_volume,
  surface_area,
  partition_coefficient,
  polymer_saturation,
  air_saturation,
  water_saturation,
  vapor_pressure,
  melt_temperature,
  octanol_water_coefficient,
  mass_transfer_coefficient,
  position,
  location,
  surface_length,
  air_velocity,
  surface_height,
  water_velocity,
  flow_type,
  plate_length,
  pipe_diameter,
  solid_type,
  phase_saturation,
  phase_diffusivity,
};
inline constexpr int kFieldCount = 31;

enum class Kind : std::uint8_t { text, code, real };

std::string_view fieldname(Field f);  // "time_hours"
Kind fieldkind(Field f);
std::optional<Field> findfield(std::string_view name);
// The field's unit in the deck ("cm2/s"; "-" for a pure number; "code",
// "text"), and what it is, in words for users (the Python docstrings are
// written from them). The one place that says either.
std::string_view fieldunit(Field f);
std::string_view fieldmeaning(Field f);

// A deck's values as the module reads them: codes as they stand in the deck,
// reals in the deck's units, 0 asking for an estimate where the model makes
// one. Units and meanings: fieldunit() and fieldmeaning().
struct Inputs {
  // Deck line 1 as read, at most 72 characters: what the listing echoes.
  // The front-end writes "TITLE> " and the run title.
  std::string title;
  std::int32_t polymer_type = 0;
  double molecular_weight = 0;
  double diffusivity = 0;
  double time_hours = 0;
  double thickness = 0;
  std::int32_t sides = 0;
  double initial_concentration = 0;
  std::int32_t phase = 0;
  double phase_volume = 0;
  double surface_area = 0;
  double partition_coefficient = 0;
  double polymer_saturation = 0;
  double air_saturation = 0;
  double water_saturation = 0;
  double vapor_pressure = 0;
  double melt_temperature = 0;
  double octanol_water_coefficient = 0;
  double mass_transfer_coefficient = 0;
  std::int32_t position = 0;
  std::int32_t location = 0;
  double surface_length = 0;
  double air_velocity = 0;
  double surface_height = 0;
  double water_velocity = 0;
  std::int32_t flow_type = 0;
  double plate_length = 0;
  double pipe_diameter = 0;
  std::int32_t solid_type = 0;
  double phase_saturation = 0;
  double phase_diffusivity = 0;

  // Effective thickness (halved for two sides) and time in seconds.
  double length() const { return sides == 2 ? thickness / 2 : thickness; }
  double seconds() const { return time_hours * 3600; }
};

// The member that holds a field (nullptr for a field of the other kind).
double Inputs::*realmember(Field f);
std::int32_t Inputs::*codemember(Field f);

// The deck layout of a module: element i stands on line i + 1.
std::span<const Field> decklayout(Module m);
// The lines the module reads: all of them, except that MG23 has no use for
// line 8 (the initial concentration) and stops after line 7.
std::span<const Field> readlayout(Module m);
// The line a field stands on in a module's deck; 0 when it has none.
int deckline(Module m, Field f);

// The deck as the front-end writes it: line 1 is the title, then each value
// after a CR LF ("%02d" codes, "%10.4E" reals), no line end after the last.
std::string deckbytes(Module m, const Inputs& in);

}  // namespace korva
