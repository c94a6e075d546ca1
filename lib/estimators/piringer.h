// Diffusivity at a temperature: the Arrhenius move of a diffusivity from
// the temperature it was given at to the temperature of use, and the
// upper-bound diffusivity estimator for named polymers used in EU practice.
//
// Arrhenius: D(T) = D(Tref) exp(-(Ea/R) (1/T - 1/Tref)), T in K (273.15 +
// C), Ea in kJ/mol, R = 8.314462618 J/(mol K).
//
// Piringer's upper bound, as the EU JRC guidelines on migration modelling
// and Begley et al. (2005) give it:
//   D (cm2/s) = 1E+04 exp(A'P - tau/T - 0.1351 M^(2/3) + 0.003 M - 10454/T),
// M the migrant's molar mass (g/mol), A'P and tau (K) the polymer's
// constants. It is an Arrhenius law in T with Ea = R (10454 + tau), so
// moving a Piringer D with that Ea gives the Piringer D at the new
// temperature (to rounding).
// ACCURACY: the formulas as written, in double precision (a few units in
// the last place). Checked against separately computed values (mpmath,
// lib/estimators/tests/piringer_reference.py) and against the EU Practical
// Guide's worked examples (LDPE, M 531 and 214, 5 C).
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "inputs/problem.h"
#include "inputs/units.h"

namespace korva {

inline constexpr double kGasConstant = 8.314462618;  // J/(mol K)

// Where no activation energy is given.
inline constexpr double kNoActivation = std::numeric_limits<double>::quiet_NaN();

// D(T)/D(Tref) for an activation energy in kJ/mol (temperatures in C).
// Temperatures above -273.15 C, any finite Ea (0: no change).
double arrheniusfactor(double reference_c, double use_c, double ea_kj_mol);

// A diffusivity given at reference_c, moved to use_c. Problems (as data)
// name the field: a temperature at or below absolute zero
// ("temperature_c", "reference_temperature_c"), an activation energy that
// is needed (the temperatures differ) but not given (NaN) or negative
// ("activation_energy_kj_mol"), a diffusivity that is no positive number
// ("diffusivity").
Checked<double> diffusivityat(double diffusivity, double reference_c,
                              double use_c, double ea_kj_mol);

struct PiringerPolymer {
  std::string_view name;         // as the field `polymer` takes it, any case
  std::string_view description;
  double ap;                     // A'P
  double tau;                    // K
};

// The polymers, in the guidelines' order.
std::span<const PiringerPolymer> piringerpolymers();

// The polymer of that name, in any case ("ldpe", "PP_Rubber"); a problem
// on field "polymer" listing every name when there is none.
Checked<PiringerPolymer> findpiringer(std::string_view name);

// Piringer's D (cm2/s) of a migrant of molar mass M (g/mol) at a
// temperature (C). Problems: M not a positive number ("molecular_weight"),
// a temperature at or below absolute zero ("temperature_c"), a D beyond
// the range of numbers ("molecular_weight").
Checked<double> piringerdiffusivity(const PiringerPolymer& p, double molar_mass,
                                    double temperature_c);

// Its activation energy, R (10454 + tau), in kJ/mol.
double piringeractivation(const PiringerPolymer& p);

}  // namespace korva
