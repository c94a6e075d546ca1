// The three property estimates shared by the modules: diffusion coefficient
// (DPCALC), partition coefficient (KCALC) and mass transfer coefficient
// (RKCALC), arguments by reference in their fixed order. Each is a pure
// function: the listing lines of an estimate are written by
// the module's listing from the Result. Correlation constants are
// single-precision values used as such. An input that leaves an estimate
// undefined ends the run: a Failure naming the fields concerned.
#pragma once

#include <cstdint>
#include <vector>

#include "inputs/inputs.h"
#include "results/result.h"

namespace korva {

// Diffusion coefficient (cm2/s) of a migrant of molecular weight mw in a
// polymer of category cat (codes outside 1-6 take the silicone-rubber rule).
// A molecular weight <= 0 has no logarithm: Failure.
double DPCALC(double mw, std::int32_t cat);

// The fields KCALC's inputs come from in the calling module's deck, for
// error reports.
struct KcalcFields {
  Field octanol;             // octanol-water coefficient
  Field polymer_saturation;  // argument 10
  Field initial;             // argument 7
};

struct KcalcInputs {
  double kow = 0, melt = 0, vp_atm = 0, mw = 0, phase_sat = 0, initial = 0;
  double water_sat = 0, air_sat = 0, polymer_sat = 0;
  std::int32_t phase = 0;
};

// Partition coefficient K = external-phase / polymer saturation
// concentration (the initial concentration standing for a polymer
// saturation of 0). Each estimate is recorded in r as it is made
// (saturation in water or air, the note on a solid phase's 0, K).
double KCALC(const KcalcInputs& in, Result& r, const KcalcFields& fields);
// KCALC on a deck's values as module m reads them: the vapour pressure in
// torr, and the external phase's saturation as 0 where m's deck has no such
// line.
double KCALC(Module m, const Inputs& in, Result& r);

// The fields KCALC's estimate on a deck's values is made from, as its
// reports name them: the polymer's saturation (or the initial concentration
// standing for it), then the external phase's saturation, given, or the
// fields its own estimate is made from.
std::vector<Field> kcalcfields(const Inputs& in);
// Every field an estimated K may come from (deck lines 13-18 of the
// modules that estimate it), where a report names the estimate as a whole;
// with the initial concentration standing for the polymer's saturation;
// and with the molecular weight too (a negative estimate: a negative
// concentration or vapour pressure in the deck).
std::vector<Field> kestimatefields();
std::vector<Field> kestimatefieldsfromc0();
std::vector<Field> negativekfields();
// The fields a model's K comes from: the partition coefficient where given,
// else kcalcfields.
std::vector<Field> kfields(const Inputs& in);
// The fields the polymer's D comes from: given, or the polymer type and
// molecular weight of its estimate.
std::vector<Field> dfields(const Inputs& in);
// The fields BETA = sqrt(Ds/D) K into a solid comes from: K's, D's, then the
// solid's Ds given, or the molecular weight and solid type of its estimate.
std::vector<Field> solidbetafields(const Inputs& in);

// Mass transfer coefficient (cm/s) from the flow situation (the flow fields
// and the molecular weight; vp_atm the vapour pressure in atmospheres). An
// input that leaves the estimate undefined or zero (a zero length, velocity
// or molecular weight in its formula) is a Failure naming it.
double RKCALC(const Inputs& in, double vp_atm);

}  // namespace korva
