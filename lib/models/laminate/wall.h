// A wall of layers and the external phase it faces: the physical
// description the laminate model and the temperature-history solver share.
// Plain data in the units of the field (cm, cm2/s, g/cm3, seconds).
//
// Layer 1 touches the external phase; the far face of the last layer is
// closed (no flux). A wall exposed on both faces with a symmetric stack is
// given as its half. At each inner interface the phase-equivalent
// concentration K_i c_i and the flux are continuous; at the outer face the
// phase sees K_1 c_1 (through h where h is given).
#pragma once

#include <limits>
#include <vector>

namespace korva::laminate {

inline constexpr int kMaxLayers = 20;

struct Layer {
  double thickness = 0;              // cm
  double diffusivity = 0;            // cm2/s
  // Phase concentration over layer concentration at equilibrium (the
  // direction of the one-layer modules' partition coefficient).
  double partition = 1;
  double initial_concentration = 0;  // g/cm3; a virgin layer has 0
};

enum class PhaseKind { sink, mixed, solid };

struct Phase {
  PhaseKind kind = PhaseKind::sink;
  // mixed: the phase volume over the contact area, V/A in cm (V in cm3, A
  // in cm2), free of migrant at the start.
  double volume_per_area = 0;
  // sink or mixed: the surface mass-transfer coefficient h in cm/s; the
  // flux is h (K_1 c_1(0) - c_phase). Infinity: no surface resistance.
  double mass_transfer = std::numeric_limits<double>::infinity();
  // solid: a slab of this thickness (cm; infinity: semi-infinite) with
  // diffusivity Ds (cm2/s), closed at its far face, free of migrant at the
  // start; its own partition coefficient is 1.
  double solid_thickness = std::numeric_limits<double>::infinity();
  double solid_diffusivity = 0;
};

struct Wall {
  std::vector<Layer> layers;  // 1 to kMaxLayers
  Phase phase;
};

}  // namespace korva::laminate
