// The three property estimates shared by the modules: diffusion coefficient
// (DPCALC), partition coefficient (KCALC) and mass transfer coefficient
// (RKCALC). Arguments by reference in their fixed order; each writes its own
// listing lines (RKCALC none). Correlation constants are single-precision
// values used as such.
#pragma once

#include <cstdint>

#include "listing.h"

namespace korva {

// Diffusion coefficient (cm2/s) of a migrant of molecular weight mw in a
// polymer of category cat (codes outside 1-6 take the silicone-rubber rule).
// Writes "ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)".
// A molecular weight <= 0 (deck line 3) has no logarithm: RunError.
void DPCALC(double& d, const double& mw, const std::int32_t& cat, Listing& l);

// Deck lines of KCALC's inputs in the calling module, for error reports.
struct KcalcLines {
  int octanol;             // octanol-water coefficient
  int polymer_saturation;  // argument 10
  int initial;             // argument 7
};

// Partition coefficient K = external-phase / polymer saturation
// concentration. Arguments 8-10 are replaced by their estimates.
void KCALC(double& k, const double& kow, const double& melt,
           const double& vp_atm, const double& mw, const double& phase_sat,
           const double& initial, double& water_sat, double& air_sat,
           double& polymer_sat, const std::int32_t& phase, Listing& l,
           const KcalcLines& lines);

// Mass transfer coefficient (cm/s) from the flow situation. Writes nothing.
// An input that leaves the estimate undefined or zero (a zero length,
// velocity or molecular weight in its formula) is a RunError naming it.
void RKCALC(double& km, const double& mw, const double& pipe_diameter,
            const double& plate_length, const std::int32_t& flow_type,
            const double& water_velocity, const double& surface_height,
            const double& vp_atm, const double& surface_length,
            const double& air_velocity, const std::int32_t& location,
            const std::int32_t& position, const std::int32_t& phase);

}  // namespace korva
