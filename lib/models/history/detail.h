// Inside the temperature-history solver: the spectral-element wall and the
// two numerical paths (history.h states the method and its accuracy).
#pragma once

#include <span>
#include <vector>

#include "models/history/history.h"

namespace korva::history::detail {

// Gauss-Lobatto-Legendre nodes and weights on [-1, 1] (p + 1 of them), the
// derivative matrix D(i, j) = L_j'(x_i) and the stiffness of the reference
// element, K(a, b) = sum_j w_j L'_a(x_j) L'_b(x_j), both row-major.
struct Gll {
  int p = 0;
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

// The numerical paths: FM at each requested time (the caller's order),
// the wall and stages already checked.
std::vector<double> spectralfm(const laminate::Wall& wall, std::span<const Stage> stages,
                               std::span<const double> seconds, const Options& o);
std::vector<double> resistancefm(const laminate::Wall& wall, std::span<const Stage> stages,
                                 std::span<const double> seconds, const Options& o);

}  // namespace korva::history::detail
