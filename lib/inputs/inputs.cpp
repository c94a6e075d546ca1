// Field names, kinds and members, the six deck layouts as tables, and the
// one deck formatter.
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
};

constexpr FieldEntry text(std::string_view n) { return {n, Kind::text, nullptr, nullptr}; }
constexpr FieldEntry real(std::string_view n, double Inputs::*m) {
  return {n, Kind::real, m, nullptr};
}
constexpr FieldEntry code(std::string_view n, std::int32_t Inputs::*m) {
  return {n, Kind::code, nullptr, m};
}

using I = Inputs;

// In the order of enum Field.
constexpr std::array<FieldEntry, kFieldCount> kFields{{
    text("run_title"),
    code("polymer_type", &I::polymer_type),
    real("molecular_weight", &I::molecular_weight),
    real("diffusivity", &I::diffusivity),
    real("time_hours", &I::time_hours),
    real("thickness", &I::thickness),
    code("sides", &I::sides),
    real("initial_concentration", &I::initial_concentration),
    code("phase", &I::phase),
    real("phase_volume", &I::phase_volume),
    real("surface_area", &I::surface_area),
    real("partition_coefficient", &I::partition_coefficient),
    real("polymer_saturation", &I::polymer_saturation),
    real("air_saturation", &I::air_saturation),
    real("water_saturation", &I::water_saturation),
    real("vapor_pressure", &I::vapor_pressure),
    real("melt_temperature", &I::melt_temperature),
    real("octanol_water_coefficient", &I::octanol_water_coefficient),
    real("mass_transfer_coefficient", &I::mass_transfer_coefficient),
    code("position", &I::position),
    code("location", &I::location),
    real("surface_length", &I::surface_length),
    real("air_velocity", &I::air_velocity),
    real("surface_height", &I::surface_height),
    real("water_velocity", &I::water_velocity),
    code("flow_type", &I::flow_type),
    real("plate_length", &I::plate_length),
    real("pipe_diameter", &I::pipe_diameter),
    code("solid_type", &I::solid_type),
    real("phase_saturation", &I::phase_saturation),
    real("phase_diffusivity", &I::phase_diffusivity),
}};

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
