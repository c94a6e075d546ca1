// Arrhenius and Piringer: diffusivity at a temperature.
#include "estimators/piringer.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>


namespace korva {

namespace {

// Piringer's constants: the temperature term 10454 K, the molar-mass
// coefficients, the prefactor. Exactly these: rounding 0.1351 or 273.15
// elsewhere moves D by about 1 %.
constexpr double kPiringerT = 10454.0;
// Multiplies M^(2/3) and lowers D as the molecule grows.
constexpr double kPiringerM23 = 0.1351;
// Works against the term above. The two together are lowest near M = 27000; beyond that the
// formula makes D rise with M again, which is how a huge M can overflow.
constexpr double kPiringerM = 0.003;
constexpr double kPiringerD0 = 1.0e4;  // cm2/s

// A'P and tau per polymer: EU JRC, Practical guidelines on the application
// of migration modelling for the estimation of specific migration (2015),
// and Begley et al., Food Addit. Contam. 22 (2005) 73-90; the values the
// field's open tools carry. The LDPE row is confirmed by the guidelines'
// two worked examples (tests).
constexpr std::array<PiringerPolymer, 16> kPolymers{{
    {"LDPE", "low-density polyethylene", 11.5, 0},
    {"LLDPE", "linear low-density polyethylene", 11.5, 0},
    {"HDPE", "high-density polyethylene", 14.5, 1577},
    {"PP", "polypropylene (homopolymer)", 13.1, 1577},
    {"PP_RUBBER", "polypropylene (random and rubber)", 11.5, 0},
    {"PS", "polystyrene", -1.0, 0},
    {"HIPS", "high-impact polystyrene", 1.0, 0},
    {"SBS", "styrene-butadiene-styrene", 10.5, 0},
    {"PET", "polyethylene terephthalate", 6.4, 1577},
    {"PBT", "polybutylene terephthalate", 6.5, 1577},
    {"PEN", "polyethylene naphthalate", 5.0, 1577},
    {"PA6", "polyamide 6", 0.0, 0},
    {"PA66", "polyamide 6,6", 2.0, 0},
    {"PA12", "polyamide 12", 2.6, 0},
    {"PVC", "polyvinyl chloride (rigid)", -1.0, 0},
    {"PVC_PLASTICISED", "polyvinyl chloride (plasticised)", 14.6, 0},
}};

// Only case is ignored; underscores and length must match. The length test comes first so that
// b[i] stays in range, and the casts are needed because toupper is undefined for negative char
// values.
bool sameletters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

double kelvin(double c) { return c + units::kZeroCelsiusK; }

std::optional<Problem> temperature(const char* field, double c) {
  // The comparison is false for a NaN, so a NaN is reported as a problem too.
  if (c > -units::kZeroCelsiusK) return std::nullopt;
  return Problem{field, 0,
                 "the temperature " + numbertext(c) +
                     " C is at or below absolute zero (-273.15 C)"};
}

}  // namespace

double arrheniusfactor(double reference_c, double use_c, double ea_kj_mol) {
  // Gives exactly 1 with no rounding, even when the activation energy is NaN.
  if (reference_c == use_c) return 1.0;
  // Turns kJ into J and divides by R, leaving kelvins. For 100 kJ/mol e is about 12027 K, and a
  // move from 25 to 40 C gives exp(1.93), about 6.9 times the diffusivity.
  const double e = ea_kj_mol * 1000.0 / kGasConstant;
  return std::exp(-e * (1.0 / kelvin(use_c) - 1.0 / kelvin(reference_c)));
}

Checked<double> diffusivityat(double diffusivity, double reference_c,
                              double use_c, double ea_kj_mol) {
  using R = Checked<double>;
  if (!(diffusivity > 0) || !std::isfinite(diffusivity))
    return R::fail({"diffusivity", 0,
                    "the diffusivity " + numbertext(diffusivity) +
                        " cm2/s is not a positive number"});
  // Both temperatures are checked before they are compared, so two equal but impossible ones are
  // still reported.
  if (auto p = temperature("temperature_c", use_c)) return R::fail(*p);
  if (auto p = temperature("reference_temperature_c", reference_c)) return R::fail(*p);
  // Returns the value unchanged before the activation energy is looked at; this is what lets a
  // caller pass kNoActivation when nothing has to be moved.
  if (reference_c == use_c) return success(diffusivity);
  // Must precede the range test, which a NaN would also fail, but with a message about a wrong
  // number instead of a missing one.
  if (std::isnan(ea_kj_mol))
    return R::fail({"activation_energy_kj_mol", 0,
                    "the diffusivity is given at " + numbertext(reference_c) +
                        " C and used at " + numbertext(use_c) +
                        " C: an activation energy (kJ/mol) is needed to move it"});
  // An energy of 0 is allowed and leaves the diffusivity as it is, the factor being exp(0) = 1.
  if (!(ea_kj_mol >= 0) || !std::isfinite(ea_kj_mol))
    return R::fail({"activation_energy_kj_mol", 0,
                    "the activation energy " + numbertext(ea_kj_mol) +
                        " kJ/mol is not a number of 0 or more"});
  const double d = diffusivity * arrheniusfactor(reference_c, use_c, ea_kj_mol);
  // Catches underflow as well as overflow: 50000 kJ/mol from 25 to 5 C gives about exp(-1450),
  // which is 0 in double precision.
  if (!(d > 0) || !std::isfinite(d))
    return R::fail({"activation_energy_kj_mol", 0,
                    "moved from " + numbertext(reference_c) + " C to " + numbertext(use_c) +
                        " C the diffusivity leaves the range of numbers"});
  return success(d);
}

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const PiringerPolymer> piringerpolymers() { return kPolymers; }

Checked<PiringerPolymer> findpiringer(std::string_view name) {
  for (const PiringerPolymer& p : kPolymers)
    if (sameletters(p.name, name)) return success(p);
  // Built from the table only after the search has failed, so a new row appears in the message by
  // itself.
  std::string names;
  for (const PiringerPolymer& p : kPolymers) {
    if (!names.empty()) names += ", ";
    names += p.name;
  }
  return Checked<PiringerPolymer>::fail(
      {"polymer", 0,
       "no polymer \"" + std::string(name) + "\"; the names are " + names +
           " (any case)"});
}

Checked<double> piringerdiffusivity(const PiringerPolymer& p, double molar_mass,
                                    double temperature_c) {
  using R = Checked<double>;
  if (!(molar_mass > 0) || !std::isfinite(molar_mass))
    return R::fail({"molecular_weight", 0,
                    "the molar mass " + numbertext(molar_mass) +
                        " g/mol is not a positive number"});
  if (auto q = temperature("temperature_c", temperature_c)) return R::fail(*q);
  const double t = kelvin(temperature_c);
  // M^(2/3) is taken as the cube root of M squared. For LDPE, M 214 at 5 C, the exponent is 11.5 -
  // 0 - 4.83 + 0.64 - 37.58 = -30.28, so D is about 7.1E-10 cm2/s.
  const double d =
      kPiringerD0 * std::exp(p.ap - p.tau / t - kPiringerM23 * std::cbrt(molar_mass * molar_mass) +
                             kPiringerM * molar_mass - kPiringerT / t);
  // With M = 1E6 the mass terms add up to -1351 + 3000, and exp overflows to infinity.
  if (!(d > 0) || !std::isfinite(d))
    return R::fail({"molecular_weight", 0,
                    "the molar mass " + numbertext(molar_mass) +
                        " g/mol gives a diffusivity beyond the range of numbers"});
  return success(d);
}

double piringeractivation(const PiringerPolymer& p) {
  // A'P scales D at all temperatures alike and so plays no part. A tau of 0 gives about 86.9
  // kJ/mol, a tau of 1577 about 100.0.
  return kGasConstant * (kPiringerT + p.tau) / 1000.0;
}

}  // namespace korva
