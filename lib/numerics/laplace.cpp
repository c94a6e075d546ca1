// The contour nodes of talbotsqrt.
#include "numerics/laplace.h"

#include <stdexcept>
#include <string>

namespace korva {

namespace {

std::vector<SqrtNode> makenodes(int m) {
  using C = std::complex<double>;
  const double pi = 3.141592653589793;
  const double rt = 2.0 * m / 5.0;
  std::vector<SqrtNode> nodes{{C(1.0), C(0.5 * std::exp(rt))}};
  for (int k = 1; k < m; ++k) {
    const double theta = k * pi / m;
    const double cot = 1.0 / std::tan(theta);
    const C sigma(theta * cot, theta);
    const C root = std::sqrt(sigma);
    const double dsigma = theta + (theta * cot - 1.0) * cot;
    nodes.push_back(
        {root, std::exp(rt * sigma) / (sigma * root) * C(1.0, dsigma)});
  }
  return nodes;
}

}  // namespace

const std::vector<SqrtNode>& sqrtnodes(int m) {
  static const std::vector<SqrtNode> n24 = makenodes(24);
  static const std::vector<SqrtNode> n32 = makenodes(32);
  if (m == 24) return n24;
  if (m == 32) return n32;
  throw std::invalid_argument("Talbot inversion with " + std::to_string(m) +
                              " nodes");
}

}  // namespace korva
