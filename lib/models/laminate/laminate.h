// The laminate: migration out of a wall of several layers (placeholder
// header; the full description follows once the method is measured).
#pragma once

#include <cmath>
#include <complex>
#include <optional>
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

  Point at(double seconds) const;
  double fm(double seconds) const;
  // FM-final less FM, on its own scale (to the last digits however small).
  double left(double seconds) const;

  double final_fraction() const { return final_; }
  double initial_mass() const { return mass0_; }  // g/cm2 of contact area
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
  std::complex<double> transform(std::complex<double> sigma,
                                 std::complex<double> rho, const Scales& sc,
                                 const detail::Decay* d) const;
  Sums parabola(double t) const;
  double talbotleft(double t) const;
  Both both(double t) const;
  bool beyond(double lambda) const;
  double slowestrate() const;
};

// The model of a wall, or what is wrong with it.
std::variant<Model, WallError> prepare(const Wall& w);

}  // namespace korva::laminate
