// MG17: migration out of a polymer sheet into a finite, well-mixed air or
// water phase, held back both by a mass-transfer resistance at the surface
// (GAMMA) and by partitioning (ALPHA). The core (prepare, Model, evaluate),
// the eigenvalue search ROOTBFF, the series DOMBFF and the listing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "inputs.h"
#include "listing.h"
#include "result.h"

namespace mg17 {

// Term limit of the series and size of the root table.
inline constexpr int kTermLimit = 1000;
// Newton steps (all passes together) after which the Newton search gives
// up. Searches that settle take at most a few dozen; see the tests for the
// measured bound.
inline constexpr int kStepLimit = 500;

// Root search outcome.
struct RootResult {
  double x = 0;      // the root (the last iterate after a failure)
  int steps = 0;     // Newton steps over all passes
  bool failed = false;
};

// Root n (counted from 0; root 0 is 0) of tan x = GAMMA x / (x^2 - c),
// c = GAMMA/ALPHA, i.e. the root of cot x + (c - x^2)/(GAMMA x) in
// ((n-1)pi, n pi). Newton in a cotangent or tangent form with restarts from
// either end of the interval; ACCURACY: steps below 1.0E-12 at return.
RootResult rootsearch(double gamma, double alpha, std::int32_t n);

// Root n by bisection of the cotangent form on ((n-1)pi, n pi), to the
// last bit; failed only when the form does not evaluate to a number.
RootResult rootbisect(double gamma, double alpha, std::int32_t n);

// ROOTBFF: the root from rootsearch. When that search does not settle
// within kStepLimit steps, or settles outside the root's interval, the
// root comes from rootbisect; only when that fails too is the root failed
// (the listing then carries "RUNTIME ERROR.Root search failed in ROOTBFF.
// N = n") and x is the last Newton iterate.
RootResult ROOTBFF(double gamma, double alpha, std::int32_t n);

// The failure line's text before the root number.
inline constexpr const char* kRootFailure =
    "RUNTIME ERROR.Root search failed in ROOTBFF. N = ";

// Bound on the sum of the terms after term n (n >= 1) of the series.
double tailbound(double gamma, double alpha, double tau, std::int32_t n);
// The series stops only when that bound is at most this part of the sum
// (far below the three printed digits).
inline constexpr double kTailTolerance = 1.0e-5;

// The parts of term n of the series that do not depend on TAU, from root
// x_n: TERM_n = g2 exp(-x2 TAU) / den.
struct Term {
  double x2 = 0, g2 = 0, den = 0;
  bool failed = false;  // the root search failed
};
Term termof(double gamma, double alpha, std::int32_t n, const RootResult& root);

// The roots of one GAMMA and ALPHA with their terms, each found once, in
// order, as far as a series has asked for them.
struct RootTable {
  double gamma = 0, alpha = 0;
  std::vector<Term> terms;
  std::vector<std::int32_t> failed;  // root numbers whose search failed

  const Term& term(std::int32_t n);  // finds the roots up to n first
};

// Series outcome: the fraction migrated it gives, the number of terms
// summed (n = 0 .. terms-1), whether the term limit cut it off, the count
// of small terms, and the roots among those used whose search failed.
struct SeriesResult {
  double fm = 0;
  int terms = 0;
  bool cutoff = false;
  int small = 0;
  double rounding = 0;  // bound on the rounding error of fm (1 - sum)
  std::vector<std::int32_t> failed;
};

// A term below this part of the running sum counts as small.
inline constexpr double kSmallTerm = 1.0e-8;

// FM = 1 - sum TERM_n over the roots x_n, stopped when three terms (not
// necessarily consecutive) have been below kSmallTerm of the running sum
// and the rest of the series is negligible (tailbound), or after `limit`
// terms (cutoff). fm is the partial sum in both cases. The roots come from
// the table, which keeps them for the next TAU.
SeriesResult series(RootTable& roots, double tau, int limit = kTermLimit);
// The same with a table of its own.
SeriesResult series(double gamma, double alpha, double tau);

// FM by Laplace inversion of GAMMA / (s (s + GAMMA q coth q + GAMMA/ALPHA)),
// q = sqrt(s), at time TAU: the value used when the series is cut off.
double laplacefm(double gamma, double alpha, double tau);

// DOMBFF: the fraction migrated at TAU from the series; where it is cut off
// (the listing then carries the advice when FM is below 1.0E-04), or where
// the rounding of a converged sum could reach 1.0E-04 of it, the value is
// laplacefm's.
korva::Fm DOMBFF(double gamma, double alpha, double tau);

// The model for the common frame. The roots do not depend on TAU: the
// table keeps them for every TAU asked, each found once.
struct Model {
  explicit Model(const korva::ModelValues& v);
  korva::Fm at(double tau);

  RootTable roots;
};

// The run up to the model: the D, K and h estimates, the input and
// stagnant-water checks, TAU, ALPHA and GAMMA.
void prepare(const korva::Inputs& in, korva::Result& r);

// The core: one scenario.
korva::Result evaluate(const korva::Inputs& in);
// The same scenario at each of the times (hours); out.size() == hours.size().
void evaluateat(const korva::Inputs& in, std::span<const double> hours,
                std::span<korva::Result> out);

// The listing: a view of the result.
void writelisting(const korva::Inputs& in, const korva::Result& r,
                  korva::Listing& l);

}  // namespace mg17
