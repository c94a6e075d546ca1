// The laminate: migration out of a wall of several layers into an external
// phase, exact at any time.
//
// Situation: a wall of n layers (1 to kMaxLayers = 20), layer 1 touching
// the external phase, the far face of layer n closed (no flux). A wall
// exposed on both faces with a symmetric stack is given as its half, as
// `sides` 2 halves a sheet. Layer i: thickness l_i (cm), diffusion
// coefficient D_i (cm2/s), partition coefficient K_i (phase concentration
// over layer concentration at equilibrium, as the one-layer modules'),
// initial concentration c0_i (g/cm3; 0 for a virgin layer). At an inner
// interface K_i c_i and the flux are continuous. The external phase
// (wall.h): a perfect sink; a well-mixed phase of volume V over the
// contact area A (V/A in cm), free of migrant at the start; a solid
// receiver of thickness l_s (or semi-infinite) and diffusion coefficient
// D_s, closed at its far face, free of migrant at the start, with K = 1
// (the layers' K_i are relative to it); a sink or a well-mixed phase
// behind a surface mass-transfer coefficient h (cm/s; flux
// h (K_1 c_1(0) - c_phase)). wall.h names h for those two; given with a
// solid, this model takes it as a contact resistance before the solid
// (the transfer chain has it for free; the references cover it).
// Results at a time t in seconds: FM, the mass in the external phase over
// the initial mass in all layers M0 = sum c0_i l_i (g/cm2); the mass in
// the phase per contact area, FM M0 in mg/dm2 (1 g/cm2 = 1.0E+05 mg/dm2);
// a well-mixed phase's concentration FM M0/(V/A) in g/cm3 (none, NaN, for
// a sink, whose concentration is 0 by definition, and for a solid, which
// holds a profile, not one concentration).
// Groups: for each layer b_i = l_i/sqrt(D_i t) and sqrt(D_i t)/K_i (cm);
// for the phase V/A, 1/(h t) and l_s/sqrt(D_s t). One layer is each
// one-layer module: TAU = D t/l^2, ALPHA = V K/(A l) (a finite solid:
// l_s K/l, MG29 taking 1.00001 ALPHA), GAMMA = h K l/D, BETA = K sqrt(Ds/D).
// Final value (finalfraction): at equilibrium every layer holds
// K_i c_i = c_phase, so mass conservation gives c_phase (V/A + sum
// l_i/K_i) = M0 and FM-final = (V/A)/(V/A + sum l_i/K_i) for a well-mixed
// phase, l_s/(l_s + sum l_i/K_i) for a finite solid, 1 for a sink or a
// semi-infinite solid: the phase's share of the capacity, whatever the
// layers held at the start (virgin and loaded alike).
// Method: FM's Laplace transform from the admittances across the layers
// (Model::transform: each layer maps the admittance and the source
// potential behind it to those at its front, the initial concentrations
// entering as the particular solutions c0_i/s; only exp(-rho b_i) appears
// and the admittances are taken relative to the largest sqrt(D t)/K, so no
// thickness, time or layer value overflows), the phase's impedance added
// at the front. It is inverted on the parabola sigma = (rho0 + i y)^2, 22
// nodes of the trapezoidal rule, along which each layer's exp(-rho b) is a
// geometric progression over the nodes (no exponential per node);
// rho0 = 2, or b/2 behind virgin layers of delay b = sum l/sqrt(D t),
// where the parabola runs through the saddle of the delay exp(-b rho) and
// FM keeps its relative digits down to exp(-b^2/4) and below. Above half
// the final value what is left, FM-final - FM, is inverted from its own
// transform (FM-final/s less FM's) and FM is the final value less it; from
// lambda_1 t = 3 on (lambda_1 the slowest decay rate, where the wall's
// Pruefer angle, counted in quarter turns, first reaches a decaying mode's,
// by bisection) on the
// fixed Talbot contour (24 nodes) shifted by lambda_1 t + 4.8, where its
// terms are of the size of what is left however small (from lambda_1 t =
// 800 it is below the numbers, 0). FM is clamped to [0, 1], and where it
// cannot exceed its final value (a sink, or every layer at the same K c0)
// to at most that, what is left to at least 0.
// ACCURACY: against 30-digit inversions (mpmath) of an independent
// transform (one linear system for the whole wall, tests/reference.py): of
// 2,000 points on 400 random stacks of 2 to 6 layers (D 1.0E-16..1.0E-06,
// l 1.0E-04..1, K 1.0E-03..1.0E+03, virgin and loaded layers, every phase,
// times over each wall's course) the 1,679 with FM above 1.0E-12 within
// 2.7E-13 relative (99 % within 6.8E-15), none outside [0, 1]. In the
// tests' tables: random stacks within 1.3E-13; functional barriers within
// 1.6E-14 down to FM 6.8E-25; a phase taking 270 times its final share and
// giving it back within 1.2E-14; films of l/sqrt(D t) down to 1.0E-08
// within 1.7E-15; one layer against the one-layer models' own transforms
// within 1.8E-15; what is left next to equilibrium within 1.3E-12 of its
// own 80-digit inversion, down to 2.5E-41. The one-layer models are met
// within 1.0E-09 where they invert and within their series' stopping rule
// where they sum; a wall cut into identical layers gives its own values
// within 1.0E-10. The slowest rate within 1.0E-04 relative (the
// bisection's stopping rule).
#pragma once

#include <cmath>
#include <complex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "models/laminate/wall.h"

namespace korva::laminate {

// The field of a wall that is at fault.
enum class WallField {
  layers,  // the number of layers
  thickness,
  diffusivity,
  partition,
  initial_concentration,
  volume_per_area,
  mass_transfer,
  solid_thickness,
  solid_diffusivity,
};

// What is wrong with a wall, as data: the layer (1 to n; 0 for the wall as
// a whole or its external phase), the field and why.
struct WallError {
  int layer = 0;
  WallField field = WallField::layers;
  std::string message;
};

// The first thing wrong with the wall, or nothing.
std::optional<WallError> check(const Wall& w);

// FM at infinite time. Pre: check(w) is empty.
double finalfraction(const Wall& w);

// The results at one time.
struct Point {
  double fm = 0;             // mass in the external phase / initial mass
  double mass_per_area = 0;  // mass in the external phase, mg/dm2
  // The well-mixed phase's concentration, g/cm3; NaN for a sink or a solid.
  double phase_concentration = 0;
};

namespace detail {
// exp(-rho b) and exp(-rho b) - 1 of one layer at one node.
struct Decay {
  std::complex<double> e, m1;
};
}  // namespace detail

class Model {
 public:
  // Pre: check(w) is empty (std::invalid_argument with its message if not).
  explicit Model(const Wall& w);

  // The results at t seconds (t = 0: nothing yet; infinity: the final
  // value; t < 0 or NaN: NaN).
  Point at(double seconds) const;
  // The same at each time: out[i] = at(seconds[i]); the sizes must agree
  // (std::invalid_argument).
  void at(std::span<const double> seconds, std::span<Point> out) const;
  double fm(double seconds) const;
  // FM-final less FM, on its own scale: to the last digits however small
  // where it decays exponentially. Into a semi-infinite solid, where it
  // falls as 1/sqrt(t), it loses digits as D t/l^2 grows (measured 4E-09
  // relative at 1.0E+08, 3E-07 at 1.0E+12, 5E-06 at 1.0E+16, one layer of
  // BETA 100); FM keeps them.
  double left(double seconds) const;

  double final_fraction() const { return final_; }
  // The slowest decay rate of what is left (1/s), to 1.0E-04 relative; 0
  // where the decay is slower than any exponential (a semi-infinite solid).
  double slowest_rate() const { return lambda1_; }

  // The two inversions fm() and left() are made of, neither clamped: FM
  // on the parabola, and FM-final less FM (on the parabola, or the shifted
  // Talbot contour from lambda_1 t = 3 on and behind a delay).
  double direct(double seconds) const;
  double remaining(double seconds) const;

 private:
  // Layer values as the transform takes them.
  struct Slab {
    double thickness, sqrtd, partition, u0;  // u0 = K c0
  };
  // What the transform takes of a time t.
  struct Scales {
    // l/sqrt(D t) of each layer and the solid; sqrt(D t)/K of each layer,
    // relative to the largest of them (scale, cm).
    double b[kMaxLayers + 1], gamma[kMaxLayers], scale;
    double rh, gs;  // 1/(h t) and sqrt(D_s t), relative to 1/scale
  };
  struct Sums {
    double fm = 0, left = 0;
    bool delayed = false;  // the parabola ran through a delay's saddle
  };
  struct Both {
    double fm, left;
  };
  // Every layer at the same K c0 within this: no overshoot of the final value.
  static constexpr double kUniform = 1.0e-12;
  static constexpr double kRateTolerance = 1.0e-4;  // in ln lambda_1

  std::vector<Slab> layers_;
  std::size_t virgin_ = 0;  // layers before the first that holds migrant
  PhaseKind kind_ = PhaseKind::sink;
  double a_ = 0;     // V/A, cm (mixed)
  double invh_ = 0;  // 1/h, s/cm (0: no surface resistance)
  double ls_ = 0;    // solid thickness, cm (infinity: semi-infinite)
  double sqrtds_ = 0;
  double mass0_ = 0, final_ = 0, lambda1_ = 0;
  bool monotone_ = false;

  // The decays a node needs: one per layer, and the finite solid's.
  std::size_t decays() const {
    return layers_.size() + (kind_ == PhaseKind::solid && ls_ < HUGE_VAL ? 1 : 0);
  }
  Scales scales(double t) const;
  std::complex<double> transform(std::complex<double> sigma, std::complex<double> rho,
                                 const Scales& sc, const detail::Decay* d) const;
  Sums parabola(double t) const;
  double talbotleft(double t) const;
  Both both(double t) const;
  bool beyond(double lambda) const;
  double slowestrate() const;
};

// The model of a wall, or what is wrong with it.
std::variant<Model, WallError> prepare(const Wall& w);

}  // namespace korva::laminate
