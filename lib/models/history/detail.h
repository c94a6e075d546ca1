// Inside the temperature-history solver: the spectral-element wall and the
// two numerical paths (history.h states the method and its accuracy).
#pragma once

#include <span>
#include <vector>

#include <Eigen/Dense>

#include "models/history/history.h"

namespace korva::history::detail {

// Gauss-Lobatto-Legendre nodes and weights on [-1, 1] (p + 1 of them), the
// derivative matrix D(i, j) = L_j'(x_i) and the stiffness of the reference
// element, K(a, b) = sum_j w_j L'_a(x_j) L'_b(x_j), both row-major.
struct Gll {
  std::vector<double> x, w, derivative, stiffness;
};
const Gll& gll(int p);

// Element breaks on [0, length], graded geometrically toward 0 (and toward
// length when both): the first element `smallest` x length, each next one
// 1/grading times the one before, none longer than the rest it leaves.
std::vector<double> breaks(double length, double smallest, double grading,
                           bool both);

// Requested times in the order they are reached, with their places.
struct Request {
  double seconds;
  std::size_t index;  // into the caller's list
};
std::vector<Request> ordered(std::span<const double> seconds);

// One element of the discrete wall: where it lies and what it is made of.
struct Element {
  double a, b;      // cm; the solid phase at negative x
  int domain;       // layer index, or -1 for the solid phase
  double partition; // K of its material (1 for the solid)
  double initial;   // g/cm3
};

// The discrete wall: unknowns (K c at the nodes; a mixed phase behind h
// has one more, its concentration), the lumped mass, the element
// stiffness pieces and the surface terms.
struct Discrete {
  int p = 0;
  std::vector<Element> elements;
  std::vector<int> unknown;   // per global node: its unknown, -1 if fixed at 0
  int n = 0;
  Eigen::VectorXd mass, wallmass, u0;
  Eigen::MatrixXd surface;    // the h terms, the same in every stage
  int face = -1, phase = -1;  // unknowns of the exposed face and of the phase
  double resistance = 0;      // h where there is one
  double initialmass = 0;     // g/cm2
};

// The wall made discrete: elements graded toward the exposed face and the
// interfaces, each domain's smallest element also no longer than its
// diffusion length at the first time asked (`first`, seconds; the slowest
// stage's D), a semi-infinite solid cut at `soliddepth`. A sink with h = 0
// is a closed face.
Discrete discretize(const laminate::Wall& wall, std::span<const Stage> stages,
                    double soliddepth, double first, const Options& o);

// A stage's system in the symmetric form y = sqrt(M) u: its eigenvalues
// (none below 0) and eigenvectors, and the wall-mass functional in them.
struct Modes {
  Eigen::VectorXd lambda;
  Eigen::MatrixXd q;
  Eigen::VectorXd wall;  // q^T (wallmass / sqrt(M))
};

// The modes of a stage: through (B + shift)^-1, then every eigenvalue as
// the Rayleigh quotient of its vector in sum-of-squares form. `shift` (1/s)
// the rate below which relative accuracy is no longer needed.
Modes modes(const Discrete& d, const Stage& s, double shift);

// The numerical paths: FM at each requested time (the caller's order),
// the wall and stages already checked.
std::vector<double> spectralfm(const laminate::Wall& wall, std::span<const Stage> stages,
                               std::span<const double> seconds, const Options& o);
std::vector<double> resistancefm(const laminate::Wall& wall, std::span<const Stage> stages,
                                 std::span<const double> seconds, const Options& o);

}  // namespace korva::history::detail
