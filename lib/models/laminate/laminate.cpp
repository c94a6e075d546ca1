// The laminate model: the wall's transform by admittances across the
// layers, its inversion on a parabola (and, next to equilibrium, on a
// shifted Talbot contour), and the slowest decay rate by a Pruefer angle.
#include "models/laminate/laminate.h"

#include "numerics/constants.h"
#include "inputs/units.h"
#include "numerics/laplace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace korva::laminate {

namespace {

using C = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Complex products and quotients without the library's checks for
// infinities and NaN (the scaled forms keep both out).
inline C mul(C a, C b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline C div(C a, C b) {
  // Scaled by the larger part of b, so that |b|^2 cannot overflow.
  if (std::abs(b.real()) >= std::abs(b.imag())) {
    const double r = b.imag() / b.real(), d = b.real() + b.imag() * r;
    return {(a.real() + a.imag() * r) / d, (a.imag() - a.real() * r) / d};
  }
  const double r = b.real() / b.imag(), d = b.real() * r + b.imag();
  return {(a.real() * r + a.imag()) / d, (a.imag() * r - a.real()) / d};
}

// exp(-z) and exp(-z) - 1 for Re z >= 0, the latter without the
// cancellation of forming it from exp(-z) where |z| is small.
using detail::Decay;
constexpr double kSmall = 0.5;  // |z| below which exp(-z) - 1 is formed apart
inline Decay decay(C z) {
  if (z.real() > 745) return {C(0), C(-1)};  // exp(-z) below the numbers
  const double s = std::sin(0.5 * z.imag()), c = std::cos(0.5 * z.imag());
  const double sin = -2 * s * c, cos = 1 - 2 * s * s;  // of -Im z
  const double ex = std::exp(-z.real());
  const C e(ex * cos, ex * sin);
  if (std::norm(z) >= kSmall * kSmall) return {e, e - 1.0};
  return {e, C(std::expm1(-z.real()) * cos - 2 * s * s, ex * sin)};
}

// The parabola sigma = (rho0 + i y)^2, on which FM(1) = (1/pi) integral of
// e^sigma F(sigma) (rho0 + i y) dy over all y; by the symmetry of F the
// trapezoidal rule takes y_k = k h, k = 0 .. kParabolaNodes - 1, the first
// node halved. Along it exp(-rho b) of every layer is exp(-rho0 b) times
// a k-th power, so the nodes cost no exponential.
//   Without a delay rho0 = 2: e^sigma grows at most e^4 = 55 times the
// value, and the rule converges as exp(-(pi/h - rho0)^2 + rho0^2), the
// integrand being analytic for Re rho > 0 and e^sigma growing towards
// the right; exp(-y^2) is below 1.0E-17 of the sum beyond the last node.
//   Behind virgin layers of delay b = sum l/sqrt(D t) FM's transform
// carries exp(-b rho) and FM is of order exp(-b^2/4); with rho0 = b/2 the
// parabola runs through the saddle of e^sigma exp(-b rho), where the
// delay becomes exactly exp(-b^2/4 - y^2): the terms are of the size of
// the value however small it is, and the rule converges as
// exp(-(pi/h)^2). rho0 stays at or below 26, where e^(rho0^2) is still a
// number (from b = 52 on FM is below exp(-676) and comes out 0).
constexpr double kRho0 = 2;
constexpr double kParabolaStep = 0.3;
constexpr int kParabolaNodes = 22;
constexpr double kMaxRho0 = 26;

// Next to equilibrium, where what is left decays as exp(-lambda_1 t), the
// parabola's e^sigma would weigh e^(lambda_1 t) times what is left: from
// lambda_1 t = kLateRate on, what is left is inverted on the fixed Talbot
// contour (Abate and Valko: sigma(theta) = r theta (cot theta + i),
// theta_k = k pi/M, r = 2M/5, M = 24, f(1) = sum Re(w_k F(sigma_k)),
// w_0 = (r/M) e^r/2, w_k = (r/M) e^sigma_k (1 + i sigma'(theta_k))) with
// its argument shifted by lambda_1 t + 0.2 M: the slowest pole then lies
// 0.2 M inside the crossing whatever t, and the terms are of the size of
// what is left. The shift keeps 2 below the crossing, where FM-final/sigma
// and FM's transform would cancel.
constexpr double kLateRate = 3;
constexpr double kTalbotCrossing = 0.4 * kTalbotNodes;
constexpr double kLeftShift = 0.2 * kTalbotNodes;
constexpr double kLeftGap = 2;
constexpr double kGone = 800;

struct TalbotNode {
  C sigma, weight;
};

const std::vector<TalbotNode>& talbotnodes() {
  static const std::vector<TalbotNode> table = [] {
    const double r = kTalbotCrossing, m = kTalbotNodes;
    std::vector<TalbotNode> t{{C(r), C(0.5 * std::exp(r) * r / m)}};
    for (int k = 1; k < kTalbotNodes; ++k) {
      const double theta = k * kPi / m;
      const double cot = 1.0 / std::tan(theta);
      const C sigma(r * theta * cot, r * theta);
      const double dsigma = theta + (theta * cot - 1.0) * cot;
      t.push_back({sigma, std::exp(sigma) * C(1.0, dsigma) * (r / m)});
    }
    return t;
  }();
  return table;
}

// exp(-(k h)^2), the parabola's weights apart from rho0.
const std::array<double, kParabolaNodes>& gaussian() {
  static const auto table = [] {
    std::array<double, kParabolaNodes> g;
    for (int k = 0; k < kParabolaNodes; ++k)
      g[k] = std::exp(-(k * kParabolaStep) * (k * kParabolaStep));
    return g;
  }();
  return table;
}

}  // namespace

std::optional<WallError> check(const Wall& w) {
  const int n = static_cast<int>(w.layers.size());
  if (n < 1 || n > kMaxLayers)
    return WallError{
        0, WallField::layers,
        "a wall has 1 to " + std::to_string(kMaxLayers) + " layers, not " + std::to_string(n)};
  auto bad = [](int i, WallField f, const char* what) {
    return WallError{i + 1, f, "layer " + std::to_string(i + 1) + ": " + what};
  };
  double mass = 0;
  for (int i = 0; i < n; ++i) {
    const Layer& l = w.layers[i];
    if (!(l.thickness > 0) || !std::isfinite(l.thickness))
      return bad(i, WallField::thickness, "the thickness must be a number greater than 0");
    if (!(l.diffusivity > 0) || !std::isfinite(l.diffusivity))
      return bad(i, WallField::diffusivity,
                 "the diffusion coefficient must be a number greater than 0");
    if (!(l.partition > 0) || !std::isfinite(l.partition))
      return bad(i, WallField::partition,
                 "the partition coefficient must be a number greater than 0");
    if (!(l.initial_concentration >= 0) || !std::isfinite(l.initial_concentration))
      return bad(i, WallField::initial_concentration,
                 "the initial concentration must be a number, 0 or more");
    mass += l.initial_concentration * l.thickness;
  }
  if (!(mass > 0))
    return WallError{0, WallField::initial_concentration,
                     "no layer holds any migrant at the start"};
  const Phase& p = w.phase;
  if (!(p.mass_transfer > 0))
    return WallError{0, WallField::mass_transfer,
                     "the mass-transfer coefficient must be greater than 0 "
                     "(infinity: no surface resistance)"};
  if (p.kind == PhaseKind::mixed && (!(p.volume_per_area > 0) || !std::isfinite(p.volume_per_area)))
    return WallError{0, WallField::volume_per_area,
                     "the phase volume over the contact area must be a number "
                     "greater than 0"};
  if (p.kind == PhaseKind::solid) {
    if (!(p.solid_thickness > 0))
      return WallError{0, WallField::solid_thickness,
                       "the solid's thickness must be greater than 0 "
                       "(infinity: semi-infinite)"};
    if (!(p.solid_diffusivity > 0) || !std::isfinite(p.solid_diffusivity))
      return WallError{0, WallField::solid_diffusivity,
                       "the diffusion coefficient in the solid must be a number "
                       "greater than 0"};
  }
  return std::nullopt;
}

double finalfraction(const Wall& w) {
  double cap = 0;  // the layers' capacity in phase-equivalent terms, cm
  for (const Layer& l : w.layers) cap += l.thickness / l.partition;
  switch (w.phase.kind) {
    case PhaseKind::mixed:
      return w.phase.volume_per_area / (w.phase.volume_per_area + cap);
    case PhaseKind::solid:
      if (std::isinf(w.phase.solid_thickness)) return 1;
      return w.phase.solid_thickness / (w.phase.solid_thickness + cap);
    case PhaseKind::sink:
      break;
  }
  return 1;
}

Model::Model(const Wall& w) {
  if (auto e = check(w)) throw std::invalid_argument(e->message);
  kind_ = w.phase.kind;
  bool uniform = true;
  for (const Layer& l : w.layers) {
    layers_.push_back({l.thickness, std::sqrt(l.diffusivity), l.partition,
                       l.partition * l.initial_concentration});
    mass0_ += l.initial_concentration * l.thickness;
    const double u = layers_.back().u0, u1 = layers_.front().u0;
    if (std::abs(u - u1) > kUniform * u1) uniform = false;
  }
  while (virgin_ < layers_.size() && layers_[virgin_].u0 == 0) ++virgin_;
  a_ = w.phase.volume_per_area;
  invh_ = std::isinf(w.phase.mass_transfer) ? 0 : 1 / w.phase.mass_transfer;
  ls_ = w.phase.solid_thickness;
  sqrtds_ = std::sqrt(w.phase.solid_diffusivity);
  final_ = finalfraction(w);
  monotone_ = kind_ == PhaseKind::sink || uniform;
  if (!(kind_ == PhaseKind::solid && std::isinf(ls_))) lambda1_ = slowestrate();
}

// Whether lambda lies beyond the slowest rate lambda_1, by the Pruefer
// angle psi of (phi, G/g) from the closed back face through the layers and
// the phase: G = kappa phi' is the flux toward the phase (kappa = D/K, phi
// the phase-equivalent concentration of a mode decaying as
// exp(-lambda t)), g = sqrt(lambda D)/K. Across a layer psi turns by
// l sqrt(lambda/D); at an interface G/g is rescaled, which keeps psi within
// its quarter turn; a surface resistance shifts phi by G/h, keeping the
// half turn of G's sign; a well-mixed phase adds lambda a phi to G, keeping
// the half turn of phi's sign; a solid is one more layer. The first
// decaying mode is where psi reaches pi/2 (phi = 0 at a sink) or pi (G = 0
// beyond a finite phase), and psi grows with lambda, as the angle of a
// Sturm-Liouville problem does. Only the quarter turns are counted (q, psi
// in [q pi/2, (q + 1) pi/2)), from the quadrant of (phi, G/g) and what each
// step allows: no arc tangent.
bool Model::beyond(double lambda) const {
  const double rl = std::sqrt(lambda), quarter = 0.5 * kPi;
  double phi = 1, gh = 0;  // (phi, G/g)
  long q = 0;
  auto quadrant = [&] {
    if (phi > 0 && gh >= 0) return 0;
    if (phi <= 0 && gh > 0) return 1;
    if (phi < 0 && gh <= 0) return 2;
    return 3;
  };
  // Of the candidates from `from`, the one in the vector's quadrant.
  auto settle = [&](long from, int count) {
    const int k = quadrant();
    for (long c = from; c < from + count; ++c)
      if (((c % 4) + 4) % 4 == k) return q = c;
    return q;
  };
  auto turn = [&](double alpha) {
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double p = c * phi - s * gh;
    gh = s * phi + c * gh, phi = p;
    // q + f or q + f + 1; four candidates allow for f's rounding.
    const long f = static_cast<long>(std::floor(alpha / quarter));
    settle(q + f - 1, 4);
  };
  double g = 0;
  for (std::size_t j = layers_.size(); j-- > 0;) {
    const Slab& l = layers_[j];
    const double gn = rl * l.sqrtd / l.partition;
    if (g > 0) gh *= g / gn;  // the quadrant stays
    g = gn;
    turn(rl / l.sqrtd * l.thickness);
    const double m = std::max(std::abs(phi), std::abs(gh));
    phi /= m, gh /= m;
  }
  if (invh_ > 0) {  // G's half turn stays: q in {2k, 2k + 1}
    phi -= g * invh_ * gh;
    settle(q - q % 2, 2);
  }
  switch (kind_) {
    case PhaseKind::sink:
      return q >= 1;
    case PhaseKind::mixed:  // phi's half turn stays: q in {2k - 1, 2k}
      gh += lambda * a_ / g * phi;
      settle(q - 1 + q % 2, 2);
      return q >= 2;
    case PhaseKind::solid:
      gh *= g / (rl * sqrtds_);
      turn(rl / sqrtds_ * ls_);
      return q >= 2;
  }
  return false;
}

// lambda_1 by bisection on ln lambda, from a bracket grown by factors of 16
// around 1/(sum l/sqrt D)^2, to 1.0E-04 relative: the shift it sets only
// has to keep the slowest pole well inside the contour (an error of
// 1.0E-04 lambda_1 t moves it by 0.07 at most before what is left falls
// below the numbers).
double Model::slowestrate() const {
  double sum = 0;
  for (const Slab& l : layers_) sum += l.thickness / l.sqrtd;
  if (kind_ == PhaseKind::solid) sum += ls_ / sqrtds_;
  double lo = 1 / (sum * sum), hi = lo;
  if (beyond(lo)) {
    for (int i = 0; i < 300 && beyond(lo); ++i) hi = lo, lo /= 16;
  } else {
    for (int i = 0; i < 300 && !beyond(hi); ++i) lo = hi, hi *= 16;
  }
  double xlo = std::log(lo), xhi = std::log(hi);
  while (xhi - xlo > kRateTolerance) {
    const double x = 0.5 * (xlo + xhi);
    (beyond(std::exp(x)) ? xhi : xlo) = x;
  }
  return std::exp(0.5 * (xlo + xhi));
}

// The admittances are taken relative to the largest sqrt(D t)/K of the
// layers (the scale, cm), and the phase's impedance times it: their ratios
// stay numbers at any time and any layer values, where sqrt(D t)/K itself
// can be 1.0E-160 and 1/(h t) 1.0E+300.
Model::Scales Model::scales(double t) const {
  Scales s;
  const double sqrtt = std::sqrt(t);
  s.scale = 0;
  for (const Slab& l : layers_) s.scale = std::max(s.scale, l.sqrtd / l.partition);
  for (std::size_t j = 0; j < layers_.size(); ++j) {
    const Slab& l = layers_[j];
    s.b[j] = l.thickness / (l.sqrtd * sqrtt);
    s.gamma[j] = l.sqrtd / l.partition / s.scale;
  }
  s.rh = invh_ * s.scale / sqrtt;
  s.b[layers_.size()] = std::isfinite(ls_) ? ls_ / (sqrtds_ * sqrtt) : 0;
  s.gs = sqrtds_ / s.scale;
  s.scale *= sqrtt;
  return s;
}

// FM's transform at s = sigma/t, times 1/t (so that FM(t) is its inverse at
// time 1), rho = sqrt(sigma), d[j] = exp(-rho b_j) for each layer (and
// d[n] the solid's). From the closed back face to the front, each layer
// maps the admittance behind it (flux over the phase-equivalent
// concentration, times t: cm) and the potential its sources hold behind
// it (g/cm3) to those at its front: with e = exp(-rho b), b = l/sqrt(D t),
// y0 = rho gamma, gamma = sqrt(D t)/K, and z = y/y0,
//   y' = y0 (z (1 + e^2) + 1 - e^2) / (1 + e^2 + z (1 - e^2)),
//   p' = (K c0 (z (1 - e)^2 + 1 - e^2) + 2 e z p) / (z (1 + e^2) + 1 - e^2),
// the last layer y = y0 (1 - e^2)/(1 + e^2), p = K c0. Only exp(-rho b)
// appears, so no thickness or time overflows. The phase adds the
// impedance r (1/(h t), 1/(a sigma), 1/y_solid) and FM's transform is
// y p / (M0 sigma^2 (1 + y r)), y and r here relative to the scale. The
// ratios y/rho = yn/yd and p = pn/pd are carried as pairs, a pair rescaled
// where it leaves 1.0E+-100, so that the chain needs one complex division
// in all.
C Model::transform(C sigma, C rho, const Scales& sc, const Decay* d) const {
  const std::size_t n = layers_.size();
  C yn, yd, pn, pd;
  auto rescale = [](C& a, C& b) {
    const double m =
        std::max({std::abs(a.real()), std::abs(a.imag()), std::abs(b.real()), std::abs(b.imag())});
    if (m > 1e-100 && m < 1e100) return;
    a /= m, b /= m;
  };
  for (std::size_t j = n; j-- > 0;) {
    const C e = d[j].e, m1 = d[j].m1;
    const C e2 = mul(e, e), w = -mul(m1, 2.0 + m1);  // w = 1 - e^2
    const double g = sc.gamma[j], u0 = layers_[j].u0;
    if (j == n - 1) {
      yn = g * w, yd = 1.0 + e2, pn = u0, pd = 1;
      continue;
    }
    // z = yn/(g yd); numerators and denominators times g yd.
    const C gyd = g * yd, gydw = mul(gyd, w);
    const C den = mul(yn, 1.0 + e2) + gydw;
    pn = 2.0 * mul(mul(e, yn), pn);
    if (u0 != 0) pn += mul(u0 * (mul(yn, mul(m1, m1)) + gydw), pd);
    pd = mul(den, pd);
    yd = mul(gyd, 1.0 + e2) + mul(yn, w);
    yn = g * den;
    rescale(yn, yd);
    rescale(pn, pd);
  }
  // y = rho yn/yd, p = pn/pd.
  C r = sc.rh;
  switch (kind_) {
    case PhaseKind::sink:
      break;
    case PhaseKind::mixed:
      r += div(C(sc.scale / a_), sigma);
      break;
    case PhaseKind::solid: {
      C ys = rho * sc.gs;
      if (std::isfinite(ls_)) {
        const C e = d[n].e, m1 = d[n].m1;
        ys = div(mul(ys, -mul(m1, 2.0 + m1)), 1.0 + mul(e, e));
      }
      r += div(C(1), ys);
      break;
    }
  }
  const C ry = mul(rho, yn);
  return div(mul(ry, pn) * (sc.scale / mass0_), mul(mul(mul(sigma, sigma), pd), yd + mul(ry, r)));
}

Model::Sums Model::parabola(double t) const {
  const Scales sc = scales(t);
  const std::size_t n = decays();
  double delay = 0;
  for (std::size_t i = 0; i < virgin_; ++i) delay += sc.b[i];
  const double rho0 = std::clamp(0.5 * delay, kRho0, kMaxRho0);
  const double h = kParabolaStep;
  // exp(-rho_k b) = exp(-rho0 b) q^k, q = exp(-i h b).
  std::array<C, kMaxLayers + 1> e0, q;
  for (std::size_t j = 0; j < n; ++j) {
    e0[j] = std::exp(-rho0 * sc.b[j]);
    q[j] = std::polar(1.0, -h * sc.b[j]);
  }
  // e^sigma_k = e^(rho0^2) exp(-(k h)^2) v^k, v = exp(2 i rho0 h).
  const C v = std::polar(1.0, 2 * rho0 * h);
  C vk = std::exp(rho0 * rho0);
  const auto& g = gaussian();
  std::array<Decay, kMaxLayers + 1> d;
  Sums s;
  for (int k = 0; k < kParabolaNodes; ++k) {
    const C rho(rho0, k * h);
    for (std::size_t j = 0; j < n; ++j) {
      if (sc.b[j] * std::abs(rho) < kSmall) {
        d[j] = decay(rho * sc.b[j]);
      } else {
        d[j] = {e0[j], e0[j] - 1.0};
      }
      e0[j] = mul(e0[j], q[j]);
    }
    const C sigma = mul(rho, rho);
    const C f = transform(sigma, rho, sc, d.data());
    const C w = mul(vk * (k == 0 ? 0.5 * g[k] : g[k]), rho);
    s.fm += std::real(mul(w, f));
    s.left += std::real(mul(w, div(C(final_), sigma) - f));
    vk = mul(vk, v);
  }
  s.fm *= 2 * h / kPi;
  s.left *= 2 * h / kPi;
  s.delayed = rho0 > kRho0;
  return s;
}

double Model::talbotleft(double t) const {
  // Beyond this what is left, of order exp(-lambda_1 t), is below the
  // numbers.
  if (lambda1_ * t > kGone) return 0;
  const Scales sc = scales(t);
  const std::size_t n = decays();
  double shift = lambda1_ * t + kLeftShift;
  if (std::abs(shift - kTalbotCrossing) < kLeftGap) shift = kTalbotCrossing - kLeftGap;
  std::array<Decay, kMaxLayers + 1> d;
  double f = 0;
  for (const TalbotNode& node : talbotnodes()) {
    const C s = node.sigma - shift, rho = std::sqrt(s);
    for (std::size_t j = 0; j < n; ++j) d[j] = decay(rho * sc.b[j]);
    f += std::real(mul(node.weight, div(C(final_), s) - transform(s, rho, sc, d.data())));
  }
  return f * std::exp(-shift);
}

double Model::direct(double t) const {
  if (!(t > 0) || !std::isfinite(t)) return kNaN;
  return parabola(t).fm;
}

double Model::remaining(double t) const {
  if (!(t > 0) || !std::isfinite(t)) return kNaN;
  if (lambda1_ * t >= kLateRate) return talbotleft(t);
  const Sums s = parabola(t);
  return s.delayed ? talbotleft(t) : s.left;
}

// FM and FM-final less FM, each from the form that keeps its digits: FM
// directly up to half the final value, what is left above. From
// lambda_1 t = kLateRate on, what is left comes first: where FM cannot
// exceed the final value (a sink, or every layer at the same
// phase-equivalent concentration) it is at most e^-3 of the final value
// there, and elsewhere it is taken unless it exceeds half the final value
// (a phase still holding far more than its share).
Model::Both Model::both(double t) const {
  if (lambda1_ * t >= kLateRate) {
    const double left = talbotleft(t);
    if (monotone_ || std::abs(left) <= 0.5 * final_) return {final_ - left, left};
    const double fm = parabola(t).fm;
    return {fm, final_ - fm};
  }
  const Sums s = parabola(t);
  if (s.fm <= 0.5 * final_) return {s.fm, final_ - s.fm};
  const double left = s.delayed ? talbotleft(t) : s.left;
  return {final_ - left, left};
}

double Model::fm(double t) const {
  if (!(t >= 0)) return kNaN;
  if (t == 0) return 0;
  if (std::isinf(t)) return final_;
  const double f = std::clamp(both(t).fm, 0.0, 1.0);
  return monotone_ ? std::min(f, final_) : f;
}

double Model::left(double t) const {
  if (!(t >= 0)) return kNaN;
  if (t == 0) return final_;
  if (std::isinf(t)) return 0;
  const double l = std::clamp(both(t).left, final_ - 1, final_);
  return monotone_ ? std::max(l, 0.0) : l;
}

Point Model::at(double t) const {
  Point p;
  p.fm = fm(t);
  p.mass_per_area = p.fm * mass0_ * korva::units::kMgPerDm2PerGPerCm2;
  p.phase_concentration = kind_ == PhaseKind::mixed ? p.fm * mass0_ / a_ : kNaN;
  return p;
}

void Model::at(std::span<const double> seconds, std::span<Point> out) const {
  if (seconds.size() != out.size())
    throw std::invalid_argument("laminate: as many results as times");
  for (std::size_t i = 0; i < seconds.size(); ++i) out[i] = at(seconds[i]);
}

std::variant<Model, WallError> prepare(const Wall& w) {
  if (auto e = check(w)) return *e;
  return Model(w);
}

}  // namespace korva::laminate
