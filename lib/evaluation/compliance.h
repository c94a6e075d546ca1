// The migrant in the food against a specific migration limit (SML): the
// concentration in the food, the verdict, the margin and the time at
// which the limit is reached.
//
// Mass migrated per area m/A (mg/dm2) = FM C0 l x 1.0E+05 (C0 in g/cm3, l
// the effective thickness in cm; 1 g/cm2 is 1.0E+05 mg/dm2). The food's
// concentration (mg/kg) = m/A x A / food mass: with a food mass (kg) and
// the contact area (dm2), or by the EU convention of 6 dm2 of contact per
// kg of food (contact_area_per_kg_dm2), m/A x 6. The verdict: complies
// when the concentration is at most the SML, else exceeds; the margin
// SML / concentration (above 1: room left; infinite when nothing has
// migrated). The time to the SML: the time at which FM reaches the
// fraction whose concentration is the SML, by korva::crossing
// (numerics/monotone.h) on the caller's FM of time; its concentration is
// the SML to 1.0E-08 relative (the crossing to 1.0E-10 in time).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

#include "inputs/problem.h"
#include "inputs/units.h"

namespace korva {

struct FoodContact {
  double initial_concentration = 0;  // C0, g/cm3 (units::mgkgtogcm3 from mg/kg)
  double thickness = 0;              // effective l, cm (halved for two sides)
  double contact_area_dm2 = std::numeric_limits<double>::quiet_NaN();
  // NaN: the convention contact_area_per_kg_dm2 (then the area is not
  // needed: the concentration is m/A times it).
  double food_mass_kg = std::numeric_limits<double>::quiet_NaN();
  double contact_area_per_kg_dm2 = units::kConventionalDm2PerKg;
};

// Problems name the field: C0 or l not positive ("initial_concentration",
// "thickness"); a food mass not positive, or given without a positive
// contact area ("food_mass_kg", "surface_area"); a convention not positive
// ("contact_area_per_kg_dm2"); an SML not positive ("sml_mg_kg").
std::optional<Problem> checkcontact(const FoodContact& c);

// mg/dm2 for a fraction migrated, and back.
double massperarea(double fm, const FoodContact& c);
double fractionof(double mg_per_dm2, const FoodContact& c);

// The food's concentration (mg/kg) for a mass per area (mg/dm2).
double foodconcentration(double mg_per_dm2, const FoodContact& c);

enum class Verdict : std::uint8_t { complies, exceeds };
std::string_view verdictname(Verdict v);  // "complies", "exceeds"

struct Compliance {
  double mg_per_dm2 = 0;
  double food_concentration_mg_kg = 0;
  Verdict verdict = Verdict::complies;
  double margin = 0;  // SML / concentration
};

Checked<Compliance> compliance(double fm, const FoodContact& c, double sml_mg_kg);

// The time (hours) at which the food reaches the SML, searched from
// start_hours up to end_hours (infinity: no end) on fm_of_hours, which
// must rise with time. Empty (never) when FM at the end, or where it
// stops rising, is below the SML's fraction. A throwing fm_of_hours gives
// a problem on "time_to_sml_hours".
struct TimeToSml {
  bool reached = false;
  double hours = std::numeric_limits<double>::quiet_NaN();
  int evaluations = 0;
};
Checked<TimeToSml> timetosml(const std::function<double(double hours)>& fm_of_hours,
                             const FoodContact& c, double sml_mg_kg, double start_hours,
                             double end_hours = std::numeric_limits<double>::infinity());

}  // namespace korva
