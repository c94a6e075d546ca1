// The food's concentration against its limit (compliance.h).
#include "evaluation/compliance.h"

#include <cmath>
#include <exception>

#include "numerics/monotone.h"

namespace korva {

namespace {

// Converts a fraction migrated to mass per contact area, then to a concentration in the food, and
// compares that with the limit. The time search takes the opposite way: from the limit back to the
// fraction that produces it, then to the time at which the caller's curve reaches that fraction.
// Both entry points run checkcontact first, because the conversions divide by its values without
// testing them. Bad input comes back as a problem naming its field.
bool positive(double v) { return v > 0 && std::isfinite(v); }

// kg of food per dm2 of contact.
double foodperarea(const FoodContact& c) {
  // A NaN food mass selects the convention. At 6 dm2 per kg this gives 1/6 kg per dm2, so dividing
  // by it multiplies by 6.
  return std::isnan(c.food_mass_kg) ? 1.0 / c.contact_area_per_kg_dm2
                                    : c.food_mass_kg / c.contact_area_dm2;
}

}  // namespace

std::optional<Problem> checkcontact(const FoodContact& c) {
  if (!positive(c.initial_concentration))
    return Problem{"initial_concentration", 0,
                   "the initial concentration " + numbertext(c.initial_concentration) +
                       " g/cm3 is not a positive number"};
  if (!positive(c.thickness))
    return Problem{"thickness", 0,
                   "the thickness " + numbertext(c.thickness) + " cm is not a positive number"};
  // Only the branch in use is checked, so an unset contact area passes under the convention.
  if (std::isnan(c.food_mass_kg)) {
    if (!positive(c.contact_area_per_kg_dm2))
      return Problem{"contact_area_per_kg_dm2", 0,
                     "the contact area per kg of food " +
                         numbertext(c.contact_area_per_kg_dm2) +
                         " dm2 is not a positive number"};
  } else {
    if (!positive(c.food_mass_kg))
      return Problem{"food_mass_kg", 0,
                     "the food mass " + numbertext(c.food_mass_kg) +
                         " kg is not a positive number"};
    // The area defaults to NaN, which positive() refuses, so a food mass given alone stops here.
    if (!positive(c.contact_area_dm2))
      return Problem{"surface_area", 0,
                     "a food mass needs the contact area: " + numbertext(c.contact_area_dm2) +
                         " dm2 is not a positive number"};
  }
  return std::nullopt;
}

double massperarea(double fm, const FoodContact& c) {
  // With C0 0.01 g/cm3, l 0.02 cm and fm 0.5 this is 10 mg/dm2, or 60 mg/kg at 6 dm2 per kg.
  return fm * c.initial_concentration * c.thickness * units::kMgPerDm2PerGPerCm2;
}

double fractionof(double mg_per_dm2, const FoodContact& c) {
  return mg_per_dm2 / (c.initial_concentration * c.thickness * units::kMgPerDm2PerGPerCm2);
}

double foodconcentration(double mg_per_dm2, const FoodContact& c) {
  return mg_per_dm2 / foodperarea(c);
}

std::string_view verdictname(Verdict v) {
  return v == Verdict::complies ? "complies" : "exceeds";
}

Checked<Compliance> compliance(double fm, const FoodContact& c, double sml_mg_kg) {
  using R = Checked<Compliance>;
  if (auto p = checkcontact(c)) return R::fail(*p);
  if (!positive(sml_mg_kg))
    return R::fail({"sml_mg_kg", 0,
                    "the specific migration limit " + numbertext(sml_mg_kg) +
                        " mg/kg is not a positive number"});
  // Written as a negated comparison so that NaN fails too; 0 is accepted.
  if (!(fm >= 0) || !std::isfinite(fm))
    return R::fail({"fm", 0, "the fraction migrated " + numbertext(fm) + " is not a number of 0 or more"});
  Compliance out;
  out.mg_per_dm2 = massperarea(fm, c);
  out.food_concentration_mg_kg = foodconcentration(out.mg_per_dm2, c);
  out.verdict = out.food_concentration_mg_kg <= sml_mg_kg ? Verdict::complies : Verdict::exceeds;
  // Nothing migrated would divide by zero, so the margin is set to infinity explicitly.
  out.margin = out.food_concentration_mg_kg > 0
                   ? sml_mg_kg / out.food_concentration_mg_kg
                   : std::numeric_limits<double>::infinity();
  return success(out);
}

Checked<TimeToSml> timetosml(const std::function<double(double hours)>& fm_of_hours,
                             const FoodContact& c, double sml_mg_kg, double start_hours,
                             double end_hours) {
  using R = Checked<TimeToSml>;
  if (auto p = checkcontact(c)) return R::fail(*p);
  if (!positive(sml_mg_kg))
    return R::fail({"sml_mg_kg", 0,
                    "the specific migration limit " + numbertext(sml_mg_kg) +
                        " mg/kg is not a positive number"});
  // The end is not tested for finiteness, since infinity means a search without end; NaN still
  // fails.
  if (!positive(start_hours) || !(end_hours > 0))
    return R::fail({"time_hours", 0, "the search needs a positive start and end time"});
  // The fraction migrated whose food concentration is the SML.
  const double level = fractionof(sml_mg_kg * foodperarea(c), c);
  TimeToSml out;
  try {
    // For a limit of 60 mg/kg in the example above, level is 10 / 20 = 0.5.
    const Crossing x = crossing(fm_of_hours, level, start_hours, end_hours);
    out.evaluations = x.evaluations;
    out.reached = x.reach == Crossing::Reach::reached;
    // When the level is not reached, hours stays NaN and the call still succeeds, so callers must
    // test reached first.
    if (out.reached) out.hours = x.x;
  } catch (const std::exception& e) {
    // Failures derived from std::exception, from the caller's curve or the search, become a
    // problem; other thrown types pass through.
    return R::fail({"time_to_sml_hours", 0, e.what()});
  }
  return success(out);
}

}  // namespace korva
