// The fraction migrated and the mass per exposed area, one from the other:
// FM x C0 (g/cm3) x the effective thickness l (cm) is g per cm2 of exposed
// surface, and 1 g/cm2 is 1.0E+05 mg/dm2 (1000 mg per g, 100 cm2 per dm2).
// A laminate's (layers given, and neither the one-layer thickness nor C0,
// which every one-layer model needs) is FM x the mass of all its layers
// per contact area, sum c0_i l_i, as the laminate itself reports it.
#pragma once

#include <cmath>

#include "inputs/inputs.h"
#include "inputs/units.h"
#include "results/result.h"

namespace korva {

using units::kMgPerDm2PerGPerCm2;

// A laminate's initial mass per contact area, sum c0_i l_i (g/cm2), in
// the laminate's order of summation; NaN for a one-layer scenario.
inline double wallmass(const Inputs& in) {
  if (in.layers.empty() || in.thickness != 0 || in.initial_concentration != 0) return kNone;
  double m = 0;
  for (const LayerInputs& l : in.layers) m += l.initial_concentration * l.thickness;
  return m;
}

// mg/dm2 from the fraction migrated; NaN when no initial concentration was
// given or the fraction is no number.
inline double massperarea(double fm, const Inputs& in) {
  if (const double m0 = wallmass(in); !std::isnan(m0))
    return m0 > 0 && std::isfinite(fm) ? fm * m0 * kMgPerDm2PerGPerCm2 : kNone;
  if (!(in.initial_concentration > 0) || !std::isfinite(fm)) return kNone;
  // (Halved after the product, as the table has always had it, digit for
  // digit.)
  const double sides = in.sides == 2 ? 2.0 : 1.0;
  return fm * in.initial_concentration * in.thickness / sides * kMgPerDm2PerGPerCm2;
}

// The fraction that makes the given mass per exposed area (mg/dm2); NaN
// when C0 or l is not greater than 0.
inline double massfraction(const Inputs& in, double mg_per_dm2) {
  if (const double m0 = wallmass(in); !std::isnan(m0))
    return m0 > 0 ? mg_per_dm2 / (m0 * kMgPerDm2PerGPerCm2) : kNone;
  const double c0 = in.initial_concentration, l = in.length();
  if (!(c0 > 0) || !(l > 0)) return kNone;
  return mg_per_dm2 / (c0 * l * kMgPerDm2PerGPerCm2);
}

}  // namespace korva
