// Deck layouts as tables of lines, and the single formatter that writes any
// of them from the Scenario record.
#include "decks.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace korva {

namespace {

// A code line writes an int16 field plus an offset (menu index + 1 for the
// polymer, sides, phase and solid codes; the stored 1/2 for the others); a
// real line writes a double field.
struct DeckLine {
  std::int16_t Scenario::*code = nullptr;
  int offset = 0;
  double Scenario::*real = nullptr;
};

constexpr DeckLine code(std::int16_t Scenario::*field, int offset) {
  return {field, offset, nullptr};
}
constexpr DeckLine real(double Scenario::*field) { return {nullptr, 0, field}; }

using S = Scenario;

// Lines 2-8 of every deck (line 1 is the title).
constexpr DeckLine kHead[] = {
    code(&S::polymer_type, 1), real(&S::molecular_weight),
    real(&S::diffusivity),     real(&S::time_hours),
    real(&S::thickness),       code(&S::sides, 1),
    real(&S::initial_concentration)};

// MG26 lines 9-18; MG17 and MG20 carry them too.
constexpr DeckLine kPartition[] = {
    code(&S::phase, 1),          real(&S::phase_volume),
    real(&S::surface_area),      real(&S::partition_coefficient),
    real(&S::polymer_saturation), real(&S::air_saturation),
    real(&S::water_saturation),  real(&S::vapor_pressure),
    real(&S::melt_temperature),  real(&S::octanol_water_coefficient)};

// MG17/MG20 lines 19-28.
constexpr DeckLine kMassTransfer[] = {
    real(&S::mass_transfer_coefficient), code(&S::position, 0),
    code(&S::location, 0),               real(&S::surface_length),
    real(&S::air_velocity),              real(&S::surface_height),
    real(&S::water_velocity),            code(&S::flow_type, 0),
    real(&S::plate_length),              real(&S::pipe_diameter)};

// MG31 lines 9-19: no volume and no area.
constexpr DeckLine kSolid[] = {
    code(&S::phase, 1),              real(&S::partition_coefficient),
    real(&S::polymer_saturation),    real(&S::air_saturation),
    real(&S::water_saturation),      real(&S::phase_saturation),
    real(&S::vapor_pressure),        real(&S::melt_temperature),
    real(&S::octanol_water_coefficient), code(&S::solid_type, 1),
    real(&S::phase_diffusivity)};

// MG29 lines 9-21.
constexpr DeckLine kSolidPartition[] = {
    code(&S::phase, 1),              real(&S::phase_volume),
    real(&S::surface_area),          real(&S::partition_coefficient),
    real(&S::polymer_saturation),    real(&S::air_saturation),
    real(&S::water_saturation),      real(&S::phase_saturation),
    real(&S::vapor_pressure),        real(&S::melt_temperature),
    real(&S::octanol_water_coefficient), code(&S::solid_type, 1),
    real(&S::phase_diffusivity)};

using Part = std::span<const DeckLine>;

std::vector<Part> parts(Layout layout) {
  switch (layout) {
    case Layout::MG23: return {kHead};
    case Layout::MG26: return {kHead, kPartition};
    case Layout::MG17:
    case Layout::MG20: return {kHead, kPartition, kMassTransfer};
    case Layout::MG31: return {kHead, kSolid};
    case Layout::MG29: return {kHead, kSolidPartition};
  }
  return {kHead};
}

void append(std::string& out, const char* format, auto value) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, format, value);
  if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf
                                 ? static_cast<std::size_t>(n)
                                 : sizeof buf - 1);
}

}  // namespace

std::string deckbytes(Layout layout, const Scenario& s) {
  std::string out = "TITLE> ";
  // The title is NUL-terminated within its 60 characters; never read past.
  std::size_t len = 0;
  while (len < sizeof s.run_title && s.run_title[len] != '\0') ++len;
  out.append(s.run_title, len);
  for (Part part : parts(layout)) {
    for (const DeckLine& line : part) {
      out += "\r\n";
      if (line.code)
        append(out, "%02d", s.*line.code + line.offset);
      else
        append(out, "%10.4E", s.*line.real);
    }
  }
  return out;
}

}  // namespace korva
