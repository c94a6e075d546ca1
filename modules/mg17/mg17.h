// MG17: migration out of a polymer sheet into a finite, well-mixed air or
// water phase, held back both by a mass-transfer resistance at the surface
// (GAMMA) and by partitioning (ALPHA). The run body, the eigenvalue search
// ROOTBFF and the series DOMBFF.
#pragma once

#include <cstdint>

#include "deck.h"
#include "listing.h"

namespace mg17 {

// Term limit of the series and size of the root table.
inline constexpr int kTermLimit = 1000;
// Newton steps (all passes together) after which ROOTBFF gives up. Searches
// that settle take at most a few dozen; see the tests for the measured bound.
inline constexpr int kStepLimit = 500;

// Root search outcome, for tests and the listing-writing routine.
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

// ROOTBFF(GAMMA, ALPHA, n, x): the root from rootsearch. When that search
// does not settle within kStepLimit steps, or settles outside the root's
// interval, the root comes from rootbisect; only when that fails too is the
// line "RUNTIME ERROR.Root search failed in ROOTBFF. N = n" written, and x
// is then the last Newton iterate.
void ROOTBFF(const double& gamma, const double& alpha, const std::int32_t& n,
             double& x, korva::Listing& l);

// Bound on the sum of the terms after term n (n >= 1) of the series.
double tailbound(double gamma, double alpha, double tau, std::int32_t n);
// The series stops only when that bound is at most this part of the sum
// (far below the three printed digits).
inline constexpr double kTailTolerance = 1.0e-5;

// Series outcome: the fraction migrated it gives, the number of terms
// summed (n = 0 .. terms-1) and whether the term limit cut it off.
struct SeriesResult {
  double fm = 0;
  int terms = 0;
  bool cutoff = false;
  double rounding = 0;  // bound on the rounding error of fm (1 - sum)
};

// FM = 1 - sum TERM_n over the roots x_n, stopped when three terms (not
// necessarily consecutive) have been below 1.0E-8 of the running sum and
// the rest of the series is negligible (tailbound), or after kTermLimit
// terms. fm is the partial sum in both cases. Root search
// failure lines go to l.
SeriesResult series(double gamma, double alpha, double tau, korva::Listing& l);

// FM by Laplace inversion of GAMMA / (s (s + GAMMA q coth q + GAMMA/ALPHA)),
// q = sqrt(s), at time TAU: the value used when the series is cut off.
double laplacefm(double gamma, double alpha, double tau);

// DOMBFF(GAMMA, ALPHA, TAU, FM): writes the result line, preceded by the
// advice block when the series is cut off and the fraction migrated (then
// from laplacefm) is below 1.0E-04. A converged sum whose rounding error
// could reach 1.0E-04 of it is replaced by laplacefm as well.
void DOMBFF(const double& gamma, const double& alpha, const double& tau,
            double& fm, korva::Listing& l);

// The whole run after the deck is open (the frame's body).
void run(korva::Deck& d, korva::Listing& l);

}  // namespace mg17
