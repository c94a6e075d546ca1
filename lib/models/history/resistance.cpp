// One layer behind a surface resistance under a changing diffusivity
// (history.h: Path::resistance). In xi = x/l and TAU the wall's operator is
// the same in every stage; only GAMMA = h K l / D, the weight of the
// rank-one surface term, changes. The Neumann wall is made discrete and
// diagonalised once per process; each stage's resolvent
// (s + Lambda + GAMMA z z^T)^-1 is then diagonal plus rank one, and the
// state at a time in the stage is its fixed Talbot inversion.
#include <array>
#include <cmath>
#include <limits>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <Eigen/Dense>

#include "models/history/detail.h"

#include "numerics/constants.h"
#include "numerics/laplace.h"

namespace korva::history::detail {

namespace {

using C = std::complex<double>;
// Talbot nodes: the contour of numerics/laplace.h, kTalbotNodes of them.

// The Neumann wall on [0, 1] graded toward the face, diagonalised: its
// eigenvalues, the surface vector z = Q^T e_0 / sqrt(M_0) and the uniform
// start y = Q^T sqrt(M) (u = 1), which is also the wall-mass functional.
struct Universal {
  Eigen::VectorXd lambda, z, start;
  double mass = 0;  // start . start: the wall's mass at u = 1
};

Universal makeuniversal(const Options& o) {
  // One layer of unit thickness, D and K, closed at both faces (a sink
  // with h = 0): the operator of every stage less its surface term.
  laminate::Wall w;
  w.layers = {{1.0, 1.0, 1.0, 1.0}};
  w.phase.mass_transfer = 0;
  const Stage unit{1.0, {1.0}, 0.0};
  const Discrete d = discretize(w, std::span<const Stage>(&unit, 1), 0, 0, o);
  Modes m = modes(d, unit, 1.0);
  // The constant is the exact null vector: set it so and keep the others
  // orthogonal to it, so that a uniform state loses nothing but through
  // the face (rounding in the modes would otherwise let it leak).
  const Eigen::VectorXd root = d.mass.cwiseSqrt();
  const Eigen::VectorXd null = root / root.norm();
  Eigen::Index zero = 0;
  m.lambda.minCoeff(&zero);
  m.q.col(zero) = null;
  m.lambda[zero] = 0;
  for (Eigen::Index j = 0; j < m.q.cols(); ++j) {
    if (j == zero) continue;
    m.q.col(j) -= null.dot(m.q.col(j)) * null;
    m.q.col(j).normalize();
  }
  Universal u;
  u.lambda = m.lambda;
  u.z = m.q.row(d.face).transpose() / root[d.face];
  u.start = m.q.transpose() * root;
  u.mass = u.start.squaredNorm();
  return u;
}

const Universal& universal(const Options& o) {
  static std::mutex lock;
  static std::map<std::tuple<int, double, double>, std::unique_ptr<Universal>> made;
  std::lock_guard<std::mutex> hold(lock);
  auto& u = made[{o.degree, o.grading, o.smallest}];
  if (!u) u = std::make_unique<Universal>(makeuniversal(o));
  return *u;
}

struct Node {
  C s, weight;  // f(t) ~ sum Re(weight F(s))
};

// The fixed Talbot contour at time t (Abate and Valko; numerics/laplace.h).
std::array<Node, kTalbotNodes> talbotnodes(double t) {
  const double pi = kPi;
  const double r = 2.0 * kTalbotNodes / (5.0 * t);
  std::array<Node, kTalbotNodes> n;
  n[0] = {C(r, 0), C(0.5 * std::exp(r * t) * r / kTalbotNodes, 0)};
  for (int k = 1; k < kTalbotNodes; ++k) {
    const double theta = k * pi / kTalbotNodes;
    const double cot = 1.0 / std::tan(theta);
    const C s(r * theta * cot, r * theta);
    const double sigma = theta + (theta * cot - 1.0) * cot;
    n[k] = {s, std::exp(t * s) * C(1.0, sigma) * (r / kTalbotNodes)};
  }
  return n;
}

// The state in the universal modes, and a mixed phase's coordinate
// sqrt(ALPHA) c_phase (its eigenvalue 0, its surface weight -1/sqrt(ALPHA)).
struct State {
  Eigen::VectorXd y;
  double phase = 0;
};

// One stage's resolvent applied at s: R v - GAMMA R z (z.R v)/(1 + GAMMA z.R z),
// R = diag(1/(s + lambda)) (and 1/s for the phase).
struct Resolvent {
  const Universal& u;
  double gamma;
  bool mixed;
  double zp;  // the phase's surface weight

  // The transform of the mass that has left the wall since the stage
  // began (start . (v/s - F)), formed without cancellation: the modes'
  // part start_j v_j lambda_j / (s (s + lambda_j)) and the flux part. With
  // `into`, weight Re F is added to it (the state at the node's time).
  C apply(C s, const State& v, C weight, State* into) const {
    const Eigen::Index n = u.lambda.size();
    const double* lambda = u.lambda.data();
    const double* z = u.z.data();
    const double* start = u.start.data();
    const double* y = v.y.data();
    // In real arithmetic: std::complex division and products check for
    // infinities and NaN on every call, which costs more than the sums.
    const double sr = s.real(), si = s.imag();
    double zrz_r = 0, zrz_i = 0, zrv_r = 0, zrv_i = 0, mrz_r = 0, mrz_i = 0;
    double md_r = 0, md_i = 0;
    for (Eigen::Index j = 0; j < n; ++j) {
      const double a = sr + lambda[j], q = 1.0 / (a * a + si * si);
      const double rr = a * q, ri = -si * q;  // 1/(s + lambda_j)
      const double zz = z[j] * z[j], zy = z[j] * y[j], zs = z[j] * start[j];
      const double sy = start[j] * y[j] * lambda[j];
      zrz_r += rr * zz;
      zrz_i += ri * zz;
      zrv_r += rr * zy;
      zrv_i += ri * zy;
      mrz_r += rr * zs;
      mrz_i += ri * zs;
      md_r += rr * sy;
      md_i += ri * sy;
    }
    C zrz(zrz_r, zrz_i), zrv(zrv_r, zrv_i), mrz(mrz_r, mrz_i), modes(md_r, md_i);
    C rpp = 0;
    if (mixed) {
      rpp = 1.0 / s;
      zrz += rpp * zp * zp;
      zrv += rpp * zp * v.phase;
    }
    const C c = gamma * zrv / (1.0 + gamma * zrz);
    if (into) {
      double* out = into->y.data();
      const double wr = weight.real(), wi = weight.imag(), cr = c.real(), ci = c.imag();
      for (Eigen::Index j = 0; j < n; ++j) {
        const double a = sr + lambda[j], q = 1.0 / (a * a + si * si);
        // Re(weight (y - c z) / (s + lambda)).
        const double nr = y[j] - cr * z[j], ni = -ci * z[j];
        const double pr = wr * nr - wi * ni, pi = wr * ni + wi * nr;
        out[j] += (pr * a + pi * si) * q;
      }
      if (mixed) into->phase += std::real(weight * rpp * (v.phase - c * zp));
    }
    return modes / s + c * mrz;
  }
};

}  // namespace

std::vector<double> resistancefm(const laminate::Wall& wall, std::span<const Stage> stages,
                                 std::span<const double> seconds, const Options& o) {
  const Universal& u = universal(o);
  const laminate::Layer& layer = wall.layers[0];
  const double l = layer.thickness, k = layer.partition, h = wall.phase.mass_transfer;
  const bool mixed = wall.phase.kind == laminate::PhaseKind::mixed;
  const double alpha = mixed ? wall.phase.volume_per_area * k / l : 0;
  const double zp = mixed ? -1.0 / std::sqrt(alpha) : 0;

  State st{u.start, 0.0};
  std::vector<double> fm(seconds.size(), 0.0);
  const std::vector<Request> req = ordered(seconds);
  std::size_t next = 0;
  while (next < req.size() && req[next].seconds <= 0) fm[req[next++].index] = 0.0;

  // FM is summed stage by stage from the mass each one takes out, so that
  // a small FM keeps its digits and each stage adds to it.
  double start = 0, gone = 0;
  for (std::size_t i = 0; i < stages.size() && next < req.size(); ++i) {
    const Stage& s = stages[i];
    const double d = s.diffusivities[0];
    const Resolvent res{u, h * k * l / d, mixed, zp};
    const double end = i + 1 == stages.size() ? std::numeric_limits<double>::infinity()
                                              : start + s.seconds;
    while (next < req.size() && req[next].seconds <= end) {
      const double tau = d * (req[next].seconds - start) / (l * l);
      double out = 0;
      if (tau > 0)
        for (const Node& n : talbotnodes(tau)) out += std::real(n.weight * res.apply(n.s, st, n.weight, nullptr));
      fm[req[next++].index] = (gone + out) / u.mass;
    }
    if (next == req.size()) break;
    const double tau = d * s.seconds / (l * l);
    State after{Eigen::VectorXd::Zero(u.lambda.size()), 0.0};
    double out = 0;
    for (const Node& n : talbotnodes(tau)) out += std::real(n.weight * res.apply(n.s, st, n.weight, &after));
    gone += out;
    st = std::move(after);
    start += s.seconds;
  }
  return fm;
}

}  // namespace korva::history::detail
