// The unit conversions behind the fields' unit-suffixed aliases and the
// compliance figures, each defined once. Multiply a value in the named
// unit by the constant to get it in the unit the field is kept in
// (the deck's units: cm, cm2, m3, hours, g/cm3).
#pragma once

#include <array>
#include <string_view>

namespace korva::units {

// Lengths to cm.
inline constexpr double kCmPerUm = 1.0e-4;
inline constexpr double kCmPerMm = 0.1;
// Volumes to m3 (the deck's phase volume).
inline constexpr double kM3PerL = 1.0e-3;
inline constexpr double kM3PerMl = 1.0e-6;
// Areas to cm2.
inline constexpr double kCm2PerDm2 = 100.0;
inline constexpr double kCm2PerM2 = 1.0e4;
// Times to hours, and hours to seconds.
inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kSecondsPerHour = 3600.0;
// m3 to cm3 (the models take V in cm3).
inline constexpr double kCm3PerM3 = 1.0e6;
// Mass per polymer mass (mg/kg) at a density (g/cm3) to g/cm3: 1 mg/kg is
// 1.0E-06 g per g.
inline constexpr double kGPerGPerMgPerKg = 1.0e-6;
// 1 g/cm2 of exposed surface in mg/dm2 (1000 mg per g, 100 cm2 per dm2).
inline constexpr double kMgPerDm2PerGPerCm2 = 1.0e5;
// The EU convention: 6 dm2 of contact per kg of food.
inline constexpr double kConventionalDm2PerKg = 6.0;
// Celsius to kelvin.
inline constexpr double kZeroCelsiusK = 273.15;

inline constexpr double mgkgtogcm3(double mg_per_kg, double density_g_cm3) {
  return mg_per_kg * kGPerGPerMgPerKg * density_g_cm3;
}
inline constexpr double gcm3tomgkg(double g_cm3, double density_g_cm3) {
  return g_cm3 / (kGPerGPerMgPerKg * density_g_cm3);
}

// An alias column or keyword: its name, the field it stands for, and the
// factor from the alias's unit to the field's.
struct Alias {
  std::string_view name;
  std::string_view field;
  double factor;
};

inline constexpr std::array<Alias, 7> kAliases{{
    {"thickness_um", "thickness", kCmPerUm},
    {"thickness_mm", "thickness", kCmPerMm},
    {"phase_volume_l", "phase_volume", kM3PerL},
    {"phase_volume_ml", "phase_volume", kM3PerMl},
    {"surface_area_dm2", "surface_area", kCm2PerDm2},
    {"surface_area_m2", "surface_area", kCm2PerM2},
    {"time_days", "time_hours", kHoursPerDay},
}};

// The alias of that name (exact, lower case), or nullptr.
inline constexpr const Alias* findalias(std::string_view name) {
  for (const Alias& a : kAliases)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace korva::units
