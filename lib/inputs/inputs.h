// The values of an input deck as one record, the six modules, and the one
// definition of each deck layout: which field stands on which line, and
// whether it is written as a code or a real. The modules' reader, the
// front-end's deck writer, the line numbers in error reports and the
// batch and Python front doors all take the layout from here.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

// No value given, for a field where 0 is a value.
inline constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

// The six equation modules with their decks, and the models beyond them
// (the laminate: korva-batch and Python only).
enum class Module : std::uint8_t { MG23, MG26, MG20, MG17, MG31, MG29, LAMINATE };
inline constexpr std::array<Module, 6> kModules{
    Module::MG23, Module::MG26, Module::MG20,
    Module::MG17, Module::MG31, Module::MG29};
inline constexpr std::array<Module, 7> kModels{
    Module::MG23, Module::MG26, Module::MG20, Module::MG17,
    Module::MG31, Module::MG29, Module::LAMINATE};
// A module with a deck (and a program, a listing).
constexpr bool hasdeck(Module m) { return m != Module::LAMINATE; }

std::string_view modulename(Module m);  // "MG23", "LAMINATE"
// "MG23", "mg23", "laminate": the module of that name.
std::optional<Module> findmodule(std::string_view name);
int equationnumber(Module m);           // 23 for MG23: the listing's header
std::string deckname(Module m);         // "MG23.INP"
std::string listingname(Module m);      // "MG23.LIS"

// Every field of a scenario, by the name the scenario record gives it: the
// deck fields, then those of the conditions of use and the food (korva-batch
// and Python only), then the laminate's, each layer's after the layer
// before (layerfield()).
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
  // Beyond the decks.
  phase_thickness,
  temperature_c,
  reference_temperature_c,
  activation_energy_kj_mol,
  phase_activation_energy_kj_mol,
  polymer,
  temperature_history,
  food_mass_kg,
  contact_area_per_kg_dm2,
  initial_concentration_mg_kg,
  polymer_density_g_cm3,
  sml_mg_kg,
  partition_coefficient_polymer_food,
  first_layer_field,  // layer1_thickness; the layers' fields from here
};

// The deck fields: the first 31.
inline constexpr int kDeckFieldCount = 31;

// A layer's own fields, in their order (layerN_thickness, ...).
enum class LayerField : std::uint8_t {
  thickness,
  diffusivity,
  partition_coefficient,
  initial_concentration,
  polymer_type,
  polymer,
  activation_energy_kj_mol,
};
inline constexpr int kLayerFieldCount = 7;
inline constexpr int kMaxLayers = 20;
inline constexpr int kFieldCount =
    static_cast<int>(Field::first_layer_field) + kMaxLayers * kLayerFieldCount;
static_assert(kFieldCount <= 256, "Field is one byte");

// Layer n's (1 to kMaxLayers) field k, and back (nullopt for a field that
// is no layer's).
constexpr Field layerfield(int n, LayerField k) {
  return static_cast<Field>(static_cast<int>(Field::first_layer_field) +
                            (n - 1) * kLayerFieldCount + static_cast<int>(k));
}
struct LayerOf {
  int layer;
  LayerField field;
};
constexpr std::optional<LayerOf> layerof(Field f) {
  const int i = static_cast<int>(f) - static_cast<int>(Field::first_layer_field);
  if (i < 0) return std::nullopt;
  return LayerOf{i / kLayerFieldCount + 1, static_cast<LayerField>(i % kLayerFieldCount)};
}

enum class Kind : std::uint8_t { text, code, real };

std::string_view fieldname(Field f);  // "time_hours"
Kind fieldkind(Field f);
std::optional<Field> findfield(std::string_view name);
// The field's unit in the deck ("cm2/s"; "-" for a pure number; "code",
// "text"), and what it is, in words for users (the Python docstrings are
// written from them). The one place that says either.
std::string_view fieldunit(Field f);
std::string_view fieldmeaning(Field f);
// A real that may be below 0 (a temperature in degrees Celsius).
bool fieldsigned(Field f);
// A real for which 0 is a value and a blank is none (a temperature): the
// record holds NaN for none.
bool fieldzeroisvalue(Field f);

// One layer of a laminate wall, as given (0: estimated where the laminate
// estimates it, or its default: K 1, no migrant).
struct LayerInputs {
  double thickness = 0;              // cm
  double diffusivity = 0;            // cm2/s
  double partition_coefficient = 0;
  double initial_concentration = 0;  // g/cm3
  std::int32_t polymer_type = 0;
  std::string polymer{};             // a name for the diffusivity at temperature
  double activation_energy_kj_mol = 0;
};

// A scenario's values: a deck's as the module reads them (codes as they
// stand in the deck, reals in the deck's units, 0 asking for an estimate
// where the model makes one), then what korva-batch and Python add beyond
// the decks. Units and meanings: fieldunit() and fieldmeaning().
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

  // Beyond the decks: nothing of it reaches a deck or a listing.
  double phase_thickness = 0;  // cm; 0: a solid receiver of no end
  double temperature_c = kUnset;
  double reference_temperature_c = kUnset;
  double activation_energy_kj_mol = 0;
  double phase_activation_energy_kj_mol = 0;
  std::string polymer{};
  std::string temperature_history{};
  double food_mass_kg = 0;
  double contact_area_per_kg_dm2 = 0;
  double initial_concentration_mg_kg = 0;
  double polymer_density_g_cm3 = 0;
  double sml_mg_kg = 0;
  double partition_coefficient_polymer_food = 0;
  // The laminate's layers, 1 first; as many as the highest layer given.
  std::vector<LayerInputs> layers{};

  // Effective thickness (halved for two sides) and time in seconds.
  double length() const { return sides == 2 ? thickness / 2 : thickness; }
  double seconds() const { return time_hours * 3600; }
};

// The member that holds a field (nullptr for a field of the other kind, and
// for a layer's field).
double Inputs::*realmember(Field f);
std::int32_t Inputs::*codemember(Field f);

// Any field's value (a layer not there reads as none: 0, or "");
// setting a layer's field adds the layers up to it.
double realvalue(const Inputs& in, Field f);
std::int32_t codevalue(const Inputs& in, Field f);
std::string_view textvalue(const Inputs& in, Field f);
void setreal(Inputs& in, Field f, double v);
void setcode(Inputs& in, Field f, std::int32_t v);
void settext(Inputs& in, Field f, std::string_view v);
// The field holds a value: a real not 0 (or not NaN where 0 is a value), a
// code not 0, a text not empty (the run title counts only beyond "TITLE> ").
bool isgiven(const Inputs& in, Field f);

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
