// Migration under a temperature history: a wall (models/laminate/wall.h)
// and its external phase through steps of constant temperature.
//
// Situation: the wall of layers and the phase as wall.h describes them,
// free of migrant outside the wall at the start. Temperature changes only
// the diffusivities: each stage of the history gives the diffusivity of
// every layer (and of a solid phase) that holds during it; partition
// coefficients K and the surface mass-transfer coefficient h stay as given
// at every temperature. Built from a temperature history with Arrhenius
// (stages()), a solid phase's Ds moves by layer 1's factor unless it is
// given an activation energy of its own: the receiver is taken to be a
// polymer much like the wall's.
// Dimensionless groups of a one-layer wall (thickness l, D, K, c0): TAU =
// integral of D dt / l^2; ALPHA = (V/A) K / l (mixed phase) or Ls K / l
// (solid slab Ls); GAMMA = h K l / D; BETA = K sqrt(Ds / D); the one-layer
// modules' groups.
// Results at each requested time: FM, the fraction of the wall's initial
// migrant that has left it; the mass migrated per area (g/cm2) = FM
// sum(c0_i L_i); the phase concentration (g/cm3) of a mixed phase (mass
// migrated / (V/A)), or the mean concentration of a solid slab.
// Method, by case (Path):
//   constant: every stage has the same diffusivities: the constant-
//     temperature problem at the stages' time.
//   equivalent: every diffusivity moves by the same factor f_k in each stage
//     (one layer; or layers, and a solid, with one activation energy) and
//     no surface resistance: the PDE in the equivalent time
//     t_eq = sum f_k dt_k is the constant-temperature one, so FM(t) is the
//     constant-temperature FM at t_eq. One layer: the one-layer modules'
//     models (korva::fraction) at TAU = D t_eq / l^2 (MG23, MG26, MG31,
//     MG29; MG20, MG17 for the constant case with h); MG29 is given ALPHA /
//     1.00001 so that its a' is the wall's ALPHA.
//   resistance: one layer behind a surface resistance (sink or mixed),
//     diffusivity changing: in TAU the wall's operator is the same in every
//     stage and only GAMMA changes, a rank-one term. The wall is made
//     discrete once (the spectral elements below, Neumann at the face),
//     its eigenvectors found once per process; each stage's resolvent is
//     then diagonal plus rank one (Sherman-Morrison), and the state at any
//     time comes from the fixed Talbot inversion (24 nodes) of it.
//   spectral: everything else (layers with different activation energies,
//     a solid whose Ds moves apart, several layers behind h): Legendre
//     spectral elements (Gauss-Lobatto-Legendre nodes, degree 8, lumped
//     mass) in each layer and in a solid phase, graded geometrically (ratio
//     0.3) toward the exposed face and every interface, the smallest
//     element 1.0E-03 of its layer or the layer's diffusion length
//     sqrt(D t) at the first time asked, whichever is shorter; unknowns
//     the phase-equivalent concentration K c (continuous across
//     interfaces). Each stage's linear system is stepped exactly through
//     its symmetric eigendecomposition (Eigen), found from the shifted
//     inverse (the slow modes keep their digits beside modes up to 1.0E+13
//     times faster) with every eigenvalue taken again as its vector's
//     Rayleigh quotient in sum-of-squares form; stages at the same
//     temperature share it. A semi-infinite solid is cut at
//     12 sqrt(integral of Ds dt), closed there (its profile at that depth
//     is below erfc(6) = 2E-17 of the contact value). FM is summed from
//     the mass each stage takes out (expm1 per mode), so a small FM keeps
//     its digits.
//   Cost (bench/bench_history.cpp, medians): equivalent and constant
//   paths, the model's evaluation per time (a 10-step history 2.1-2.6 us
//   against 1.7 us for one MG26 evaluation); resistance, about 10 us per
//   stage and per time asked (10 steps 95-130 us, with 10 times 190 us)
//   after the first call of a process (about 1 ms: the universal modes);
//   spectral, one dense eigendecomposition per distinct stage, O(n^3) in
//   the unknowns (about 60 per graded layer): 3-7 ms for one layer on a
//   solid slab, 8-15 ms for a two-layer barrier, over a hot fill.
// ACCURACY (FM; tests in models/history/tests): the equivalent and
// constant paths are the models' own values, at a TAU summed apart to
// 1.0E-12. At constant temperature against the one-layer models (MG23,
// MG20, MG26, MG17, MG31, MG29; TAU 1.0E-06 .. 10, GAMMA 1.0E-02 ..
// 1.0E+06, ALPHA and BETA 1.0E-02 .. 1.0E+02): spectral within 5E-07
// relative at TAU 1.0E-06 and within 2E-07 from TAU 1.0E-05 (mostly
// 1E-08), resistance within 1.2E-07. Two stages behind h against an
// independent eigenfunction-projection reference (mpmath, 30 digits,
// tests/robin_reference.py): both paths within 3.7E-09. Histories with no
// exact value (hot fill and ten-step cycling behind h, a functional
// barrier, a barrier behind h, solids with their own activation energy)
// against Options::refined() (degree 12, smallest element 3.0E-04): within
// 2E-08 of FM plus 1E-11 of the initial mass (the absolute part for a
// barrier's breakthrough tail, where FM is exponentially small and the
// polynomials hold the profile only to its own scale); the two numerical
// paths agree within 2E-08. The finite volumes of the field's tools are
// held to about 1E-04: these paths are 10^3 to 10^4 times closer. A step
// split in two gives the unsplit result within 1E-09. FM never falls along
// a history of a sink or a mixed phase from a uniform K c start by more
// than 1.0E-12.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "inputs/history.h"
#include "inputs/inputs.h"
#include "inputs/problem.h"
#include "models/laminate/wall.h"
#include "results/result.h"

namespace korva::history {

// One stretch of constant temperature.
struct Stage {
  double seconds = 0;                 // > 0
  std::vector<double> diffusivities;  // cm2/s, one per layer
  double solid_diffusivity = 0;       // cm2/s; solid phase only
};

// Activation energies for turning a temperature history into stages.
struct Activation {
  double reference_c = 25;             // the wall's diffusivities hold here
  std::vector<double> layers_kj_mol;   // one per layer
  // The solid phase's; NaN: Ds moves by layer 1's factor.
  double solid_kj_mol = std::numeric_limits<double>::quiet_NaN();
};

// The stages of a history for a wall whose diffusivities (and Ds) are at
// a.reference_c. Problems name the field (and layer): a missing or
// negative activation energy, a diffusivity leaving the range of numbers.
Checked<std::vector<Stage>> stages(const laminate::Wall& wall,
                                   const TemperatureHistory& h,
                                   const Activation& a);

// D(T_k)/D(Tref) for each step of the history (Arrhenius, piringer.h).
std::vector<double> arrheniusfactors(const TemperatureHistory& h,
                                     double reference_c, double ea_kj_mol);

// The equivalent time: the hours at the reference temperature that give
// the history's integral of D dt up to `hours` from its start,
// sum f_k dt_k over the steps, the last one cut at `hours` (exact for
// steps of constant temperature). factors[k] belongs to step k. A one-layer
// model evaluated at this time with the reference D gives the history's
// FM wherever Path::equivalent applies.
double equivalenthours(const TemperatureHistory& h, std::span<const double> factors,
                       double hours);

struct Point {
  double seconds = 0;
  double fm = kNone;
  double mass_per_area = kNone;        // g/cm2
  double phase_concentration = kNone;  // g/cm3; NaN for a sink or a semi-infinite solid
};

enum class Path { constant, equivalent, resistance, spectral };

struct Options {
  int degree = 8;           // polynomial degree per element
  double grading = 0.3;     // each element this much of the next
  double smallest = 1e-3;   // smallest element, a share of its layer
  // The reference the default is tested against.
  static Options refined() { return {12, 0.3, 3e-4}; }
};

struct Outcome {
  std::vector<Point> points;  // one per requested time, in their order
  Path path = Path::spectral;
};

// The wall through the stages, at each requested time (seconds from the
// start, 0 .. the stages' total, any order). Problems name the field (and
// layer or step): a layer without positive thickness, diffusivity or
// partition coefficient, a negative or missing initial concentration, no
// migrant in the wall, more than laminate::kMaxLayers layers, a mixed
// phase without positive V/A, h not positive, a solid without positive
// thickness or Ds, a stage without positive time or with diffusivities
// missing, a time outside the history ("times").
Checked<Outcome> solve(const laminate::Wall& wall, std::span<const Stage> stages,
                       std::span<const double> seconds, const Options& o = {});

// Which path solve() takes for these stages.
Path pathof(const laminate::Wall& wall, std::span<const Stage> stages);

// The one-layer wall of a module's scenario, as its core made it (the D,
// K, h and Ds of the Result, estimated or given; l the effective
// thickness; V/A from the deck's m3 and cm2). MG23 reads no initial
// concentration: it is taken as 1 g/cm3 there (mass per area is then per
// g/cm3). A result without those values (an error or a stop) is a problem.
Checked<laminate::Wall> wallof(Module m, const Inputs& in, const Result& r);

}  // namespace korva::history
