// The spectral-element wall and its exact stepping through each stage's
// eigendecomposition (history.h: Path::spectral).
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include <Eigen/Dense>

#include "models/history/detail.h"

#include "numerics/constants.h"

namespace korva::history::detail {

namespace {

// A semi-infinite solid is cut at this many sqrt(integral of Ds dt): the
// profile there is below erfc(kDepth/2) of the contact value.
constexpr double kDepth = 12;
// Newton on the Legendre derivative: steps below this end the search.
constexpr double kNodeTolerance = 1e-15;
constexpr int kNodeSteps = 100;

// P_p(x) and P_p'(x) by the three-term recurrence.
void legendre(int p, double x, double& pp, double& dp) {
  double p0 = 1, p1 = x;
  for (int k = 2; k <= p; ++k) {
    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  pp = p1;
  dp = p * (x * p1 - p0) / (x * x - 1);  // interior x only
}

Gll makegll(int p) {
  Gll g;
  g.x.assign(p + 1, 0);
  g.w.assign(p + 1, 0);
  g.x[0] = -1;
  g.x[p] = 1;
  const double pi = kPi;
  // The interior nodes are the roots of P_p'; Newton from the Chebyshev-
  // Gauss-Lobatto points, P_p'' from Legendre's equation.
  for (int i = 1; i < p; ++i) {
    double x = -std::cos(pi * i / p);
    for (int it = 0; it < kNodeSteps; ++it) {
      double pp, dp;
      legendre(p, x, pp, dp);
      const double d2 = (2 * x * dp - p * (p + 1) * pp) / (1 - x * x);
      const double step = dp / d2;
      x -= step;
      if (std::abs(step) < kNodeTolerance) break;
    }
    g.x[i] = x;
  }
  std::vector<double> lp(p + 1);
  for (int i = 0; i <= p; ++i) {
    double pp, dp;
    if (i == 0 || i == p) {
      pp = (i == 0 && p % 2 == 1) ? -1.0 : 1.0;
    } else {
      legendre(p, g.x[i], pp, dp);
    }
    lp[i] = pp;
    g.w[i] = 2.0 / (p * (p + 1) * pp * pp);
  }
  // Derivative matrix D(i, j) = L_j'(x_i), then K = D^T W D.
  std::vector<double> d((p + 1) * (p + 1), 0.0);
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= p; ++j)
      if (i != j) d[i * (p + 1) + j] = lp[i] / (lp[j] * (g.x[i] - g.x[j]));
  d[0] = -p * (p + 1) / 4.0;
  d[p * (p + 1) + p] = p * (p + 1) / 4.0;
  g.derivative = d;
  g.stiffness.assign((p + 1) * (p + 1), 0.0);
  for (int a = 0; a <= p; ++a)
    for (int b = 0; b <= p; ++b) {
      double s = 0;
      for (int j = 0; j <= p; ++j) s += g.w[j] * d[j * (p + 1) + a] * d[j * (p + 1) + b];
      g.stiffness[a * (p + 1) + b] = s;
    }
  return g;
}

}  // namespace

const Gll& gll(int p) {
  static std::mutex lock;
  static std::map<int, Gll> made;
  std::lock_guard<std::mutex> hold(lock);
  auto it = made.find(p);
  if (it == made.end()) it = made.emplace(p, makegll(p)).first;
  return it->second;
}

std::vector<double> breaks(double length, double smallest, double grading,
                           bool both) {
  // One side's breaks over [0, reach], growing from `smallest`.
  auto side = [&](double reach) {
    std::vector<double> b{0.0};
    double s = smallest * length;
    for (;;) {
      const double left = reach - b.back();
      // A last element no longer than about 1.5 times the one it follows.
      if (s * 1.5 >= left) {
        b.push_back(reach);
        return b;
      }
      b.push_back(b.back() + s);
      s /= grading;
    }
  };
  if (!both) return side(length);
  std::vector<double> half = side(length / 2), out = half;
  for (auto it = half.rbegin() + 1; it != half.rend(); ++it) out.push_back(length - *it);
  return out;
}

std::vector<Request> ordered(std::span<const double> seconds) {
  std::vector<Request> r;
  r.reserve(seconds.size());
  for (std::size_t i = 0; i < seconds.size(); ++i) r.push_back({seconds[i], i});
  std::stable_sort(r.begin(), r.end(),
                   [](const Request& a, const Request& b) { return a.seconds < b.seconds; });
  return r;
}

using laminate::PhaseKind;

namespace {

// The smallest element of a domain of this length: o.smallest of it, or
// the diffusion length sqrt(D t) at the first time asked if that is
// shorter (a slow layer or solid has its profile there).
double smallestshare(double length, double slowest, double first, const Options& o) {
  if (!(first > 0)) return o.smallest;
  return std::min(o.smallest, std::sqrt(slowest * first) / length);
}

}  // namespace

Discrete discretize(const laminate::Wall& wall, std::span<const Stage> stages,
                    double soliddepth, double first, const Options& o) {
  Discrete d;
  d.p = o.degree;
  const Gll& g = gll(d.p);
  const auto& layers = wall.layers;
  const laminate::Phase& ph = wall.phase;
  const bool solid = ph.kind == PhaseKind::solid;
  const bool resisted = !solid && std::isfinite(ph.mass_transfer);
  if (solid) {
    const bool finite = std::isfinite(ph.solid_thickness);
    const double depth = finite ? ph.solid_thickness : soliddepth;
    // Graded toward the contact at x = 0; the solid lies at x < 0.
    double slowest = std::numeric_limits<double>::infinity();
    for (const Stage& s : stages) slowest = std::min(slowest, s.solid_diffusivity);
    const std::vector<double> b =
        breaks(depth, smallestshare(depth, slowest, first, o), o.grading, false);
    for (std::size_t i = b.size() - 1; i > 0; --i)
      d.elements.push_back({-b[i], -b[i - 1], -1, 1.0, 0.0});
  }
  double x = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const laminate::Layer& l = layers[i];
    const bool inner = i + 1 < layers.size();
    double slowest = std::numeric_limits<double>::infinity();
    for (const Stage& s : stages) slowest = std::min(slowest, s.diffusivities[i]);
    const std::vector<double> b =
        breaks(l.thickness, smallestshare(l.thickness, slowest, first, o), o.grading, inner);
    for (std::size_t k = 1; k < b.size(); ++k)
      d.elements.push_back({x + b[k - 1], x + b[k], static_cast<int>(i), l.partition,
                            l.initial_concentration});
    x += l.thickness;
    d.initialmass += l.thickness * l.initial_concentration;
  }
  const int nodes = static_cast<int>(d.elements.size()) * d.p + 1;
  // The node at the exposed face: the first wall node.
  int face = 0;
  while (face < static_cast<int>(d.elements.size()) && d.elements[face].domain < 0) ++face;
  face *= d.p;
  const bool dirichlet = ph.kind == PhaseKind::sink && !resisted;
  d.unknown.assign(nodes, -1);
  for (int k = 0; k < nodes; ++k)
    if (!(dirichlet && k == face)) d.unknown[k] = d.n++;
  const int phase = ph.kind == PhaseKind::mixed && resisted ? d.n++ : -1;

  d.mass = Eigen::VectorXd::Zero(d.n);
  d.wallmass = Eigen::VectorXd::Zero(d.n);
  Eigen::VectorXd content = Eigen::VectorXd::Zero(d.n);
  for (std::size_t e = 0; e < d.elements.size(); ++e) {
    const Element& el = d.elements[e];
    const double half = (el.b - el.a) / 2;
    for (int j = 0; j <= d.p; ++j) {
      const int u = d.unknown[e * d.p + j];
      if (u < 0) continue;
      const double w = g.w[j] * half;
      d.mass[u] += w / el.partition;
      if (el.domain >= 0) {
        d.wallmass[u] += w / el.partition;
        content[u] += w * el.initial;
      }
    }
  }
  d.surface = Eigen::MatrixXd::Zero(d.n, d.n);
  if (ph.kind == PhaseKind::mixed && !resisted) {
    // The phase is K c at the face: its volume joins the face node.
    d.mass[d.unknown[face]] += ph.volume_per_area;
  } else if (phase >= 0) {
    d.mass[phase] = ph.volume_per_area;
    const int f = d.unknown[face];
    const double h = ph.mass_transfer;
    d.surface(f, f) += h;
    d.surface(phase, phase) += h;
    d.surface(f, phase) -= h;
    d.surface(phase, f) -= h;
  } else if (resisted) {
    const int f = d.unknown[face];
    d.surface(f, f) += ph.mass_transfer;
  }
  d.u0 = content.cwiseQuotient(d.mass);
  d.face = d.unknown[face];
  d.phase = phase;
  d.resistance = resisted ? ph.mass_transfer : 0.0;
  return d;
}

namespace {

// An element's D/K times 2/length in the stage: its factor on the
// reference element's stiffness.
double rate(const Element& el, const Stage& s) {
  const double diff = el.domain < 0 ? s.solid_diffusivity : s.diffusivities[el.domain];
  return diff / el.partition * 2.0 / (el.b - el.a);
}

// The stage's stiffness: each element's D/K times its reference stiffness
// over its length, and the surface terms.
Eigen::MatrixXd stiffness(const Discrete& d, const Stage& s) {
  const Gll& g = gll(d.p);
  Eigen::MatrixXd m = d.surface;
  for (std::size_t e = 0; e < d.elements.size(); ++e) {
    const Element& el = d.elements[e];
    const double c = rate(el, s);
    for (int a = 0; a <= d.p; ++a) {
      const int ia = d.unknown[e * d.p + a];
      if (ia < 0) continue;
      for (int b = 0; b <= d.p; ++b) {
        const int ib = d.unknown[e * d.p + b];
        if (ib >= 0) m(ia, ib) += c * g.stiffness[a * (d.p + 1) + b];
      }
    }
  }
  return m;
}

// x^T S x as a sum of squares, element by element (sum_j w_j (D x_e)_j^2
// times D/K 2/h, and h x_0^2 or h (x_0 - x_phase)^2): no cancellation, so
// the slow modes' Rayleigh quotients keep their digits where the stiffest
// modes are ten orders of magnitude faster.
double energy(const Discrete& d, const Stage& s, const Eigen::VectorXd& x) {
  const Gll& g = gll(d.p);
  double sum = 0;
  std::vector<double> xe(d.p + 1);
  for (std::size_t e = 0; e < d.elements.size(); ++e) {
    const Element& el = d.elements[e];
    const double c = rate(el, s);
    for (int a = 0; a <= d.p; ++a) {
      const int ia = d.unknown[e * d.p + a];
      xe[a] = ia < 0 ? 0.0 : x[ia];
    }
    double part = 0;
    for (int j = 0; j <= d.p; ++j) {
      double dx = 0;
      for (int a = 0; a <= d.p; ++a) dx += g.derivative[j * (d.p + 1) + a] * xe[a];
      part += g.w[j] * dx * dx;
    }
    sum += c * part;
  }
  if (d.face >= 0 && d.resistance > 0) {
    const double jump = x[d.face] - (d.phase >= 0 ? x[d.phase] : 0.0);
    sum += d.resistance * jump * jump;
  }
  return sum;
}

}  // namespace

Modes modes(const Discrete& d, const Stage& s, double shift) {
  const Eigen::VectorXd root = d.mass.cwiseSqrt();
  const Eigen::VectorXd inv = root.cwiseInverse();
  Eigen::MatrixXd b = inv.asDiagonal() * stiffness(d, s) * inv.asDiagonal();
  Modes m;
  // The slow modes carry the long times and must keep their digits
  // relative to their own size, while the stiffest modes (small elements,
  // fast layers) are up to 1.0E+13 times faster: the eigenvalues are found
  // as 1/mu - shift from (B + shift)^-1, shift the rate of the longest
  // time asked.
  b.diagonal().array() += shift;
  const Eigen::LLT<Eigen::MatrixXd> llt(b);
  const Eigen::MatrixXd c = llt.solve(Eigen::MatrixXd::Identity(b.rows(), b.cols()));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es((c + c.transpose()) / 2);
  m.lambda = (es.eigenvalues().cwiseInverse().array() - shift).matrix().cwiseMax(0.0);
  m.q = es.eigenvectors();
  // The eigenvalues again as Rayleigh quotients in the sum-of-squares form:
  // an eigenvector's error enters them squared.
  for (Eigen::Index j = 0; j < m.lambda.size(); ++j) {
    const Eigen::VectorXd x = inv.cwiseProduct(m.q.col(j));
    m.lambda[j] = energy(d, s, x) / x.cwiseProduct(d.mass).dot(x);
  }
  m.wall = m.q.transpose() * d.wallmass.cwiseProduct(inv);
  return m;
}


std::vector<double> spectralfm(const laminate::Wall& wall, std::span<const Stage> stages,
                               std::span<const double> seconds, const Options& o) {
  double soliddepth = 0;
  if (wall.phase.kind == PhaseKind::solid && !std::isfinite(wall.phase.solid_thickness)) {
    double spread = 0;  // integral of Ds dt, cm2
    for (const Stage& s : stages) spread += s.solid_diffusivity * s.seconds;
    soliddepth = kDepth * std::sqrt(spread);
  }
  double first = std::numeric_limits<double>::infinity(), last = 0;
  for (double t : seconds) {
    if (t > 0) first = std::min(first, t);
    last = std::max(last, t);
  }
  if (!(last > 0)) return std::vector<double>(seconds.size(), 0.0);
  const Discrete d = discretize(wall, stages, soliddepth, first, o);
  Eigen::VectorXd y = d.mass.cwiseSqrt().cwiseProduct(d.u0);

  std::vector<double> fm(seconds.size(), 0.0);
  const std::vector<Request> req = ordered(seconds);
  std::size_t next = 0;
  while (next < req.size() && req[next].seconds <= 0) fm[req[next++].index] = 0.0;

  // Stages with the same diffusivities share their modes.
  std::vector<std::pair<const Stage*, Modes>> made;
  auto modesof = [&](const Stage& s) -> const Modes& {
    for (const auto& [stage, m] : made)
      if (stage->diffusivities == s.diffusivities &&
          stage->solid_diffusivity == s.solid_diffusivity)
        return m;
    made.emplace_back(&s, modes(d, s, 1.0 / last));
    return made.back().second;
  };

  // FM is summed from the mass each stage takes out of the wall, sum_j
  // wall_j a_j (1 - exp(-lambda_j sigma)) with expm1: a small FM keeps its
  // digits (1 - the mass left would lose them).
  auto taken = [](const Modes& m, const Eigen::VectorXd& a, double sigma) {
    double sum = 0;
    for (Eigen::Index j = 0; j < a.size(); ++j)
      sum -= m.wall[j] * a[j] * std::expm1(-m.lambda[j] * sigma);
    return sum;
  };
  // What the discrete start leaves out of the wall (a face node held at 0,
  // a face node shared with a solid or a phase) has left it at once.
  double start = 0, gone = d.initialmass - d.wallmass.dot(d.u0);
  for (std::size_t k = 0; k < stages.size() && next < req.size(); ++k) {
    const Stage& s = stages[k];
    const double end = k + 1 == stages.size() ? std::numeric_limits<double>::infinity()
                                              : start + s.seconds;
    const Modes& m = modesof(s);
    const Eigen::VectorXd a = m.q.transpose() * y;
    while (next < req.size() && req[next].seconds <= end) {
      const double sigma = req[next].seconds - start;
      fm[req[next++].index] = (gone + taken(m, a, sigma)) / d.initialmass;
    }
    gone += taken(m, a, s.seconds);
    y = m.q * (-m.lambda * s.seconds).array().exp().matrix().cwiseProduct(a);
    start += s.seconds;
  }
  return fm;
}

}  // namespace korva::history::detail
