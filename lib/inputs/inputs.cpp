// Field names, kinds, members, units and meanings, the six deck layouts as
// tables, and the one deck formatter.
#include "inputs/inputs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace korva {

namespace {

struct FieldEntry {
  std::string_view name;
  Kind kind;
  double Inputs::*real;
  std::int32_t Inputs::*code;
  // The deck's unit ("cm2/s"; "-" for a pure number, "code", "text"), and
  // what the value is, as every view says it (a coded field's choices are
  // the menu's, views/table/choices.h).
  std::string_view unit;
  std::string_view meaning;
};

constexpr FieldEntry text(std::string_view n, std::string_view meaning) {
  return {n, Kind::text, nullptr, nullptr, "text", meaning};
}
constexpr FieldEntry real(std::string_view n, double Inputs::*m, std::string_view unit,
                          std::string_view meaning) {
  return {n, Kind::real, m, nullptr, unit, meaning};
}
constexpr FieldEntry code(std::string_view n, std::int32_t Inputs::*m, std::string_view meaning) {
  return {n, Kind::code, nullptr, m, "code", meaning};
}

using I = Inputs;

// In the order of enum Field.
constexpr std::array<FieldEntry, kFieldCount> kFields{{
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
}};

// Every field says its unit and meaning; names are told apart; a code or a
// text is never given a unit of measure.
constexpr bool complete(const std::array<FieldEntry, kFieldCount>& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const FieldEntry& e = t[i];
    if (e.name.empty() || e.unit.empty() || e.meaning.empty()) return false;
    if ((e.kind == Kind::code) != (e.unit == "code") || (e.kind == Kind::text) != (e.unit == "text"))
      return false;
    if ((e.kind == Kind::real) != (e.real != nullptr) || (e.kind == Kind::code) != (e.code != nullptr))
      return false;
    for (std::size_t k = 0; k < i; ++k)
      if (t[k].name == e.name) return false;
  }
  return true;
}
static_assert(complete(kFields));
// The table's ends stand where enum Field has them.
static_assert(kFields.front().name == "run_title" && kFields.back().name == "phase_diffusivity" &&
              kFields[static_cast<std::size_t>(Field::partition_coefficient)].name ==
                  "partition_coefficient");

const FieldEntry& entry(Field f) { return kFields[static_cast<std::size_t>(f)]; }

using F = Field;

// Lines 1-8, the head of every deck.
constexpr std::array kHead{F::run_title,   F::polymer_type,
                           F::molecular_weight, F::diffusivity,
                           F::time_hours,  F::thickness,
                           F::sides,       F::initial_concentration};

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

static_assert(kMG23.size() == 8 && kMG26.size() == 18 &&
              kMassTransfer.size() == 28 && kMG31.size() == 19 &&
              kMG29.size() == 21);

bool sameletters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

void append(std::string& out, const char* format, auto value) {
  char buf[64];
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
  }
  return "MG23";
}

std::optional<Module> findmodule(std::string_view name) {
  for (Module m : kModules)
    if (sameletters(name, modulename(m))) return m;
  return std::nullopt;
}

int equationnumber(Module m) {
  const std::string_view n = modulename(m);
  return (n[2] - '0') * 10 + (n[3] - '0');
}

std::string deckname(Module m) { return std::string(modulename(m)) + ".INP"; }
std::string listingname(Module m) { return std::string(modulename(m)) + ".LIS"; }

std::string_view fieldname(Field f) { return entry(f).name; }
Kind fieldkind(Field f) { return entry(f).kind; }
std::string_view fieldunit(Field f) { return entry(f).unit; }
std::string_view fieldmeaning(Field f) { return entry(f).meaning; }

std::optional<Field> findfield(std::string_view name) {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (kFields[i].name == name) return static_cast<Field>(i);
  return std::nullopt;
}

double Inputs::*realmember(Field f) { return entry(f).real; }
std::int32_t Inputs::*codemember(Field f) { return entry(f).code; }

std::span<const Field> decklayout(Module m) {
  switch (m) {
    case Module::MG23: return kMG23;
    case Module::MG26: return kMG26;
    case Module::MG20:
    case Module::MG17: return kMassTransfer;
    case Module::MG31: return kMG31;
    case Module::MG29: return kMG29;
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
  return at == layout.end() ? 0 : static_cast<int>(at - layout.begin()) + 1;
}

std::string deckbytes(Module m, const Inputs& in) {
  std::string out = in.title;
  for (Field f : decklayout(m)) {
    const FieldEntry& e = entry(f);
    if (e.kind == Kind::text) continue;  // line 1, written above
    out += "\r\n";
    if (e.kind == Kind::code) append(out, "%02d", in.*e.code);
    else append(out, "%10.4E", in.*e.real);
  }
  return out;
}

}  // namespace korva
