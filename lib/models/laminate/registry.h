// The laminate in the registry of models: its description, and the wall a
// scenario's fields make (layers 1 to n from layerN_*, the external phase
// from the phase fields).
#pragma once

#include "evaluation/model.h"
#include "inputs/inputs.h"
#include "models/laminate/wall.h"

namespace korva::laminate {

// The scenario's wall: layer i from layer i's fields (K 0 taken as 1; D 0
// estimated from the layer's polymer_type and molecular_weight), numbered
// from 1 without a gap; the phase a sink (no volume and no area), a
// well-mixed phase (phase_volume m3 over surface_area cm2), either behind
// mass_transfer_coefficient, or with phase 3 a solid receiver of
// phase_thickness (0: of no end) and phase_diffusivity (0: from
// solid_type). A Failure naming the fields of what cannot be a wall.
Wall wallof(const Inputs& in);

extern const ModelDescription kDescription;

}  // namespace korva::laminate
