// Field names, kinds, members, units and meanings, the six deck layouts as
// tables, and the one deck formatter.
#include "inputs/inputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace korva {

namespace {

// Answers what is known about a Field (its name, kind, unit, meaning, place in Inputs and deck
// line) and reads, sets and writes values by it. Constant tables indexed by enum value hold the
// facts, with member pointers leading to the values. The field functions ask layerof() first: a
// layer's field goes to kLayerFields and in.layers, any other to kFields and a member of Inputs.
// Deck layouts are arrays of Field joined at compile time, and deckbytes() walks one to write a
// deck. Tables and enums must keep the same order, since a position is the only link between them.
struct FieldEntry {
  std::string_view name;
  Kind kind;
  // Set for a real and null for the other kinds; complete() holds the table to this, so code that
  // has checked the kind may use the pointer without a null test.
  double Inputs::*real;
  std::int32_t Inputs::*code;
  // The deck's unit ("cm2/s"; "-" for a pure number, "code", "text"), and
  // what the value is, as every view says it (a coded field's choices are
  // the menu's, views/table/choices.h).
  std::string_view unit;
  std::string_view meaning;
  std::string Inputs::*text = nullptr;
  bool signed_ = false;       // may be below 0
  bool zeroisvalue = false;   // 0 is a value, none is NaN
};

// The member may stay null: run_title is made that way, and textvalue() and settext() handle it by
// name, since its value lives in Inputs::title.
constexpr FieldEntry text(std::string_view n, std::string_view meaning,
                          std::string Inputs::*m = nullptr) {
  return {n, Kind::text, nullptr, nullptr, "text", meaning, m};
}
// The two flags keep their false defaults here, so isgiven() takes a 0 in such a field as not
// given.
constexpr FieldEntry real(std::string_view n, double Inputs::*m, std::string_view unit,
                          std::string_view meaning) {
  return {n, Kind::real, m, nullptr, unit, meaning};
}
// A temperature: below 0 and 0 are values; a blank is none.
constexpr FieldEntry celsius(std::string_view n, double Inputs::*m, std::string_view meaning) {
  // The two trues are signed_ and zeroisvalue. With them isgiven() tests for NaN rather than 0, so
  // 0 C counts as a given temperature.
  return {n, Kind::real, m, nullptr, "C", meaning, nullptr, true, true};
}
constexpr FieldEntry code(std::string_view n, std::int32_t Inputs::*m, std::string_view meaning) {
  return {n, Kind::code, nullptr, m, "code", meaning};
}

// A layer's fields: the name after "layerN_", its kind, unit and meaning.
struct LayerEntry {
  std::string_view name;
  Kind kind;
  std::string_view unit;
  std::string_view meaning;
};
// The order must be that of enum LayerField: layerentry() indexes by it, LayerNames builds names
// by it, and findfield() turns a position back into a LayerField. An entry out of place would give
// a field another's name and unit.
constexpr std::array<LayerEntry, kLayerFieldCount> kLayerFields{{
    {"thickness", Kind::real, "cm", "thickness of the layer"},
    {"diffusivity", Kind::real, "cm2/s",
     "diffusion coefficient of the migrant in the layer; 0: estimated from its polymer_type "
     "(or polymer) and molecular_weight"},
    {"partition_coefficient", Kind::real, "-",
     "partition coefficient of the layer: the external phase's concentration over the "
     "layer's at equilibrium, as partition_coefficient; 0: 1"},
    {"initial_concentration", Kind::real, "g/cm3",
     "concentration of the migrant in the layer at the start; 0: a virgin layer"},
    {"polymer_type", Kind::code, "code", "category of the layer's polymer, as polymer_type"},
    {"polymer", Kind::text, "text", "the layer's polymer by name, as polymer"},
    {"activation_energy_kj_mol", Kind::real, "kJ/mol",
     "activation energy of the layer's diffusion coefficient, as activation_energy_kj_mol"},
}};

using I = Inputs;

// In the order of enum Field.
constexpr std::array<FieldEntry, static_cast<std::size_t>(Field::first_layer_field)> kFields{{
    text("run_title", "run title: the deck's line 1 is \"TITLE> \" and this"),
    code("polymer_type", &I::polymer_type,
         "category of the polymer, from which the diffusion coefficient is estimated"),
    real("molecular_weight", &I::molecular_weight, "-", "molecular weight of the migrant"),
    real("diffusivity", &I::diffusivity, "cm2/s",
         "diffusion coefficient of the migrant in the polymer; 0: estimated from "
         "molecular_weight and polymer_type"),
    real("time_hours", &I::time_hours, "h", "time during which migration occurs"),
    real("thickness", &I::thickness, "cm",
         "polymer sheet thickness (the model halves it for two sides)"),
    code("sides", &I::sides, "sides of the sheet exposed to the external phase"),
    real("initial_concentration", &I::initial_concentration, "g/cm3",
         "concentration of the migrant in the polymer at the start"),
    code("phase", &I::phase, "external phase"),
    real("phase_volume", &I::phase_volume, "m3", "volume of the external phase"),
    real("surface_area", &I::surface_area, "cm2", "surface area of the polymer"),
    real("partition_coefficient", &I::partition_coefficient, "-",
         "partition coefficient K: the migrant's concentration in the external phase over "
         "its concentration in the polymer, at equilibrium (the reciprocal of the K_P/F, "
         "polymer over food, that EU guidance uses); 0: estimated from the saturation "
         "concentrations"),
    real("polymer_saturation", &I::polymer_saturation, "g/cm3",
         "saturation concentration of the migrant in the polymer (korva's forms give "
         "initial_concentration)"),
    real("air_saturation", &I::air_saturation, "g/cm3",
         "saturation concentration in air; 0: estimated from vapor_pressure"),
    real("water_saturation", &I::water_saturation, "g/cm3",
         "saturation concentration in water; 0: estimated from melt_temperature and "
         "octanol_water_coefficient"),
    real("vapor_pressure", &I::vapor_pressure, "torr", "vapour pressure of the migrant at 25 C"),
    real("melt_temperature", &I::melt_temperature, "C", "melting temperature of the migrant"),
    real("octanol_water_coefficient", &I::octanol_water_coefficient, "-",
         "octanol/water partition coefficient of the migrant"),
    real("mass_transfer_coefficient", &I::mass_transfer_coefficient, "cm/s",
         "mass-transfer coefficient; 0: estimated from the air or water flow"),
    code("position", &I::position, "polymer position in air"),
    code("location", &I::location, "polymer location in air"),
    real("surface_length", &I::surface_length, "cm", "surface length (air, horizontal)"),
    real("air_velocity", &I::air_velocity, "cm/s", "air flow velocity"),
    real("surface_height", &I::surface_height, "cm", "surface height (air, vertical)"),
    real("water_velocity", &I::water_velocity, "cm/s", "water flow velocity"),
    code("flow_type", &I::flow_type, "water flow"),
    real("plate_length", &I::plate_length, "cm", "plate length (water, over a plate)"),
    real("pipe_diameter", &I::pipe_diameter, "cm", "pipe diameter (water, through a pipe)"),
    code("solid_type", &I::solid_type,
         "category of a solid external phase, from which phase_diffusivity is estimated"),
    real("phase_saturation", &I::phase_saturation, "g/cm3",
         "saturation concentration in the solid external phase"),
    real("phase_diffusivity", &I::phase_diffusivity, "cm2/s",
         "diffusion coefficient in the solid external phase; 0: estimated from solid_type"),
    real("phase_thickness", &I::phase_thickness, "cm",
         "thickness of a solid receiver behind a laminate (closed at its far face); 0: of no end"),
    celsius("temperature_c", &I::temperature_c,
            "temperature of use; the diffusion coefficients are moved to it"),
    celsius("reference_temperature_c", &I::reference_temperature_c,
            "temperature at which a given diffusivity holds; blank: temperature_c"),
    real("activation_energy_kj_mol", &I::activation_energy_kj_mol, "kJ/mol",
         "activation energy of the diffusion coefficient (Arrhenius); 0: the polymer's, where "
         "polymer names one"),
    real("phase_activation_energy_kj_mol", &I::phase_activation_energy_kj_mol, "kJ/mol",
         "activation energy of a solid receiver's diffusion coefficient; 0: it moves with the "
         "polymer's"),
    text("polymer", "the polymer by name (LDPE, HDPE, PP, PET, ...): its upper-bound diffusion "
                    "coefficient at the temperature of use, by Piringer's form",
         &I::polymer),
    text("temperature_history", "steps of hours at degrees C, as 2@95;4380@25 (2 h at 95 C, then "
                                "4380 h at 25 C)",
         &I::temperature_history),
    real("food_mass_kg", &I::food_mass_kg, "kg",
         "mass of the food in contact with surface_area; 0: the EU convention of "
         "contact_area_per_kg_dm2"),
    real("contact_area_per_kg_dm2", &I::contact_area_per_kg_dm2, "dm2/kg",
         "contact area per kg of food; 0: 6, the EU convention"),
    real("initial_concentration_mg_kg", &I::initial_concentration_mg_kg, "mg/kg",
         "initial concentration in the polymer by mass, with polymer_density_g_cm3 (in place "
         "of initial_concentration)"),
    real("polymer_density_g_cm3", &I::polymer_density_g_cm3, "g/cm3", "density of the polymer"),
    real("sml_mg_kg", &I::sml_mg_kg, "mg/kg", "specific migration limit in the food"),
    real("partition_coefficient_polymer_food", &I::partition_coefficient_polymer_food, "-",
         "the EU partition coefficient K_P/F: the concentration in the polymer over that in "
         "the food at equilibrium, the reciprocal of partition_coefficient (give one of them)"),
}};

// Every field says its unit and meaning; names are told apart; a code or a
// text is never given a unit of measure.
template <std::size_t N>
constexpr bool complete(const std::array<FieldEntry, N>& t) {
  // Runs at compile time through the static_assert below, so an incomplete entry stops the build.
  for (std::size_t i = 0; i < t.size(); ++i) {
    const FieldEntry& e = t[i];
    if (e.name.empty() || e.unit.empty() || e.meaning.empty()) return false;
    // Each comparison works both ways: a code must have the unit "code", and nothing else may have
    // it; the same holds for "text".
    if ((e.kind == Kind::code) != (e.unit == "code") || (e.kind == Kind::text) != (e.unit == "text"))
      return false;
    // A real has a real member and no code member, and a code the reverse; a text has neither.
    // deckbytes() relies on this when it follows the pointers unchecked.
    if ((e.kind == Kind::real) != (e.real != nullptr) || (e.kind == Kind::code) != (e.code != nullptr))
      return false;
    // Only the one direction is required, because run_title is a text without a member pointer.
    if (e.kind != Kind::text && e.text != nullptr) return false;
    // Compares each name with those before it. findfield() returns the first match, so a second
    // field of the same name could not be reached by name.
    for (std::size_t k = 0; k < i; ++k)
      if (t[k].name == e.name) return false;
  }
  return true;
}
static_assert(complete(kFields));
// The table's ends stand where enum Field has them.
static_assert(kFields.front().name == "run_title" &&
              kFields.back().name == "partition_coefficient_polymer_food" &&
              kFields[kDeckFieldCount - 1].name == "phase_diffusivity" &&
              kFields[static_cast<std::size_t>(Field::partition_coefficient)].name ==
                  "partition_coefficient" &&
              kFields[static_cast<std::size_t>(Field::phase_thickness)].name == "phase_thickness");

// Every field but the layers' has its entry; a layer's is made once from
// kLayerFields ("layer3_thickness"), its name kept here.
struct LayerNames {
  // Position (n - 1) * kLayerFieldCount + k is the same offset layerfield() adds to
  // first_layer_field, so fieldname() only subtracts that base. layer3_thickness stands at 2 * 7 +
  // 0 = 14.
  std::array<std::string, kMaxLayers * kLayerFieldCount> names;
  LayerNames() {
    for (int n = 1; n <= kMaxLayers; ++n)
      for (int k = 0; k < kLayerFieldCount; ++k)
        names[static_cast<std::size_t>((n - 1) * kLayerFieldCount + k)] =
            "layer" + std::to_string(n) + "_" + std::string(kLayerFields[static_cast<std::size_t>(k)].name);
  }
};
const LayerNames& layernames() {
  // Built on the first call and kept until the program ends, which lets fieldname() hand out a
  // string_view into it.
  static const LayerNames names;
  return names;
}

// Only for fields before first_layer_field: kFields ends there, and a layer's field would index
// past it. Callers check layerof() first, or take their fields from a deck layout, which has no
// layer fields.
const FieldEntry& entry(Field f) { return kFields[static_cast<std::size_t>(f)]; }
const LayerEntry& layerentry(LayerField k) { return kLayerFields[static_cast<std::size_t>(k)]; }

using F = Field;

// Lines 1-8, the head of every deck.
constexpr std::array kHead{F::run_title,   F::polymer_type,
                           F::molecular_weight, F::diffusivity,
                           F::time_hours,  F::thickness,
                           F::sides,       F::initial_concentration};

// Lays b directly after a, so the first field of b stands on deck line A + 1. Being constexpr, it
// lets the layouts and their size checks be settled at compile time.
template <std::size_t A, std::size_t B>
constexpr std::array<Field, A + B> join(const std::array<Field, A>& a,
                                        const std::array<Field, B>& b) {
  std::array<Field, A + B> out{};
  std::copy(a.begin(), a.end(), out.begin());
  std::copy(b.begin(), b.end(), out.begin() + A);
  return out;
}

// Lines 9-18 of MG26, carried by MG20 and MG17 too.
constexpr std::array kPartition{
    F::phase,              F::phase_volume,     F::surface_area,
    F::partition_coefficient, F::polymer_saturation, F::air_saturation,
    F::water_saturation,   F::vapor_pressure,   F::melt_temperature,
    F::octanol_water_coefficient};

constexpr auto kMG23 = kHead;
constexpr auto kMG26 = join(kHead, kPartition);
// MG20 and MG17: the same 28 lines, MG26's 18 and the mass-transfer ten.
constexpr auto kMassTransfer = join(
    kMG26, std::array{F::mass_transfer_coefficient, F::position, F::location,
                      F::surface_length, F::air_velocity, F::surface_height,
                      F::water_velocity, F::flow_type, F::plate_length,
                      F::pipe_diameter});
// MG31: no volume and no area.
constexpr auto kMG31 = join(
    kHead, std::array{F::phase, F::partition_coefficient, F::polymer_saturation,
                      F::air_saturation, F::water_saturation,
                      F::phase_saturation, F::vapor_pressure,
                      F::melt_temperature, F::octanol_water_coefficient,
                      F::solid_type, F::phase_diffusivity});
constexpr auto kMG29 = join(
    kHead, std::array{F::phase, F::phase_volume, F::surface_area,
                      F::partition_coefficient, F::polymer_saturation,
                      F::air_saturation, F::water_saturation,
                      F::phase_saturation, F::vapor_pressure,
                      F::melt_temperature, F::octanol_water_coefficient,
                      F::solid_type, F::phase_diffusivity});

// A line added or dropped by accident would shift the meaning of the lines after it, so the counts
// are fixed here.
static_assert(kMG23.size() == 8 && kMG26.size() == 18 &&
              kMassTransfer.size() == 28 && kMG31.size() == 19 &&
              kMG29.size() == 21);

// The sizes are compared first because std::equal is given no end for b and would read past a
// shorter one.
bool sameletters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for a negative int other than EOF, which a plain char above 127
           // can become; the cast keeps it in range.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The value's type must fit the format, since snprintf cannot check it: an int for "%02d", a
// double for "%10.4E".
void append(std::string& out, const char* format, auto value) {
  char buf[64];
  // snprintf returns the length it wanted, not the length it wrote, so the append is capped at the
  // 63 characters buf can hold. A negative return means failure, and then nothing is added.
  const int n = std::snprintf(buf, sizeof buf, format, value);
  if (n > 0)
    out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

}  // namespace

std::string_view modulename(Module m) {
  switch (m) {
    case Module::MG23: return "MG23";
    case Module::MG26: return "MG26";
    case Module::MG20: return "MG20";
    case Module::MG17: return "MG17";
    case Module::MG31: return "MG31";
    case Module::MG29: return "MG29";
    case Module::LAMINATE: return "LAMINATE";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new Module is left out.
  return "MG23";
}

std::optional<Module> findmodule(std::string_view name) {
  // Goes through kModels rather than kModules, so that "laminate" is found too, although it has no
  // deck.
  for (Module m : kModels)
    if (sameletters(name, modulename(m))) return m;
  return std::nullopt;
}

int equationnumber(Module m) {
  // Must come before the digits are read: "LAMINATE" has letters at positions 2 and 3.
  if (!hasdeck(m)) return 0;
  const std::string_view n = modulename(m);
  // For "MG23", '2' gives 2 * 10 and '3' adds 3, making 23. A module with a deck therefore needs a
  // name with its two digits at these positions.
  return (n[2] - '0') * 10 + (n[3] - '0');
}

std::string deckname(Module m) { return std::string(modulename(m)) + ".INP"; }
std::string listingname(Module m) { return std::string(modulename(m)) + ".LIS"; }

std::string_view fieldname(Field f) {
  // The view points into the static table of layernames(), so it stays valid after the call, as do
  // the literal names of kFields.
  if (const auto l = layerof(f))
    return layernames().names[static_cast<std::size_t>(static_cast<int>(f) -
                                                       static_cast<int>(Field::first_layer_field))];
  return entry(f).name;
}
Kind fieldkind(Field f) {
  if (const auto l = layerof(f)) return layerentry(l->field).kind;
  return entry(f).kind;
}
std::string_view fieldunit(Field f) {
  if (const auto l = layerof(f)) return layerentry(l->field).unit;
  return entry(f).unit;
}
std::string_view fieldmeaning(Field f) {
  if (const auto l = layerof(f)) return layerentry(l->field).meaning;
  return entry(f).meaning;
}
// layerof() is asked first so that entry() is not reached with a layer's field, which has no such
// flags and gives false.
bool fieldsigned(Field f) { return !layerof(f) && entry(f).signed_; }
bool fieldzeroisvalue(Field f) { return !layerof(f) && entry(f).zeroisvalue; }

std::optional<Field> findfield(std::string_view name) {
  // The match is exact, case included, unlike findmodule(). The index is the Field because the
  // table follows the enum.
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (kFields[i].name == name) return static_cast<Field>(i);
  // "layerN_thickness", N from 1 to kMaxLayers without a leading 0.
  if (!name.starts_with("layer")) return std::nullopt;
  // Starts after the five letters of "layer". For "layer3_thickness", n becomes 3, i stops at the
  // '_', and the rest, "thickness", gives layerfield(3, LayerField::thickness).
  std::size_t i = 5;
  int n = 0;
  // Stopping once n passes kMaxLayers keeps a long run of digits from overflowing int:
  // "layer99999_polymer" stops at n = 99 and is refused below.
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && n <= kMaxLayers)
    n = n * 10 + (name[i++] - '0');
  // i == 5 means no digit was read. The order matters: i >= name.size() must be tested before
  // name[i], and the i == 5 test also shields name[5] when the name is just "layer".
  if (i == 5 || name[5] == '0' || n < 1 || n > kMaxLayers || i >= name.size() || name[i] != '_')
    return std::nullopt;
  const std::string_view rest = name.substr(i + 1);
  for (int k = 0; k < kLayerFieldCount; ++k)
    if (kLayerFields[static_cast<std::size_t>(k)].name == rest)
      return layerfield(n, static_cast<LayerField>(k));
  return std::nullopt;
}

// A layer's value lives in LayerInputs, which a pointer to a member of Inputs cannot reach, hence
// nullptr; realvalue() and setreal() serve both.
double Inputs::*realmember(Field f) { return layerof(f) ? nullptr : entry(f).real; }
std::int32_t Inputs::*codemember(Field f) { return layerof(f) ? nullptr : entry(f).code; }

namespace {

// Reading must not change the record, so a layer that is not there gives nullptr instead of being
// added; the getters turn that into 0 or an empty text.
const LayerInputs* layerin(const Inputs& in, int n) {
  return n >= 1 && n <= static_cast<int>(in.layers.size())
             ? &in.layers[static_cast<std::size_t>(n - 1)]
             : nullptr;
}
// Setting layer 3 of an empty record makes layers 1 and 2 as well, with default values. n must be
// at least 1, which layerof() ensures. The resize may move the layers, so a reference from an
// earlier call must not be kept.
LayerInputs& layerat(Inputs& in, int n) {
  if (static_cast<int>(in.layers.size()) < n) in.layers.resize(static_cast<std::size_t>(n));
  return in.layers[static_cast<std::size_t>(n - 1)];
}
// Gives the member for the five real fields and nullptr for polymer_type and polymer, which are
// not doubles. A real added to LayerField needs a case here, or it would read as 0 and ignore what
// is set.
double LayerInputs::*layerreal(LayerField k) {
  switch (k) {
    case LayerField::thickness: return &LayerInputs::thickness;
    case LayerField::diffusivity: return &LayerInputs::diffusivity;
    case LayerField::partition_coefficient: return &LayerInputs::partition_coefficient;
    case LayerField::initial_concentration: return &LayerInputs::initial_concentration;
    case LayerField::activation_energy_kj_mol: return &LayerInputs::activation_energy_kj_mol;
    default: return nullptr;
  }
}

}  // namespace

double realvalue(const Inputs& in, Field f) {
  if (const auto l = layerof(f)) {
    const LayerInputs* layer = layerin(in, l->layer);
    const auto m = layerreal(l->field);
    // Both may be null: the layer when the record has fewer, the member when the field is a code
    // or a text.
    return layer && m ? layer->*m : 0.0;
  }
  const auto m = entry(f).real;
  // A field of another kind reads as 0 rather than failing, so a 0 alone does not tell that the
  // field is a real.
  return m ? in.*m : 0.0;
}

std::int32_t codevalue(const Inputs& in, Field f) {
  if (const auto l = layerof(f)) {
    const LayerInputs* layer = layerin(in, l->layer);
    // polymer_type is the only code a layer has, so it is named directly rather than looked up.
    return layer && l->field == LayerField::polymer_type ? layer->polymer_type : 0;
  }
  const auto m = entry(f).code;
  return m ? in.*m : 0;
}

// The view points into the record, so it lasts only until that text is set again, the layers grow
// or the record goes away.
std::string_view textvalue(const Inputs& in, Field f) {
  if (const auto l = layerof(f)) {
    const LayerInputs* layer = layerin(in, l->layer);
    return layer && l->field == LayerField::polymer ? std::string_view(layer->polymer)
                                                    : std::string_view();
  }
  // Must come before the table lookup: the entry for run_title has a null text pointer and would
  // read as empty.
  if (f == Field::run_title) return in.title;
  const auto m = entry(f).text;
  return m ? std::string_view(in.*m) : std::string_view();
}

void setreal(Inputs& in, Field f, double v) {
  if (const auto l = layerof(f)) {
    // The member is looked up before layerat() is called, so setting a real on a text or code
    // field leaves the record alone and adds no layers.
    if (const auto m = layerreal(l->field)) layerat(in, l->layer).*m = v;
    return;
  }
  if (const auto m = entry(f).real) in.*m = v;
}

void setcode(Inputs& in, Field f, std::int32_t v) {
  if (const auto l = layerof(f)) {
    // The kind is checked first here too, for the same reason: layerat() would add layers even if
    // nothing were then stored.
    if (l->field == LayerField::polymer_type) layerat(in, l->layer).polymer_type = v;
    return;
  }
  if (const auto m = entry(f).code) in.*m = v;
}

void settext(Inputs& in, Field f, std::string_view v) {
  if (const auto l = layerof(f)) {
    if (l->field == LayerField::polymer) layerat(in, l->layer).polymer = std::string(v);
    return;
  }
  // The title is stored as passed, without adding "TITLE> " or cutting it to 72 characters; both
  // are left to the caller.
  if (f == Field::run_title) in.title = std::string(v);
  else if (const auto m = entry(f).text) in.*m = std::string(v);
}

bool isgiven(const Inputs& in, Field f) {
  switch (fieldkind(f)) {
    case Kind::real: {
      const double v = realvalue(in, f);
      // A temperature of 0 is given and NaN is not; for the other reals 0 means not given, so a
      // diffusivity of 0 counts as left to the estimate.
      return fieldzeroisvalue(f) ? !std::isnan(v) : v != 0;
    }
    case Kind::code: return codevalue(in, f) != 0;
    case Kind::text:
      // "TITLE> " is 7 characters long, so a title needs at least 8 to count: "TITLE> A" is given,
      // "TITLE> " is not. Only the length is looked at, not the prefix.
      return f == Field::run_title ? in.title.size() > 7 : !textvalue(in, f).empty();
  }
  return false;
}

// The spans point at constants that live as long as the program, so callers may keep them.
std::span<const Field> decklayout(Module m) {
  switch (m) {
    case Module::MG23: return kMG23;
    case Module::MG26: return kMG26;
    case Module::MG20:
    case Module::MG17: return kMassTransfer;
    case Module::MG31: return kMG31;
    case Module::MG29: return kMG29;
    // Without a deck the layout is empty, so deckline() gives 0 for any field and deckbytes()
    // writes the title alone.
    case Module::LAMINATE: return {};
  }
  return kMG23;
}

std::span<const Field> readlayout(Module m) {
  const auto all = decklayout(m);
  return m == Module::MG23 ? all.first(7) : all;
}

int deckline(Module m, Field f) {
  const auto layout = decklayout(m);
  const auto at = std::find(layout.begin(), layout.end(), f);
  // Positions count from 0 and lines from 1, which leaves 0 free for "not in this deck".
  // partition_coefficient gives 12 for MG26, 10 for MG31 and 0 for MG23.
  return at == layout.end() ? 0 : static_cast<int>(at - layout.begin()) + 1;
}

std::string deckbytes(Module m, const Inputs& in) {
  std::string out = in.title;
  for (Field f : decklayout(m)) {
    // The table is read directly, without layerof(), because the layouts hold deck fields only.
    const FieldEntry& e = entry(f);
    if (e.kind == Kind::text) continue;  // line 1, written above
    // The line end goes before each value, not after it; that is what leaves the last line without
    // one.
    out += "\r\n";
    // A code of 3 becomes "03", filling the two columns readint() takes. A real of 2.5 becomes
    // "2.5000E+00", exactly the ten columns of readreal().
    if (e.kind == Kind::code) append(out, "%02d", in.*e.code);
    else append(out, "%10.4E", in.*e.real);
  }
  return out;
}

}  // namespace korva
